// The conventions the program starts under: each case runs the start-up's steps
// (the conventions, then the application object) in a child process started
// under an environment of its own, since both the C library and Qt read the
// locale from the environment when a process starts.
#include "LocaleInicial.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>

#include "ErrorDialog.h"
#include "ProgramaFilho.h"
#include "RunTime.h"

namespace {

const char* const VarCaso = "NFE_LOCALE_INICIAL_CASO";
const char* const Aviso = "nfe-importacao: o sistema não tem o locale ";

// No C library has these.
constexpr app::TConvencoes SemBrasileiras[] = {{"xx_YY.UTF-8", "pt_BR"}, {"C.UTF-8", "en_US"}};

struct TCaso {
    const char* Nome;
    std::vector<std::string> Ambiente;
    bool SemBrasileiras;     // falls back on a list whose Brazilian entry is missing
    const char* Reserva;     // the conventions fallen back on; nullptr: the user's stand
    const char* LocaleQt;    // Qt's locale then
    const char* Cancelar;    // Qt's caption of a Cancel button then
};

const TCaso Casos[] = {
    {"LC_ALL the system lacks", {"LC_ALL=xx_XX.UTF-8"}, false, "pt_BR.UTF-8", "pt_BR", "Cancelar"},
    // LANGUAGE would take Qt's translations, and its locale's name, to English.
    {"LANG the system lacks, LANGUAGE English", {"LANG=xx_XX.UTF-8", "LANGUAGE=en_US:en"}, false, "pt_BR.UTF-8",
     "pt_BR", "Cancelar"},
    {"no Brazilian conventions either", {"LC_ALL=xx_XX.UTF-8"}, true, "C.UTF-8", "en_US", "Cancel"},
    {"a locale the system has", {"LC_ALL=pt_BR.UTF-8"}, false, nullptr, "pt_BR", "Cancelar"},
};

// A date format's fields in order with its separators, the letters' case and
// count aside: "dd/MM/yyyy" and "d/m/yy" both give "d/m/y".
std::string Ordem(const std::string& formato) {
    std::string ordem;
    for (char c : formato) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ordem.empty() || ordem.back() != c) ordem += c;
    }
    return ordem;
}

// The child: the program's start-up under the case's environment, then the
// program's conventions against Qt's.
TEST(LocaleInicialFilho, ConvencoesDoPrograma) {
    const char* indice = std::getenv(VarCaso);
    if (!indice) GTEST_SKIP() << "runs only as the child of StartUpConventionsAgreeWithQts";
    const TCaso& caso = Casos[std::atoi(indice)];
    const app::TConvencoes* reserva =
        caso.SemBrasileiras ? app::AdotarConvencoes(std::cerr, SemBrasileiras) : app::AdotarConvencoes(std::cerr);
    static int argc = 1;
    static char nome[] = "nfe-importacao";
    static char* argv[] = {nome, nullptr};
    platform::TApplication application(argc, argv);

    if (caso.Reserva) {
        ASSERT_NE(reserva, nullptr);
        EXPECT_STREQ(reserva->Locale, caso.Reserva);
    } else {
        EXPECT_EQ(reserva, nullptr);
    }
    const QLocale qt;
    const runtime::TFormatSettings& programa = runtime::FormatSettings();
    EXPECT_EQ(qt.name().toStdString(), caso.LocaleQt);
    EXPECT_EQ(Ordem(programa.ShortDateFormat), Ordem(qt.dateFormat(QLocale::ShortFormat).toStdString()))
        << programa.ShortDateFormat << " / " << qt.dateFormat(QLocale::ShortFormat).toStdString();
    EXPECT_EQ(QString(QChar(programa.DecimalSeparator)), qt.decimalPoint());
    EXPECT_EQ(QString(QChar(programa.ThousandSeparator)), qt.groupSeparator());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), caso.Cancelar);
}

TEST(LocaleInicial, StartUpConventionsAgreeWithQts) {
    char modelo[] = "/tmp/nfe-locale-XXXXXX";
    const int fd = mkstemp(modelo);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string saida = modelo;
    const std::vector<std::string> remover = {
        "LC_ALL",   "LC_CTYPE",   "LC_NUMERIC", "LC_TIME",         "LC_COLLATE",        "LC_MONETARY",
        "LC_MESSAGES", "LC_PAPER", "LC_NAME",   "LC_ADDRESS",      "LC_TELEPHONE",      "LC_MEASUREMENT",
        "LC_IDENTIFICATION", "LANG", "LANGUAGE", "QT_QPA_PLATFORM"};
    for (std::size_t i = 0; i < std::size(Casos); ++i) {
        const TCaso& caso = Casos[i];
        SCOPED_TRACE(caso.Nome);
        std::vector<std::string> ambiente = caso.Ambiente;
        ambiente.push_back(std::string(VarCaso) + "=" + std::to_string(i));
        ambiente.push_back("QT_QPA_PLATFORM=offscreen");
        const pid_t filho = nfe::test::IniciarFilho("LocaleInicialFilho.*", ambiente, remover, saida);
        ASSERT_GT(filho, 0);
        int status = 0;
        waitpid(filho, &status, 0);
        std::ifstream lido(saida);
        const std::string texto(std::istreambuf_iterator<char>(lido), {});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << texto;
        // A child that ran no test would also end well.
        EXPECT_NE(texto.find("[  PASSED  ] 1 test."), std::string::npos) << texto;

        // Said once, naming the variable and the conventions fallen back on.
        std::size_t avisos = 0;
        for (auto p = texto.find(Aviso); p != std::string::npos; p = texto.find(Aviso, p + 1)) ++avisos;
        EXPECT_EQ(avisos, caso.Reserva ? 1u : 0u) << texto;
        if (caso.Reserva) {
            const std::string linha = std::string(Aviso) + caso.Ambiente[0] +
                                      "; datas, números e os diálogos seguem " + caso.Reserva + "\n";
            EXPECT_NE(texto.find(linha), std::string::npos) << texto;
        }
    }
    std::remove(saida.c_str());
}

}  // namespace
