// Texts that the character code shows, written readably and converted to the program's code page.
#pragma once

#include <string>

namespace game {

// `text` in the program's code page (Shift-JIS); empty when it cannot be converted.
std::string SystemText(const wchar_t* text);

}  // namespace game
