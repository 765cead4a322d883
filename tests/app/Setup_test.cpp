// scripts/setup on machines that cannot generate a locale, and on a fresh one that
// can: run under a PATH of stand-ins in a folder of the test's own (the package
// query says every package is there, the locale list is the case's, the user id
// is the case's; sudo and locale-gen are there only as stand-ins that write down
// their arguments, or not at all) and handed a locale.gen of the case's own, so
// nothing is installed, /etc is never written (the real tee on the PATH writes
// only that locale.gen) and neither the machine's own locales nor its
// /etc/locale.gen matter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ProgramaFilho.h"

namespace {

namespace fs = std::filesystem;

std::string Ler(const fs::path& arquivo) {
    std::ifstream in(arquivo);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The real program of that name on this process's PATH.
fs::path NoPath(const std::string& nome) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    for (std::size_t inicio = 0; inicio <= path.size();) {
        std::size_t fim = path.find(':', inicio);
        if (fim == std::string::npos) fim = path.size();
        const fs::path candidato = fs::path(path.substr(inicio, fim - inicio)) / nome;
        if (access(candidato.c_str(), X_OK) == 0) return candidato;
        inicio = fim + 1;
    }
    ADD_FAILURE() << nome << " is not on the PATH";
    return nome;
}

// A folder of the test's own, removed with its contents on every way out.
class TPasta {
public:
    TPasta() {
        char modelo[] = "/tmp/nfe-setup-XXXXXX";
        FCaminho = mkdtemp(modelo) ? modelo : "";
    }
    ~TPasta() {
        std::error_code ec;
        if (!FCaminho.empty()) fs::remove_all(FCaminho, ec);
    }
    TPasta(const TPasta&) = delete;
    TPasta& operator=(const TPasta&) = delete;
    const fs::path& Caminho() const { return FCaminho; }

private:
    fs::path FCaminho;
};

void Substituto(const fs::path& pasta, const std::string& nome, const std::string& corpo) {
    const fs::path arquivo = pasta / nome;
    std::ofstream(arquivo) << "#!/bin/sh\n" << corpo << "\n";
    fs::permissions(arquivo, fs::perms::owner_all);
}

struct TCaso {
    const char* Nome;
    const char* Locales;    // what `locale -a` lists
    const char* Uid;        // what `id -u` says
    bool Sudo;              // a sudo that fails, as one that asks for a password nobody gives
    bool LocaleGen;         // a locale-gen there
    const char* Lista;      // what locale.gen holds; nullptr: it cannot be written (its folder is not there)
    const char* Saida;      // all the set-up says, tee's complaint aside; %GEN% is the locale.gen
    const char* Chamadas;   // the arguments sudo and locale-gen were called with
    const char* Acrescido;  // what the set-up appended to locale.gen
};

const char* const SemSudo =
    "setup: locale pt_BR.UTF-8 not generated (no root and no sudo); the program falls back on conventions the "
    "system has where it is asked for\n";
const char* const NaoEscrito =
    "setup: locale pt_BR.UTF-8 not generated (%GEN% not written); the program falls back on conventions the "
    "system has where it is asked for\n";

// As Debian ships it: every locale named in a comment, none to be generated.
const char* const ListaDebian =
    "# This file lists locales that you wish to have built.\n"
    "# en_US ISO-8859-1\n"
    "# en_US.UTF-8 UTF-8\n"
    "# pt_BR ISO-8859-1\n"
    "# pt_BR.UTF-8 UTF-8\n";
const std::string ListaComPtBR = std::string(ListaDebian) + "pt_BR.UTF-8 UTF-8\n";

const TCaso Casos[] = {
    {"no root, no sudo, no locale-gen", "C\nC.utf8\nPOSIX\nen_US.utf8\n", "1000", false, false, ListaDebian,
     SemSudo, "", ""},
    {"no root, no sudo, both missing", "C\nPOSIX\n", "1000", false, false, ListaDebian,
     "setup: locale pt_BR.UTF-8 not generated (no root and no sudo); the program falls back on conventions the "
     "system has where it is asked for\n"
     "setup: locale en_US.UTF-8 not generated (no root and no sudo); the program falls back on conventions the "
     "system has where it is asked for\n",
     "", ""},
    {"no root, no sudo, locale-gen there", "C\nen_US.UTF-8\n", "1000", false, true, ListaDebian, SemSudo, "", ""},
    {"root without locale-gen", "C\nen_US.utf8\n", "0", false, false, ListaDebian,
     "setup: locale pt_BR.UTF-8 not generated (no locale-gen); the program falls back on conventions the system "
     "has where it is asked for\n",
     "", ""},
    {"a sudo that fails", "C\nen_US.utf8\n", "1000", true, true, ListaDebian, NaoEscrito, "sudo tee -a %GEN%\n", ""},
    {"root, a locale.gen it cannot write", "C\nen_US.utf8\n", "0", false, true, nullptr, NaoEscrito, "", ""},
    {"root on a fresh machine", "C\nC.utf8\nPOSIX\n", "0", false, true, ListaDebian, "",
     "locale-gen --keep-existing\n", "pt_BR.UTF-8 UTF-8\nen_US.UTF-8 UTF-8\n"},
    {"root, a locale.gen that names the locale", "C\nen_US.utf8\n", "0", false, true, ListaComPtBR.c_str(), "",
     "locale-gen --keep-existing\n", ""},
    {"nothing missing", "C\npt_BR.utf8\nen_US.utf8\n", "1000", true, true, ListaDebian, "", "", ""},
};

// The text with every %GEN% replaced by the locale.gen's path.
std::string ComLista(std::string texto, const std::string& lista) {
    for (auto p = texto.find("%GEN%"); p != std::string::npos; p = texto.find("%GEN%", p + lista.size()))
        texto.replace(p, 5, lista);
    return texto;
}

// The output less the lines of tee's own complaint about a file it cannot write.
std::string SemTee(const std::string& saida) {
    std::string resto;
    for (std::size_t inicio = 0; inicio < saida.size();) {
        std::size_t fim = saida.find('\n', inicio);
        fim = fim == std::string::npos ? saida.size() : fim + 1;
        if (saida.compare(inicio, 5, "tee: ") != 0) resto.append(saida, inicio, fim - inicio);
        inicio = fim;
    }
    return resto;
}

TEST(Setup, AMissingLocaleIsGeneratedOrSaidInOneLineAndTheSetUpGoesOn) {
    const fs::path script = fs::path(NFE_SOURCE_DIR) / "scripts" / "setup";
    for (const TCaso& caso : Casos) {
        SCOPED_TRACE(caso.Nome);
        TPasta pasta;
        ASSERT_FALSE(pasta.Caminho().empty());
        const fs::path bin = pasta.Caminho() / "bin", chamadas = pasta.Caminho() / "chamadas",
                       saida = pasta.Caminho() / "saida";
        const fs::path lista = (caso.Lista ? pasta.Caminho() : pasta.Caminho() / "sem-pasta") / "locale.gen";
        if (caso.Lista) std::ofstream(lista) << caso.Lista;
        fs::create_directory(bin);
        // What the script runs besides its stand-ins; only tee writes, into that locale.gen.
        for (const char* real : {"bash", "grep", "tee"}) fs::create_symlink(NoPath(real), bin / real);
        Substituto(bin, "dpkg-query", "printf 'install ok installed'");
        Substituto(bin, "locale", std::string("printf '") + caso.Locales + "'");
        Substituto(bin, "id", std::string("echo ") + caso.Uid);
        if (caso.Sudo) Substituto(bin, "sudo", "echo \"sudo $*\" >>'" + chamadas.string() + "'; exit 1");
        if (caso.LocaleGen) Substituto(bin, "locale-gen", "echo \"locale-gen $*\" >>'" + chamadas.string() + "'");

        const pid_t filho = nfe::test::IniciarPrograma(
            script.string(), {}, {"PATH=" + bin.string(), "NFE_LOCALE_GEN=" + lista.string()}, saida);
        ASSERT_GT(filho, 0);
        int status = 0;
        ASSERT_EQ(waitpid(filho, &status, 0), filho);

        const std::string dito = Ler(saida);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dito;
        EXPECT_EQ(SemTee(dito), ComLista(caso.Saida, lista.string()));
        EXPECT_EQ(Ler(chamadas), ComLista(caso.Chamadas, lista.string()));
        if (caso.Lista) {
            EXPECT_EQ(Ler(lista), std::string(caso.Lista) + caso.Acrescido);
        }
    }
}

}  // namespace
