// Linked into every executable of the ThreadSanitizer build, so that a test or the game started by hand
// is checked as ctest checks it. A suppressions file named in TSAN_OPTIONS adds to the built-in one.
#include "kThreadSuppressions.inc"

extern "C" {

// The contents of tools/sanitizers/tsan.supp, with the reason for each line there.
__attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
    return kThreadSuppressions;
}
}
