/*
 * Splits text into lines no wider than a given width. BreakLines cuts the text at each "\n" and
 * hands each paragraph to BreakParagraph. BreakParagraph fills a line one character at a time;
 * once a character overflows, it goes back to the last place CanBreakBefore allows, or breaks at
 * the overflow when there is none.
 */
#include "platform/winui/LineBreak.h"

#include <cwchar>

namespace platform::winui {

namespace {

bool IsWordCharacter(wchar_t c) {
    // Printable ASCII other than space: the characters between which no break is made.
    return c > L' ' && c < 0x7F;
}

// Whether a line may start at `text[at]` (0 < at < text.size()).
bool CanBreakBefore(const std::wstring& text, std::size_t at) {
    const wchar_t before = text[at - 1];
    const wchar_t c = text[at];
    if (c == L' ' || IsClosingPunctuation(c)) return false;
    if (before == L' ') return true;
    return !(IsWordCharacter(before) && IsWordCharacter(c));
}

void BreakParagraph(const std::wstring& text, float width, const std::function<float(wchar_t)>& advance,
                    std::vector<std::wstring>& lines) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == L' ') ++start;
    while (start < text.size()) {
        float used = 0;
        std::size_t end = start;
        std::size_t lastBreak = start;  // the latest place after `start` where a line may begin
        while (end < text.size()) {
            if (end > start && CanBreakBefore(text, end)) lastBreak = end;
            used += advance(text[end]);
            // A space may overflow, since it is dropped at the break. For example, at width 16 and
            // 8 a character, "ab cd" first overflows at the space, goes on to 'c', a break place,
            // and gives "ab" and "cd".
            if (used > width && end > start && text[end] != L' ') break;
            ++end;
        }
        if (end < text.size()) {
            if (lastBreak > start) end = lastBreak;
            // Without a place to break the line breaks where it is full: one character at least.
        }
        std::size_t last = end;
        while (last > start && text[last - 1] == L' ') --last;
        lines.push_back(text.substr(start, last - start));
        start = end;
        while (start < text.size() && text[start] == L' ') ++start;
    }
}

}  // namespace

bool IsClosingPunctuation(wchar_t c) {
    // wcschr also finds the string's terminator, so L'\0' is turned away first.
    return c != L'\0' && std::wcschr(L"。、，．」』）】！？ー", c) != nullptr;
}

std::vector<std::wstring> BreakLines(const std::wstring& text, float width,
                                     const std::function<float(wchar_t)>& advance) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t newline = text.find(L'\n', start);
        const std::wstring paragraph = text.substr(start, newline - start);
        const std::size_t before = lines.size();
        BreakParagraph(paragraph, width, advance, lines);
        if (lines.size() == before) lines.emplace_back();  // an empty line keeps its place
        if (newline == std::wstring::npos) break;
        start = newline + 1;
    }
    return lines;
}

}  // namespace platform::winui
