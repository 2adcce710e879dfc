#include "game/characters/SystemText.h"

#include "framework/StringUtil.h"

namespace game {

std::string SystemText(const wchar_t* text) {
    std::string out;
    static_cast<void>(gmlib::ToNarrow(text, out));  // out stays empty on failure
    return out;
}

}  // namespace game
