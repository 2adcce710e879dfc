#include "server/core/ServerLogText.h"

#include <map>
#include <mutex>
#include <string>

#include "server/diag/ServerLog.h"

namespace game {

const char* LogText::Sjis() const {
    // Node-based, so a converted text never moves once it is handed out.
    static std::mutex lock;
    static std::map<std::wstring, std::string> converted;
    std::lock_guard guard(lock);
    auto [it, added] = converted.try_emplace(readable);
    if (added) it->second = ToSjis(readable);
    return it->second.c_str();
}

}  // namespace game
