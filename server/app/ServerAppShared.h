// What the files of CServerApplication share: the application lock held for a scope, and the
// conversions between the dialog's wide texts and 8-bit (Shift-JIS) texts.
#pragma once

#include <string>

#include "framework/StringUtil.h"
#include "server/app/ServerApplication.h"

namespace game {

// Holds the application lock for a scope, so a fault thrown inside still
// releases it.
class ScopedLock {
public:
    ScopedLock(CServerApplication& app, int id) : app(app) { app.Lock(id); }
    ~ScopedLock() { app.Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CServerApplication& app;
};

inline std::wstring Widen(const std::string& text) {
    std::wstring wide;
    return gmlib::ToWide(text.c_str(), wide) == 0 ? wide : std::wstring();
}

inline std::string Narrow(const std::wstring& text) {
    std::string narrow;
    return gmlib::ToNarrow(text.c_str(), narrow) == 0 ? narrow : std::string();
}

}  // namespace game
