// address_faults CASE: commits one deliberate memory fault, so that a test can see the AddressSanitizer
// build still report it with the options every executable of that build carries.
#include <cstdio>
#include <cstring>

namespace {

// Out of line, so that the compiler neither warns about the fault nor folds it away.
__attribute__((noinline)) int* Allocate() {
    return new int[10];
}

__attribute__((noinline)) int ReadAfterFree() {
    int* volatile values = Allocate();
    delete[] values;
    return values[3];
}

int* volatile leaked;

__attribute__((noinline)) void Leak() {
    leaked = Allocate();
    leaked = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "use-after-free") == 0) {
        return ReadAfterFree();
    }
    if (argc == 2 && std::strcmp(argv[1], "leak") == 0) {
        Leak();
        return 0;
    }
    std::fprintf(stderr, "usage: address_faults use-after-free|leak\n");
    return 2;
}
