// The conventions the program starts under: each case runs the start-up's steps
// (the conventions, then the application object) in a child process started
// under an environment of its own, since both the C library and Qt read the
// locale from the environment when a process starts.
#include "LocaleInicial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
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

// The program's own list on a machine without Brazilian conventions: its
// Brazilian entry names a locale no C library has; the rest is the program's.
static_assert(std::string_view(app::ConvencoesReserva[0].Locale) == "pt_BR.UTF-8");
constexpr auto SemBrasileiras = [] {
    std::array<app::TConvencoes, std::size(app::ConvencoesReserva)> lista{};
    std::copy(std::begin(app::ConvencoesReserva), std::end(app::ConvencoesReserva), lista.begin());
    lista[0].Locale = "xx_YY.UTF-8";
    return lista;
}();

struct TCaso {
    const char* Nome;
    std::vector<std::string> Ambiente;
    bool SemBrasileiras;   // on a machine without Brazilian conventions
    const char* Reserva;   // the conventions fallen back on; nullptr: the user's stand
    const char* Nomeia;    // the variable the notice names, with its value
    const char* LocaleQt;  // Qt's locale then (nullptr: not looked at)
    const char* Cancelar;  // Qt's caption of a Cancel button then
    int MesDe1_2_2026;     // the month the program reads "1/2/2026" in
};

// No C library has xx_XX or yy_YY; the machine has pt_BR and en_US (scripts/setup).
const TCaso Casos[] = {
    {"LC_ALL the system lacks", {"LC_ALL=xx_XX.UTF-8"}, false, "pt_BR.UTF-8", "LC_ALL=xx_XX.UTF-8", "pt_BR",
     "Cancelar", 2},
    // LANGUAGE would take Qt's translations, and its locale's name, to English.
    {"LANG the system lacks, LANGUAGE English", {"LANG=xx_XX.UTF-8", "LANGUAGE=en_US:en"}, false, "pt_BR.UTF-8",
     "LANG=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"LC_ALL and LANG both missing", {"LC_ALL=xx_XX.UTF-8", "LANG=yy_YY.UTF-8"}, false, "pt_BR.UTF-8",
     "LC_ALL=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"a LC_CTYPE the system has, a LANG it lacks", {"LC_CTYPE=pt_BR.UTF-8", "LANG=xx_XX.UTF-8"}, false,
     "pt_BR.UTF-8", "LANG=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"LC_TIME alone missing", {"LANG=en_US.UTF-8", "LC_TIME=xx_XX.UTF-8"}, false, "pt_BR.UTF-8",
     "LC_TIME=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"LC_NUMERIC alone missing", {"LANG=en_US.UTF-8", "LC_NUMERIC=xx_XX.UTF-8"}, false, "pt_BR.UTF-8",
     "LC_NUMERIC=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"LC_MONETARY alone missing", {"LANG=en_US.UTF-8", "LC_MONETARY=xx_XX.UTF-8"}, false, "pt_BR.UTF-8",
     "LC_MONETARY=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"LC_CTYPE alone missing", {"LANG=en_US.UTF-8", "LC_CTYPE=xx_XX.UTF-8"}, false, "pt_BR.UTF-8",
     "LC_CTYPE=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
    {"no Brazilian conventions either", {"LC_ALL=xx_XX.UTF-8"}, true, "C.UTF-8", "LC_ALL=xx_XX.UTF-8", "en_US",
     "Cancel", 1},
    // A category the program's conventions do not come from changes nothing.
    {"LC_PAPER missing", {"LANG=en_US.UTF-8", "LC_PAPER=xx_XX.UTF-8"}, false, nullptr, nullptr, "en_US", "Cancel", 1},
    {"LC_MESSAGES missing", {"LANG=en_US.UTF-8", "LC_MESSAGES=xx_XX.UTF-8"}, false, nullptr, nullptr, nullptr,
     "Cancel", 1},
    {"a locale the system has", {"LC_ALL=pt_BR.UTF-8"}, false, nullptr, nullptr, "pt_BR", "Cancelar", 2},
    {"LC_ALL over a category's own", {"LC_ALL=pt_BR.UTF-8", "LC_TIME=xx_XX.UTF-8"}, false, nullptr, nullptr, "pt_BR",
     "Cancelar", 2},
    {"a category of its own the system has", {"LANG=en_US.UTF-8", "LC_TIME=pt_BR.UTF-8"}, false, nullptr, nullptr,
     "en_US", "Cancel", 2},
    // The C library's own locale is Qt's American English, whatever LANGUAGE says.
    {"C.UTF-8", {"LC_ALL=C.UTF-8"}, false, nullptr, nullptr, "en_US", "Cancel", 1},
    {"C, LANGUAGE Portuguese", {"LANG=C", "LANGUAGE=pt_BR"}, false, nullptr, nullptr, "en_US", "Cancel", 1},
    {"nothing set", {}, false, nullptr, nullptr, "en_US", "Cancel", 1},
    // A variable set and empty, as a shell profile can leave it, is not set.
    {"LC_ALL empty", {"LC_ALL="}, false, nullptr, nullptr, "en_US", "Cancel", 1},
    {"LC_ALL empty over a LANG the system lacks", {"LC_ALL=", "LANG=xx_XX.UTF-8"}, false, "pt_BR.UTF-8",
     "LANG=xx_XX.UTF-8", "pt_BR", "Cancelar", 2},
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
    // The program's own reading of a date, before Qt starts.
    int ano = 0, mes = 0, dia = 0;
    runtime::DecodeDate(runtime::StrToDate("1/2/2026"), ano, mes, dia);
    EXPECT_EQ(mes, caso.MesDe1_2_2026);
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
    if (caso.LocaleQt) {
        EXPECT_EQ(qt.name().toStdString(), caso.LocaleQt);
    }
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
            const std::string linha = std::string(Aviso) + caso.Nomeia +
                                      "; datas, números e os diálogos seguem " + caso.Reserva + "\n";
            EXPECT_NE(texto.find(linha), std::string::npos) << texto;
        }
    }
    std::remove(saida.c_str());
}

}  // namespace
