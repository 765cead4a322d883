// scripts/setup on machines that cannot generate a locale: run under a PATH of
// stand-ins in a folder of the test's own (the package query says every package
// is there, the locale list is the case's, the user id is the case's; sudo and
// locale-gen are there only as stand-ins that write down their arguments, or not
// at all), so nothing is installed, /etc is never written (nothing on the PATH
// writes files) and the machine's own locales do not matter.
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
    const char* Locales;  // what `locale -a` lists
    const char* Uid;      // what `id -u` says
    bool Sudo;            // a sudo that fails, as one that asks for a password nobody gives
    bool LocaleGen;       // a locale-gen there
    const char* Saida;    // all the set-up says
    const char* Chamadas; // the arguments sudo and locale-gen were called with
};

const char* const SemSudo =
    "setup: locale pt_BR.UTF-8 not generated (no root and no sudo); the program falls back on conventions the "
    "system has where it is asked for\n";

const TCaso Casos[] = {
    {"no root, no sudo, no locale-gen", "C\nC.utf8\nPOSIX\nen_US.utf8\n", "1000", false, false, SemSudo, ""},
    {"no root, no sudo, both missing", "C\nPOSIX\n", "1000", false, false,
     "setup: locale pt_BR.UTF-8 not generated (no root and no sudo); the program falls back on conventions the "
     "system has where it is asked for\n"
     "setup: locale en_US.UTF-8 not generated (no root and no sudo); the program falls back on conventions the "
     "system has where it is asked for\n",
     ""},
    {"no root, no sudo, locale-gen there", "C\nen_US.UTF-8\n", "1000", false, true, SemSudo, ""},
    {"root without locale-gen", "C\nen_US.utf8\n", "0", false, false,
     "setup: locale pt_BR.UTF-8 not generated (no locale-gen); the program falls back on conventions the system "
     "has where it is asked for\n",
     ""},
    {"a sudo that fails", "C\nen_US.utf8\n", "1000", true, true,
     nullptr,  // the reason depends on whether /etc/locale.gen already names the locale
     nullptr},
    {"nothing missing", "C\npt_BR.utf8\nen_US.utf8\n", "1000", true, true, "", ""},
};

TEST(Setup, ALocaleThatCannotBeGeneratedIsSaidInOneLineAndTheSetUpGoesOn) {
    const fs::path script = fs::path(NFE_SOURCE_DIR) / "scripts" / "setup";
    for (const TCaso& caso : Casos) {
        SCOPED_TRACE(caso.Nome);
        TPasta pasta;
        ASSERT_FALSE(pasta.Caminho().empty());
        const fs::path bin = pasta.Caminho() / "bin", chamadas = pasta.Caminho() / "chamadas",
                       saida = pasta.Caminho() / "saida";
        fs::create_directory(bin);
        // What the script runs besides its stand-ins; none of them writes a file.
        for (const char* real : {"bash", "grep"}) fs::create_symlink(NoPath(real), bin / real);
        Substituto(bin, "dpkg-query", "printf 'install ok installed'");
        Substituto(bin, "locale", std::string("printf '") + caso.Locales + "'");
        Substituto(bin, "id", std::string("echo ") + caso.Uid);
        if (caso.Sudo) Substituto(bin, "sudo", "echo \"sudo $*\" >>'" + chamadas.string() + "'; exit 1");
        if (caso.LocaleGen) Substituto(bin, "locale-gen", "echo \"locale-gen $*\" >>'" + chamadas.string() + "'");

        const pid_t filho = nfe::test::IniciarPrograma(script.string(), {}, {"PATH=" + bin.string()}, saida);
        ASSERT_GT(filho, 0);
        int status = 0;
        ASSERT_EQ(waitpid(filho, &status, 0), filho);

        const std::string dito = Ler(saida);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dito;
        if (caso.Saida) {
            EXPECT_EQ(dito, caso.Saida);
        } else {
            // One line, from the set-up, naming the locale.
            EXPECT_EQ(dito.find('\n'), dito.size() - 1) << dito;
            EXPECT_EQ(dito.rfind("setup: locale pt_BR.UTF-8 not generated (", 0), 0u) << dito;
        }
        if (caso.Chamadas) {
            EXPECT_EQ(Ler(chamadas), caso.Chamadas);
        } else {
            EXPECT_EQ(Ler(chamadas).rfind("sudo ", 0), 0u) << "sudo was not asked";
        }
    }
}

}  // namespace
