// Line breaking for wrapped texts (the settings dialog's, message boxes'): Japanese breaks between
// any two characters, a run of ASCII letters, digits and signs (a word, a file name) only at a
// space, and a line never starts with closing punctuation: the character before it goes down with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::winui {

// Whether a line may not start with `c` (。、，．」』）】！？ー).
bool IsClosingPunctuation(wchar_t c);

// `text` in lines no wider than `width` (where a break can be had), `advance` giving each
// character's width. "\n" ends a line; spaces at a break are dropped.
std::vector<std::wstring> BreakLines(const std::wstring& text, float width,
                                     const std::function<float(wchar_t)>& advance);

}  // namespace platform::winui
