#include "framework/DataFileError.h"

#include <cstdio>

#include "framework/PathManager.h"
#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"

namespace gmlib {

namespace {

bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out.push_back('\\');
    out.push_back('x');
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0xF]);
}

std::string ToTerminal(std::string_view text) {
    const std::string printable = PrintableText(text);
    std::wstring wide;
    // Printable text always converts; the fallback keeps the line should it not.
    if (ToWide(printable.c_str(), wide) != 0) return printable;
    return platform::WideToUtf8(wide);
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else if (byte >= 0xA1 && byte <= 0xDF) {  // half-width katakana
            out += static_cast<char>(byte);
        } else if (IsDBCSLeadByte(byte) && i + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            out += text.substr(i, 2);
            ++i;
        } else {
            AppendEscaped(out, byte);
        }
    }
    return out;
}

std::string ArchivePath(const common::IFileLoader* loader, std::wstring_view name) {
    std::wstring path;
    if (const auto* paths = dynamic_cast<const IPathManager*>(loader); paths != nullptr)
        path = paths->GetCurrent();
    path += name;
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    std::string narrow;
    if (ToNarrow(path.c_str(), narrow) != 0) return "?";
    return narrow;
}

std::string NarrowFromUtf8(std::string_view text) {
    std::string narrow;
    if (ToNarrow(platform::Utf8ToWide(text).c_str(), narrow) != 0) return "?";
    return narrow;
}

std::string FileErrorLine(std::string_view file, int line, std::string_view what, std::string_view detail) {
    std::string out = ToTerminal(file);
    if (line > 0) {
        out += '(';
        out += std::to_string(line);
        out += ')';
    }
    out += ": ";
    if (!what.empty()) out += ToTerminal(what) + ": ";
    return out + ToTerminal(detail);
}

void ReportFileError(std::string_view file, int line, std::string_view what, std::string_view detail) {
    // One write, so that lines of two threads do not mix.
    std::fprintf(stderr, "%s\n", FileErrorLine(file, line, what, detail).c_str());
}

}  // namespace gmlib
