#include "platform/win32/Profile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/CodePage.h"
#include "platform/win32/ErrnoError.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/WholeFile.h"

namespace {

constexpr std::wstring_view kBlanks = L" \t\r\n";

struct IniLine {
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    std::wstring text;   // the line as stored, without its line end
    std::wstring name;   // section name or key
    std::wstring value;  // key value, trimmed and unquoted
    // The line's bytes as read from an 8-bit file: written back unchanged unless the line was
    // replaced, so bytes that are not UTF-8 survive a write elsewhere in the file.
    std::optional<std::string> raw;
};

struct IniDocument {
    std::vector<IniLine> lines;
    bool utf8Mark = false;
};

std::wstring_view Trim(std::wstring_view s) {
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

wchar_t FoldAscii(wchar_t c) {
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

std::wstring Folded(std::wstring_view name) {
    std::wstring folded(name);
    for (wchar_t& c : folded) c = FoldAscii(c);
    return folded;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

IniLine ParseLine(std::wstring text) {
    IniLine line;
    const std::wstring_view t = Trim(text);
    if (!t.empty() && t.front() == L'[') {
        line.kind = IniLine::Section;
        const size_t close = t.find(L']');  // a missing "]" ends the name at the line's end
        line.name = Trim(t.substr(1, close == std::wstring_view::npos ? close : close - 1));
    } else if (!t.empty() && t.front() != L';') {
        line.kind = IniLine::Key;
        const size_t eq = t.find(L'=');
        line.name = Trim(t.substr(0, eq));
        if (eq != std::wstring_view::npos) {
            std::wstring_view v = Trim(t.substr(eq + 1));
            if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front()) {
                v = v.substr(1, v.size() - 2);
            }
            line.value = v;
        }
    }
    line.text = std::move(text);
    return line;
}

std::wstring DecodeUtf16Le(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // Pair surrogates into one 32-bit wchar_t; a lone surrogate becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const auto low = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i + 2]) |
                                                  (static_cast<unsigned char>(bytes[i + 3]) << 8));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        out.push_back(unit >= 0xD800 && unit <= 0xDFFF ? wchar_t(0xFFFD) : unit);
    }
    return out;
}

// Calls f with every line of `text`, without its "\n" or "\r\n".
template <class Char, class F>
void ForEachLine(std::basic_string_view<Char> text, F f) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(Char('\n'), start);
        if (end == text.npos) end = text.size();
        std::size_t stop = end;
        if (stop > start && text[stop - 1] == Char('\r')) --stop;
        f(text.substr(start, stop - start));
        start = end + 1;
    }
}

// Calls f(line) with every parsed line of the file, the bytes of an 8-bit file's lines kept in
// `raw`. False when the file cannot be read (the last error says why); a missing file is one of
// those. `utf8Mark` tells whether the file starts with the UTF-8 mark.
template <class F>
bool ReadLines(LPCWSTR fileName, bool& utf8Mark, F f) {
    utf8Mark = false;
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string bytes;
    if (const int error = platform::ReadWholeFile(platform::ToHostPath(fileName), bytes); error != 0) {
        SetLastError(platform::ErrorFromErrno(error));
        return false;
    }
    std::string_view body = bytes;
    if (body.starts_with("\xFF\xFE")) {
        ForEachLine(std::wstring_view(DecodeUtf16Le(body.substr(2))),
                    [&](std::wstring_view line) { f(ParseLine(std::wstring(line))); });
        return true;
    }
    if (body.starts_with("\xEF\xBB\xBF")) {
        utf8Mark = true;
        body.remove_prefix(3);
    }
    // Line by line on the bytes: "\n" never occurs inside a UTF-8 (or Shift-JIS) character.
    ForEachLine(body, [&](std::string_view line) {
        IniLine parsed = ParseLine(platform::Utf8ToWide(line));
        parsed.raw = std::string(line);
        f(std::move(parsed));
    });
    return true;
}

bool LoadDocument(LPCWSTR fileName, IniDocument& doc) {
    return ReadLines(fileName, doc.utf8Mark, [&](IniLine line) { doc.lines.push_back(std::move(line)); });
}

// Index of the first header of the section, or npos.
size_t FindSection(const IniDocument& doc, std::wstring_view name) {
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == IniLine::Section && SameName(doc.lines[i].name, name)) return i;
    }
    return std::wstring::npos;
}

// Calls f(index) for every key line of the section that starts at `header`.
template <typename F>
void ForEachKey(const IniDocument& doc, size_t header, F f) {
    for (size_t i = header + 1; i < doc.lines.size() && doc.lines[i].kind != IniLine::Section; ++i) {
        if (doc.lines[i].kind == IniLine::Key) f(i);
    }
}

const IniLine* FindKey(const IniDocument& doc, std::wstring_view section, std::wstring_view key) {
    const size_t header = FindSection(doc, section);
    if (header == std::wstring::npos) return nullptr;
    const IniLine* found = nullptr;
    ForEachKey(doc, header, [&](size_t i) {
        if (found == nullptr && SameName(doc.lines[i].name, key)) found = &doc.lines[i];
    });
    return found;
}

DWORD CopyString(std::wstring_view s, LPWSTR buffer, DWORD size) {
    const DWORD n = static_cast<DWORD>(std::min<size_t>(s.size(), size - 1));
    s.copy(buffer, n);
    buffer[n] = L'\0';
    return n;
}

// Zero-separated list with a final zero; a list that does not fit is cut and answers size - 2.
// An empty name would read as the end of the list and hide every name after it, so the lists
// leave out the empty names of "[]" and "=value" lines.
DWORD CopyList(std::vector<std::wstring_view> items, LPWSTR buffer, DWORD size) {
    std::erase_if(items, [](std::wstring_view item) { return item.empty(); });
    size_t total = 1;
    for (const auto& item : items) total += item.size() + 1;
    if (total <= 1 || total <= size) {
        DWORD pos = 0;
        for (const auto& item : items) {
            pos += static_cast<DWORD>(item.copy(buffer + pos, item.size()));
            buffer[pos++] = L'\0';
        }
        buffer[pos] = L'\0';
        if (pos + 1 < size) buffer[pos + 1] = L'\0';
        return pos;
    }
    if (size < 2) {
        buffer[0] = L'\0';
        return 0;
    }
    DWORD pos = 0;
    for (const auto& item : items) {
        for (wchar_t c : item) {
            if (pos >= size - 2) break;
            buffer[pos++] = c;
        }
        if (pos >= size - 2) break;
        buffer[pos++] = L'\0';
    }
    buffer[size - 2] = L'\0';
    buffer[size - 1] = L'\0';
    return size - 2;
}

std::vector<std::wstring_view> SectionNames(const IniDocument& doc) {
    std::vector<std::wstring_view> names;
    for (const auto& line : doc.lines) {
        if (line.kind == IniLine::Section) names.push_back(line.name);
    }
    return names;
}

bool SaveDocument(LPCWSTR fileName, const IniDocument& doc) {
    std::string bytes = doc.utf8Mark ? "\xEF\xBB\xBF" : "";
    for (const auto& line : doc.lines) {
        bytes += line.raw ? *line.raw : platform::WideToUtf8(line.text);
        bytes += "\r\n";
    }
    // Written beside the file and renamed over it, so a failed write never leaves half a file.
    const std::string host = platform::ToHostPath(fileName);
    const std::string temp = host + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    if (std::rename(temp.c_str(), host.c_str()) != 0) {
        std::remove(temp.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName) {
    if (buffer == nullptr || size == 0) return 0;
    IniDocument doc;
    LoadDocument(fileName, doc);
    return CopyList(SectionNames(doc), buffer, size);
}

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
    if (buffer == nullptr || size == 0) return 0;
    IniDocument doc;
    LoadDocument(fileName, doc);
    if (section == nullptr) return CopyList(SectionNames(doc), buffer, size);
    if (key == nullptr) {
        std::vector<std::wstring_view> keys;
        const size_t header = FindSection(doc, section);
        if (header != std::wstring::npos)
            ForEachKey(doc, header, [&](size_t i) { keys.push_back(doc.lines[i].name); });
        return CopyList(keys, buffer, size);
    }
    if (const IniLine* line = FindKey(doc, section, key)) return CopyString(line->value, buffer, size);
    std::wstring_view fallback = defaultValue != nullptr ? defaultValue : L"";
    fallback = fallback.substr(0, fallback.find_last_not_of(L' ') + 1);
    return CopyString(fallback, buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
    IniDocument doc;
    const IniLine* line = nullptr;
    if (section != nullptr && key != nullptr && LoadDocument(fileName, doc))
        line = FindKey(doc, section, key);
    // A key whose value is empty (or only quotes) reads as absent: an empty "Port=" keeps the default.
    if (line == nullptr || line->value.empty()) return static_cast<UINT>(defaultValue);
    const long n = std::wcstol(line->value.c_str(), nullptr, 10);
    return static_cast<UINT>(static_cast<INT>(std::clamp<long>(n, INT_MIN, INT_MAX)));
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
    if (section == nullptr && key == nullptr && value == nullptr) return TRUE;
    if (fileName == nullptr || section == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (key == nullptr || value == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    IniDocument doc;
    if (!LoadDocument(fileName, doc) && GetLastError() != ERROR_FILE_NOT_FOUND) return FALSE;

    const size_t header = FindSection(doc, section);
    if (header == std::wstring::npos) {
        doc.lines.push_back(ParseLine(L"[" + std::wstring(section) + L"]"));
        doc.lines.push_back(ParseLine(std::wstring(key) + L"=" + value));
        return SaveDocument(fileName, doc) ? TRUE : FALSE;
    }
    size_t target = std::wstring::npos;
    size_t last = header;  // the section's last non-blank line
    for (size_t i = header + 1; i < doc.lines.size() && doc.lines[i].kind != IniLine::Section; ++i) {
        if (!Trim(doc.lines[i].text).empty()) last = i;
        if (doc.lines[i].kind == IniLine::Key && target == std::wstring::npos &&
            SameName(doc.lines[i].name, key)) {
            target = i;
        }
    }
    if (target != std::wstring::npos) {
        // Keep the key as the file spells it.
        doc.lines[target] = ParseLine(doc.lines[target].name + L"=" + value);
    } else {
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                         ParseLine(std::wstring(key) + L"=" + value));
    }
    return SaveDocument(fileName, doc) ? TRUE : FALSE;
}

namespace platform {

std::vector<ProfileSection> ReadProfileSections(LPCWSTR fileName) {
    std::vector<ProfileSection> sections;
    std::set<std::wstring> seenSections;
    std::set<std::wstring> seenKeys;
    bool inSection = false;  // inside the first header of its name
    bool utf8Mark = false;
    const bool read = ReadLines(fileName, utf8Mark, [&](IniLine line) {
        if (line.kind == IniLine::Section) {
            inSection = !line.name.empty() && seenSections.insert(Folded(line.name)).second;
            if (inSection) sections.push_back({std::move(line.name), {}});
            seenKeys.clear();
        } else if (line.kind == IniLine::Key && inSection && !line.name.empty() &&
                   seenKeys.insert(Folded(line.name)).second) {
            sections.back().keys.emplace_back(std::move(line.name), std::move(line.value));
        }
    });
    if (!read) sections.clear();
    return sections;
}

}  // namespace platform
