#include "framework/DataFileError.h"

#include <algorithm>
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

// The way `shown` writes `byte`, or null.
const ShownAs* Shown(std::span<const ShownAs> shown, unsigned char byte) {
    for (const ShownAs& s : shown)
        if (static_cast<unsigned char>(s.byte) == byte) return &s;
    return nullptr;
}

}  // namespace

std::string PrintableText(std::string_view text, std::span<const ShownAs> shown) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (const ShownAs* own = Shown(shown, byte); own != nullptr) {
            out += own->text;
        } else if (byte >= 0x20 && byte < 0x7F) {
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

std::string TerminalText(std::string_view text, std::span<const ShownAs> shown) {
    const std::string printable = PrintableText(text, shown);
    std::wstring wide;
    // Printable text always converts; the fallback keeps the line should it not.
    if (ToWide(printable.c_str(), wide) != 0) return printable;
    return platform::WideToUtf8(wide);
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
    // The conversion stops at a NUL: each piece between them goes alone.
    std::string out;
    for (std::size_t from = 0;;) {
        const std::size_t nul = std::min(text.find('\0', from), text.size());
        std::string narrow;
        if (ToNarrow(platform::Utf8ToWide(text.substr(from, nul - from)).c_str(), narrow) != 0) return "?";
        out += narrow;
        if (nul == text.size()) return out;
        out += '\0';
        from = nul + 1;
    }
}

std::string FileErrorLine(std::string_view file, int line, std::string_view what, std::string_view detail) {
    std::string out = TerminalText(file);
    if (line > 0) {
        out += '(';
        out += std::to_string(line);
        out += ')';
    }
    out += ": ";
    if (!what.empty()) out += TerminalText(what) + ": ";
    return out + TerminalText(detail);
}

std::string HostFileErrorLine(std::string_view file, int line, std::string_view detail) {
    return FileErrorLine(NarrowFromUtf8(file), line, "", NarrowFromUtf8(detail));
}

void ReportFileError(std::string_view file, int line, std::string_view what, std::string_view detail) {
    // One write, so that lines of two threads do not mix.
    std::fprintf(stderr, "%s\n", FileErrorLine(file, line, what, detail).c_str());
}

common::LoadResult LoadDataFile(common::IFileLoader* loader, std::wstring_view name,
                                std::vector<std::uint8_t>& bytes) {
    const common::LoadResult result = loader == nullptr ? 2 : loader->Load(bytes, std::wstring(name), 0, 0);
    if (result != 0) ReportUnreadable(loader, name);
    return result;
}

void ReportUnreadable(const common::IFileLoader* loader, std::wstring_view name) {
    ReportFileError(ArchivePath(loader, name), 0, "", "cannot be read");
}

void ReportEmpty(const common::IFileLoader* loader, std::wstring_view name) {
    ReportFileError(ArchivePath(loader, name), 0, "", "empty");
}

void ReportIfUnreadable(common::IFileLoader* loader, std::wstring_view name) {
    std::vector<std::uint8_t> first;
    if (loader == nullptr || loader->Load(first, std::wstring(name), 0, 1) != 0)
        ReportUnreadable(loader, name);
}

}  // namespace gmlib
