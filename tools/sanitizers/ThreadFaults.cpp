// thread_faults CASE: a deliberate fault that the ThreadSanitizer build must still report with its
// built-in suppressions.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

int shared = 0;

// Two writes that nothing orders: a relaxed flag tells when the first is done but makes no hand-over.
int Race() {
    std::atomic<bool> written{false};
    std::thread writer([&written] {
        shared = 1;
        written.store(true, std::memory_order_relaxed);
    });
    while (!written.load(std::memory_order_relaxed)) std::this_thread::yield();
    shared = 2;
    writer.join();
    return shared == 2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "race") == 0) return Race();
    std::fprintf(stderr, "usage: thread_faults race\n");
    return 2;
}
