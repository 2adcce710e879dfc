#include "platform/win32/WideStdio.h"

#include <cerrno>
#include <string>

#include "platform/win32/HostPath.h"

std::FILE* _wfopen(const wchar_t* name, const wchar_t* mode) {
    if (name == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    const std::wstring wideMode(mode);
    static const wchar_t* const kModes[] = {L"r",   L"rb", L"w",   L"wb",  L"a",  L"ab",  L"r+", L"rb+",
                                            L"r+b", L"w+", L"wb+", L"w+b", L"a+", L"ab+", L"a+b"};
    bool known = false;
    for (const wchar_t* m : kModes) known = known || wideMode == m;
    if (!known) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string narrowMode(wideMode.begin(), wideMode.end());  // ASCII by the check above
    return std::fopen(platform::ToHostPath(name).c_str(), narrowMode.c_str());
}
