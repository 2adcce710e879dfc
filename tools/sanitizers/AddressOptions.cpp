// Linked into every executable of the AddressSanitizer build, so that a test or the game started by hand
// runs with the options ctest runs it with. ASAN_OPTIONS and LSAN_OPTIONS still override them, and a
// suppressions file named there adds to the built-in one.
#include "kLeakSuppressions.inc"

extern "C" {

// intercept_tls_get_addr=0: the runtime's __tls_get_addr interceptor (GCC <= 13, LLVM <= 16) misreads a
// dynamic-TLS block on this glibc, taking it for one behind an old glibc header, and the leak check at
// exit then reads the words before it and dies on a nonsense range, whether a test passed or not.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// The contents of tools/sanitizers/lsan.supp, with the reason for each line there.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return kLeakSuppressions;
}
}
