// Built with the test programs' sanitizer options, so scripts/test-sanitizers
// can show on every run that its check still fails: one report of each kind
// the check relies on, into a reports folder of this program's own. First a
// UBSan report (a signed overflow) in a child process whose standard error
// goes to /dev/null, which only the summary hook can bring to the folder; then
// an AddressSanitizer report (a heap-buffer-overflow) in this process.
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "filho") == 0) {
        volatile int maximo = INT_MAX;
        volatile int soma = maximo + argc;
        return soma == 0;
    }
    char filho_arg[] = "filho";
    char* filho_argv[] = {argv[0], filho_arg, nullptr};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
    pid_t filho = 0;
    if (posix_spawn(&filho, "/proc/self/exe", &acoes, nullptr, filho_argv, environ) == 0) {
        waitpid(filho, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&acoes);
    char* const bloco = new char[4]();
    // Through a volatile pointer the block's size is unknown to UBSan's
    // object-size check, which would report the read first. A value read and
    // returned, unlike a write before the delete, is not optimised away.
    char* volatile leitura = bloco;
    const char lido = leitura[argc + 3];
    delete[] bloco;
    return lido;
}
