// The sanitizers' options for a test program of a build with NFE_SANITIZE,
// and for the probe that scripts/test-sanitizers checks itself with, read by
// their run-time libraries at start-up before the ASAN_OPTIONS and
// UBSAN_OPTIONS variables, which can still add to them. Every report stops
// the process. AddressSanitizer's and LeakSanitizer's reports are written to a
// file of their own in NFE_SANITIZER_REPORTS, so one in a child process the
// test starts (and whose output it does not show) is seen too:
// scripts/test-sanitizers fails when that folder holds any file. UBSan's run
// time here writes its reports to standard error whatever its log_path says,
// and the process then ends with exit code 1; a child's standard error may go
// to a file that nobody reads, so the summary line that ends every report
// (UBSan's too) is also appended to a file of that folder.
//
// NFE_SANITIZER_LEAKS is 0 for the programs that start Qt's widgets, where
// LeakSanitizer's own tracer has been seen to crash at exit after a test
// passed; leaks are checked where that check is deterministic.
#ifndef NFE_SANITIZER_REPORTS
#error "NFE_SANITIZER_REPORTS names the folder of the sanitizer reports"
#endif

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#define NFE_TEXTO(x) #x
#define NFE_NUMERO(x) NFE_TEXTO(x)

namespace {

void Escrever(int fd, const char* texto) {
    for (std::size_t resta = std::strlen(texto); resta > 0;) {
        const ssize_t n = write(fd, texto, resta);
        if (n <= 0) return;
        texto += n;
        resta -= static_cast<std::size_t>(n);
    }
}

}  // namespace

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=" NFE_NUMERO(NFE_SANITIZER_LEAKS) ":log_path=" NFE_SANITIZER_REPORTS "/asan";
}

// UBSan prints no summary line unless asked to.
__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:print_summary=1";
}

// Called by every sanitizer's run time with a report's summary line, in place
// of its own, which only prints it.
__attribute__((used, visibility("default"))) void __sanitizer_report_error_summary(const char* resumo) {
    Escrever(2, resumo);
    Escrever(2, "\n");
    char caminho[4096];
    std::snprintf(caminho, sizeof caminho, "%s/summary.%ld", NFE_SANITIZER_REPORTS, static_cast<long>(getpid()));
    const int fd = open(caminho, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    Escrever(fd, resumo);
    Escrever(fd, "\n");
    close(fd);
}

}
