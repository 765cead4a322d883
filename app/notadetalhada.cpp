#include "notadetalhada.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "DbGridModel.h"
#include "ErrorDialog.h"
#include "FormPeriodo.h"

namespace app {

TFNotaDetalhada::TFNotaDetalhada(platform::TDbConnection& conexao) : Query1(&conexao) {
    ConfigurarJanela(*this, "FNotaDetalhada", true);
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(63);
    Button1 = new QPushButton(QStringLiteral("Gerar Excel"), Panel1);
    Button1->setGeometry(16, 8, 94, 47);
    DBGrid1 = new platform::TDBGrid(this);
    DBGrid1->SetDataSet(&Query1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1);

    connect(Button1, &QPushButton::clicked, this, platform::Guarded([this] { Button1Click(); }));
}

void TFNotaDetalhada::Button1Click() {}

}  // namespace app
