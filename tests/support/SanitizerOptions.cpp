// The sanitizers' options for a test program of a build with NFE_SANITIZE,
// read by their run-time libraries at start-up before the ASAN_OPTIONS and
// UBSAN_OPTIONS variables, which can still add to them. Every report stops
// the process. AddressSanitizer's and LeakSanitizer's reports are written to a
// file of their own in NFE_SANITIZER_REPORTS, so one in a child process the
// test starts (and whose output it does not show) is seen too:
// scripts/test-sanitizers fails when that folder holds any file. UBSan's run
// time here writes its reports to the test's own output whatever its log_path
// says, and the process then ends with exit code 1.
//
// NFE_SANITIZER_LEAKS is 0 for the programs that start Qt's widgets, where
// LeakSanitizer's own tracer has been seen to crash at exit after a test
// passed; leaks are checked where that check is deterministic.
#ifndef NFE_SANITIZER_REPORTS
#error "NFE_SANITIZER_REPORTS names the folder of the sanitizer reports"
#endif

#define NFE_TEXTO(x) #x
#define NFE_NUMERO(x) NFE_TEXTO(x)

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=" NFE_NUMERO(NFE_SANITIZER_LEAKS) ":log_path=" NFE_SANITIZER_REPORTS "/asan";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

}
