/*
 * Implements the text helpers: both code-page directions share one template that takes a lambda
 * around the Win32 call, and both split functions share one template over the string type.
 */
#include "framework/StringUtil.h"

#include <cstdarg>
#include <stdexcept>

#include "platform/win32/CodePage.h"
#include "platform/win32/SecureCrt.h"

namespace {

// Both directions: ask for the size (terminator included), convert into exactly that many
// characters, take the text up to the terminator.
template <class Out, class Convert>
int ConvertCodePage(Out& out, Convert convert) {
    // With a null buffer the call returns the size needed, the terminator counted because the
    // input length is -1; 0 is a failure, answered with 1.
    const int size = convert(nullptr, 0);
    if (size == 0) return 1;
    Out buffer(static_cast<std::size_t>(size), typename Out::value_type{});
    if (convert(buffer.data(), size) == 0) return 2;
    // Cuts at the first terminator: for "ab" the size is 3 and the buffer "ab\0" becomes length 2.
    buffer.resize(std::char_traits<typename Out::value_type>::length(buffer.c_str()));
    // out is assigned only here, so either failure leaves it untouched.
    out = std::move(buffer);
    return 0;
}

template <class String>
std::vector<String> Split(const String& text, typename String::value_type separator) {
    std::vector<String> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            parts.emplace_back(text, start, i - start);
            start = i + 1;
        }
    }
    // A trailing separator leaves start equal to the size, so "a," gives just "a" and empty text
    // gives nothing.
    if (start < text.size()) parts.emplace_back(text, start);
    return parts;
}

}  // namespace

namespace gmlib {

int ToWide(const char* text, std::wstring& out) {
    return ConvertCodePage(out, [text](wchar_t* buffer, int size) {
        return MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, size);
    });
}

int ToNarrow(const wchar_t* text, std::string& out) {
    return ConvertCodePage(out, [text](char* buffer, int size) {
        return WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, nullptr);
    });
}

}  // namespace gmlib

std::wstring ToWideString(const char* text) {
    std::wstring out;
    if (gmlib::ToWide(text, out) != 0) throw std::runtime_error("ToWideString: code-page conversion failed");
    return out;
}

std::string FormatString(const char* format, ...) {
    char buffer[1024] = "";
    va_list args;
    va_start(args, format);
    vsprintf_s(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::wstring FormatWString(const wchar_t* format, ...) {
    wchar_t buffer[1024] = L"";
    va_list args;
    va_start(args, format);
    // The count is in characters, 1024, not the 2048 bytes of the buffer.
    vswprintf_s(buffer, sizeof buffer / sizeof buffer[0], format, args);
    va_end(args);
    return buffer;
}

std::vector<std::string> SplitString(const std::string& text, char separator) {
    return Split(text, separator);
}

std::vector<std::wstring> SplitWString(const std::wstring& text, wchar_t separator) {
    return Split(text, separator);
}

std::string TrimString(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    // For "  ab \n", first is 2 and the last non-blank is at 3, giving length 2 and "ab";
    // all-blank text was returned empty above.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
