#include "platform/dsound/sdl/QuietAlsa.h"

#include <dlfcn.h>

namespace dsoundsdl {

namespace {

// The library's snd_lib_error_handler_t; its header is not needed for one call.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                              ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

void Silent(const char*, int, const char*, int, const char*, ...) {}

// Loaded once and kept: were it unloaded after SDL lets go of it too, the configuration it keeps
// would look like a leak to a leak checker.
void* Library() {
    static void* const library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    return library;
}

void Install(ErrorHandler handler) {
    if (Library() == nullptr) return;
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(Library(), "snd_lib_error_set_handler"));
    if (set != nullptr) set(handler);
}

}  // namespace

QuietAlsa::QuietAlsa() {
    Install(&Silent);
}

QuietAlsa::~QuietAlsa() {
    Install(nullptr);  // null: the library's default handler
}

}  // namespace dsoundsdl
