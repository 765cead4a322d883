/*
 * Builds the frame the screens share. TFormBarra's constructor titles the window, then stacks a
 * fixed-height top panel in a zero-margin, zero-spacing vertical layout, and later widgets go
 * below it. TFormPeriodo places the date edits and the "Filtro" button on that panel at fixed
 * positions, and TFormRelatorio adds the export button and a grid bound to Query1. Derived
 * constructors rely on Panel1 and the layout already existing, so the base must build them first.
 * Button clicks pass through platform::Guarded.
 */
#include "FormPeriodo.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "DateText.h"
#include "DbGridModel.h"
#include "ErrorDialog.h"
#include "ExportacaoGrid.h"

namespace app {

namespace {

constexpr int AlturaPainel = 96;

class TFiltroClique : public QObject {
public:
    TFiltroClique(QObject* parent, std::function<void()> handler)
        : QObject(parent), FHandler(std::move(handler)) {}

protected:
    // Acts only on the left button's release, so a press that is dragged off does not count. It
    // always returns the base result, so the edit still receives the event for focus and cursor
    // placement.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            platform::RunGuarded(FHandler);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FHandler;
};

}  // namespace

void ConfigurarJanela(QDialog& form, const char* caption, bool bordaFixa) {
    form.setWindowTitle(QString::fromUtf8(caption));
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (bordaFixa)
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    form.setWindowFlags(flags);
    // The resize grip is shown only when the border can be resized.
    form.setSizeGripEnabled(!bordaFixa);
    // A dialog without a parent is centred on the screen when shown.
    form.setWindowState(Qt::WindowMaximized);
}

void AoClicar(QLineEdit* edit, std::function<void()> handler) {
    // The filter is a child of the edit, so Qt deletes it along with the edit. Calling this twice
    // installs two filters, and the handlers then both run on one click.
    edit->installEventFilter(new TFiltroClique(edit, std::move(handler)));
}

void ConfigurarCalendario(platform::TCalendarDialog& dialog) {
    dialog.OKCaption = "&OK";
    dialog.CancelCaption = "Cancelar";
    dialog.Date = runtime::EncodeDate(2026, 2, 7);
}

void EscolherData(platform::TCalendarDialog& dialog, QLineEdit* edit) {
    // Four digits of year, so the filter reads back the day chosen also under a
    // two-digit-year format, where "06/02/50" would be read as 2050.
    if (dialog.Execute())
        edit->setText(QString::fromStdString(platform::DateToStrFullYear(dialog.Date)));
}

void DefinirSql(platform::TDbQuery& query, std::initializer_list<const char*> linhas) {
    // Each call replaces the whole statement. With an empty list the statement is left empty.
    query.Close();
    query.SQL().Clear();
    for (const char* linha : linhas) query.SQL().Add(linha);
}

TFormBarra::TFormBarra(platform::TDbConnection& conexao, const char* caption, bool bordaFixa, int alturaPainel)
    : Query1(&conexao) {
    ConfigurarJanela(*this, caption, bordaFixa);
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(alturaPainel);
    // Built on this dialog, the layout is what layout() returns later. Panel1 is added first so it
    // stays on top.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
}

void TFormBarra::Preencher(QWidget* corpo) {
    // Panel1 has a fixed height, so the body added here takes all the remaining height.
    layout()->addWidget(corpo);
}

void TFormBarra::ExportarGridParaExcel(platform::TDBGrid* grid, const std::string& arquivo) {
    // The grid is dereferenced here, so it must not be null.
    ExportarGrid(*grid, arquivo);
}

platform::TDBGrid* TFormBarra::PreencherComGrade() {
    auto* grade = new platform::TDBGrid(this);
    grade->SetDataSet(&Query1);
    Preencher(grade);
    return grade;
}

TFormPeriodo::TFormPeriodo(platform::TDbConnection& conexao, const char* caption, bool bordaFixa)
    : TFormBarra(conexao, caption, bordaFixa, AlturaPainel) {
    Label1 = new QLabel(QStringLiteral("Data Inicial"), Panel1);
    Label1->setGeometry(16, 14, 120, 20);
    Edit_Data_I = new QLineEdit(Panel1);
    Edit_Data_I->setGeometry(16, 38, 120, 28);
    Label2 = new QLabel(QStringLiteral("Data Final"), Panel1);
    Label2->setGeometry(152, 14, 120, 20);
    Edit_Data_F = new QLineEdit(Panel1);
    Edit_Data_F->setGeometry(152, 38, 120, 28);
    Button1 = new QPushButton(QStringLiteral("Filtro"), Panel1);
    Button1->setGeometry(288, 36, 94, 31);
    connect(Button1, &QPushButton::clicked, this, platform::Guarded([this] { Button1Click(); }));
}

runtime::TDateTime TFormPeriodo::DataInicial() const {
    return platform::StrToDate(Edit_Data_I->text().toStdString());
}

runtime::TDateTime TFormPeriodo::DataFinal() const {
    return platform::StrToDate(Edit_Data_F->text().toStdString());
}

TFormRelatorio::TFormRelatorio(platform::TDbConnection& conexao, const char* caption,
                               bool bordaFixa)
    : TFormPeriodo(conexao, caption, bordaFixa) {
    BGeraExcel = new QPushButton(QStringLiteral("Exporta excel"), Panel1);
    BGeraExcel->setGeometry(392, 36, 110, 31);
    // Created after the bar's widgets. The grid shows Query1, so whatever Button1Click opens there
    // appears in it.
    DBGrid1 = PreencherComGrade();
    connect(BGeraExcel, &QPushButton::clicked, this,
            platform::Guarded([this] { BGeraExcelClick(); }));
}

}  // namespace app
