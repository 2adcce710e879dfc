// The program object that the entry point creates. The entry point calls Initialize with its own
// arguments and runs the thread's message loop only when the result is 0; in either case it then
// releases the object. An application usually also derives from gmlib::IWindowProc to receive its
// window's messages.
#pragma once

#include "platform/win32/WinTypes.h"

namespace gmlib {

class IApplication {
public:
    virtual ~IApplication() = default;
    // 0 on success; any other value skips the message loop and becomes the program's exit code.
    virtual int Initialize(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                           int showCommand) = 0;
    // One frame of application work; a driving thread stops calling it after a non-zero result.
    virtual int Update() = 0;
};

}  // namespace gmlib
