// Built with the test programs' sanitizer options, so scripts/test-sanitizers
// can show on every run that its check still fails: one report of each kind
// the check relies on, into a reports folder of this program's own. First a
// UBSan report (a signed overflow) in a child process whose standard error
// goes to /dev/null, which only the summary hook can bring to the folder; then
// a LeakSanitizer report in a second such child, which leaks a block and ends
// normally, so only the leak check at its exit can see it; then an
// AddressSanitizer report (a heap-buffer-overflow) in this process.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Only a scrambled copy of the block's address is kept, which the leak check
// does not take for a pointer.
volatile std::uintptr_t Perdido = 0;

__attribute__((noinline)) void Vazar() {
    char* const bloco = new char[64]();
    Perdido = reinterpret_cast<std::uintptr_t>(bloco) ^ ~std::uintptr_t{0};
}

// Overwrites the stack that Vazar used, where a copy of the address might
// still lie when the leak check scans it at exit.
__attribute__((noinline)) void ApagarPilha() {
    volatile char pilha[4096];
    for (std::size_t i = 0; i < sizeof pilha; ++i) pilha[i] = 0;
}

void Filho(const char* argv0, const char* papel) {
    char* filho_argv[] = {const_cast<char*>(argv0), const_cast<char*>(papel), nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    pid_t filho = 0;
    if (posix_spawn(&filho, "/proc/self/exe", &acoes, nullptr, filho_argv, environ) == 0) {
        waitpid(filho, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&acoes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "estouro") == 0) {
        volatile int maximo = INT_MAX;
        volatile int soma = maximo + argc;
        return soma == 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "vazamento") == 0) {
        Vazar();
        ApagarPilha();
        return 0;
    }
    Filho(argv[0], "estouro");
    Filho(argv[0], "vazamento");
    char* const bloco = new char[4]();
    // Through a volatile pointer the block's size is unknown to UBSan's
    // object-size check, which would report the read first. A value read and
    // returned, unlike a write before the delete, is not optimised away.
    char* volatile leitura = bloco;
    const char lido = leitura[argc + 3];
    delete[] bloco;
    return lido;
}
