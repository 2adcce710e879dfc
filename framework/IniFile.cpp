/*
 * Keeps an ini file as a map from folded section names to sections, each a map from folded key
 * names to raw string values, all filled by one read in Load. Every getter folds the asked name
 * the same way and parses the stored text again on each call, so reading a key as int and as float
 * both start from the same string.
 */
#include "framework/IniFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/win32/Profile.h"

namespace gmlib {

namespace {

// Only ASCII a to z change, so non-ASCII letters keep their case and their upper and lower forms
// stay distinct names.
std::wstring Fold(std::wstring name) {
    for (wchar_t& c : name) {
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return name;
}

// The leading run of a number in ASCII (after blanks), for std::from_chars: wcstod would take
// the decimal point from the C locale, which a library may have changed.
std::string NumberText(const std::wstring& value) {
    // Leading white space is skipped, and the text stops at the first blank, control or non-ASCII
    // character; L"  1.5 kg" gives "1.5".
    size_t i = 0;
    while (i < value.size() && std::iswspace(static_cast<wint_t>(value[i]))) ++i;
    std::string text;
    for (; i < value.size() && value[i] > 0x20 && value[i] < 0x7F; ++i)
        text.push_back(static_cast<char>(value[i]));
    return text;
}

double ParseDouble(const std::wstring& value) {
    std::string text = NumberText(value);
    size_t start = 0;
    // from_chars takes no leading '+', so a single '+' is dropped. In "+-1" or "++1" it is kept,
    // the parse fails and the result is 0.
    if (!text.empty() && text[0] == '+' && !(text.size() > 1 && (text[1] == '-' || text[1] == '+')))
        start = 1;
    double result = 0.0;
    // An error, out of range included, leaves `result` untouched, so unparsable text and huge
    // values both give 0.0.
    if (std::from_chars(text.data() + start, text.data() + text.size(), result).ec != std::errc()) return 0.0;
    return result;
}

}  // namespace

bool CIniFileSection::IsEmpty() const {
    return values.empty();
}

bool CIniFileSection::HasKey(const std::wstring& key) const {
    return Find(key) != nullptr;
}

std::wstring CIniFileSection::GetString(const std::wstring& key, const wchar_t* defaultValue) const {
    if (const std::wstring* value = Find(key)) return *value;
    return defaultValue != nullptr ? defaultValue : L"";
}

int CIniFileSection::GetInt(const std::wstring& key, int defaultValue) const {
    const std::wstring* value = Find(key);
    if (value == nullptr) return defaultValue;
    // wcstol skips leading white space and stops at the first non-digit: "12abc" gives 12 and
    // "abc" gives 0. The clamp only matters where long is wider than int.
    const long n = std::wcstol(value->c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
}

float CIniFileSection::GetFloat(const std::wstring& key, float defaultValue) const {
    const std::wstring* value = Find(key);
    return value != nullptr ? static_cast<float>(ParseDouble(*value)) : defaultValue;
}

double CIniFileSection::GetDouble(const std::wstring& key, double defaultValue) const {
    const std::wstring* value = Find(key);
    return value != nullptr ? ParseDouble(*value) : defaultValue;
}

void CIniFileSection::Insert(const std::wstring& key, std::wstring value) {
    // When two keys fold alike, such as "Key" and "KEY", try_emplace keeps the value that came
    // first.
    values.try_emplace(Fold(key), std::move(value));
}

const std::wstring* CIniFileSection::Find(const std::wstring& key) const {
    auto it = values.find(Fold(key));
    return it != values.end() ? &it->second : nullptr;
}

const CNullIniFileSection& CNullIniFileSection::GetInstance() {
    static const CNullIniFileSection instance;
    return instance;
}

int CIniFile::Load(const std::wstring& filePath) {
    path = filePath;
    // One read of the file: asking the profile functions key by key parses it again every time.
    std::map<std::wstring, CIniFileSection> loaded;
    for (platform::ProfileSection& section : platform::ReadProfileSections(path.c_str())) {
        CIniFileSection values;
        for (auto& [key, value] : section.keys) values.Insert(key, std::move(value));
        // Sections that fold alike follow the same rule: the first one read wins.
        loaded.try_emplace(Fold(section.name), std::move(values));
    }
    // The new map replaces the old only after the whole read, and a file that yields no sections
    // leaves the map empty.
    sections = std::move(loaded);
    return 0;
}

bool CIniFile::HasSection(const std::wstring& name) const {
    return sections.count(Fold(name)) != 0;
}

const IIniFileSection& CIniFile::GetSection(const std::wstring& name) const {
    auto it = sections.find(Fold(name));
    // A missing section answers the shared null section, whose getters return their defaults.
    if (it == sections.end()) return CNullIniFileSection::GetInstance();
    return it->second;
}

}  // namespace gmlib
