/*
 * Builds the main window in code and ties it to the shared components: a coloured panel holding
 * the Importar button above a log memo, and a menu bar whose actions open the other screens. The
 * constructor first sets up the widgets and then the connection's properties. It then fixes and
 * centres the window, and only after that calls FormCreate, whose count query is the connection's
 * first use. Every menu handler passes conexao to the screen it opens. Button1Click also lends the
 * import query, the folder dialog and the component's document collection to ImportarPasta, with
 * Log as its output.
 */
#include "importacao.h"

#include <filesystem>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "DateText.h"
#include "ErrorDialog.h"
#include "ImportacaoPasta.h"
#include "nota.h"
#include "processos.h"
#include "resumocfop.h"
#include "resumocfopncm.h"
#include "resumomononcmcfop.h"

namespace app {

namespace {

// Size of the central widget only; the menu bar's height is added when the window is sized from
// sizeHint.
constexpr int kClientWidth = 1283;
constexpr int kClientHeight = 381;

}  // namespace

std::string TFImportacao::DefaultDatabase() {
    // For example "dados/DADOS.FDB" on Linux and "dados\DADOS.FDB" on Windows; the path is
    // relative, so it resolves against the working directory.
    return std::string("dados") + static_cast<char>(std::filesystem::path::preferred_separator) + "DADOS.FDB";
}

// QueryImportacao receives &conexao while both are being built; the header declares conexao before
// QueryImportacao, so it is constructed first, and that declaration order must be kept.
TFImportacao::TFImportacao(const std::string& database, QWidget* parent)
    : QMainWindow(parent), QueryImportacao(&conexao) {
    setWindowTitle("FImportacao");
    // Single fixed border with only the system-menu (close) button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(client);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedHeight(63);
    Panel1->setAutoFillBackground(true);
    QPalette panelColours = Panel1->palette();
    panelColours.setColor(QPalette::Window, panelColours.color(QPalette::HighlightedText));
    Panel1->setPalette(panelColours);
    layout->addWidget(Panel1);

    Button1 = new QPushButton("Importar", Panel1);
    Button1->setObjectName("Button1");
    // Absolute position in the panel: 13 + 31 = 44 pixels, inside Panel1's fixed height of 63.
    Button1->setGeometry(16, 13, 94, 31);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName("Memo1");
    layout->addWidget(Memo1);

    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    MainMenu1 = menuBar();
    MenuItem1 = MainMenu1->addAction("Notas Tela");
    MenuItem2 = MainMenu1->addMenu("Relatorios");
    MenuItem3 = MenuItem2->addAction("Resumo CFOP Périodo");
    MenuItem4 = MenuItem2->addAction("Resumo Faturamento CFOP/NCM Périodo");
    MenuItem5 = MenuItem2->addAction("Resumo Faturamento Monofasico/NCM/CFOP Périodo");
    MenuItem6 = MainMenu1->addAction("Processo");

    connect(Button1, &QPushButton::clicked, this, platform::Guarded([this] { Button1Click(); }));
    connect(MenuItem1, &QAction::triggered, this, platform::Guarded([this] { MenuItem1Click(); }));
    connect(MenuItem3, &QAction::triggered, this, platform::Guarded([this] { MenuItem3Click(); }));
    connect(MenuItem4, &QAction::triggered, this, platform::Guarded([this] { MenuItem4Click(); }));
    connect(MenuItem5, &QAction::triggered, this, platform::Guarded([this] { MenuItem5Click(); }));
    connect(MenuItem6, &QAction::triggered, this, platform::Guarded([this] { MenuItem6Click(); }));

    // Only properties are set here; the connection is first used by the query in FormCreate.
    conexao.SetProtocol("firebird");
    conexao.SetDatabase(database);
    conexao.SetUser("SYSDBA");
    conexao.SetProperties({"RawStringEncoding=DB_CP"});

    adjustSize();
    // Fixing the size to the hint after adjustSize keeps the window at its content size, matching
    // the fixed-border flags.
    setFixedSize(sizeHint());
    // primaryScreen can be null, in which case the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    FormCreate();
}

TFImportacao::~TFImportacao() = default;

void TFImportacao::Log(const std::string& line) { Memo1->appendPlainText(QString::fromStdString(line)); }

void TFImportacao::FormCreate() {
    try {
        QueryImportacao.Close();
        QueryImportacao.SQL().SetText("SELECT COUNT(DISTINCT CHAVE_ACESSO) AS TOTAL FROM IMPORTACAO_NOTAS");
        QueryImportacao.Open();
        // Counts distinct access keys, so a note with several item rows counts once.
        const std::int64_t total = QueryImportacao.FieldByName("TOTAL").AsInteger();
        Memo1->clear();
        Log("=== Sistema Iniciado ===");
        Log("Data: " + platform::DateToStr(runtime::Date()));
        Log("Registros encontrados  " + std::to_string(total));
        Log(std::string(50, '-'));
        QueryImportacao.Close();
    } catch (const runtime::Exception& e) {
        Log("Erro ao conectar ao banco: " + e.Message());
    } catch (const std::exception& e) {
        Log("Erro ao conectar ao banco: " + std::string(e.what()));
    }
}

void TFImportacao::Button1Click() {
    // Each line that ImportarPasta reports is appended to the memo through Log.
    ImportarPasta(SelectDirectoryDialog1, [this](const std::string& linha) { Log(linha); }, conexao,
                  QueryImportacao, NFeComponente1.NotasFiscais());
}

void TFImportacao::MenuItem1Click() { AbrirFNota(conexao); }
void TFImportacao::MenuItem3Click() { AbrirFResumoCfop(conexao); }
void TFImportacao::MenuItem4Click() { AbrirFResumoCfopNcm(conexao); }
void TFImportacao::MenuItem5Click() { AbrirFResumoMonoNcmCfop(conexao); }
void TFImportacao::MenuItem6Click() { AbrirFProcessos(conexao); }

}  // namespace app
