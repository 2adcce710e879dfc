#include "platform/win32/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <mutex>

// Code page 932 as Windows decodes it without MB_ERR_INVALID_CHARS:
//   0x00-0x7F          ASCII, 0x5C and 0x7E included (backslash and tilde, not yen and overline)
//   0xA1-0xDF          half-width katakana U+FF61-U+FF9F
//   0x80, 0xA0         U+0080, U+F8F0          } Windows' own table for 932 maps these bytes
//   0xFD, 0xFE, 0xFF   U+F8F1, U+F8F2, U+F8F3   } one to one, so they round trip
//   lead + trail       the double-byte character (iconv "CP932": JIS X 0208, NEC row 13, NEC-selected
//                      and IBM extensions, user-defined area U+E000-U+E757)
//   lead + trail-range byte with no character   U+30FB (the code page's default Unicode character)
//   lead + byte outside the trail range, or a lead at the end of the input
//                      U+30FB for the lead alone; the next byte is read afresh, so a lone lead byte
//                      never swallows an ASCII character or the terminator.
// The other direction uses the same single-byte table, iconv "CP932" for the rest (which prefers
// the JIS X 0208 code, then NEC row 13, then the IBM extension for characters that have several,
// as Windows does), and the default character for anything else. Windows' best-fit table is not
// reproduced beyond the few such mappings iconv has itself (U+00A5 -> 0x5C, U+203E -> 0x7E, ...).

namespace {

constexpr wchar_t kDefaultUnicodeChar932 = 0x30FB;
constexpr wchar_t kReplacementChar = 0xFFFD;
constexpr DWORD MB_FLAGS_NONE = 0;

bool IsTrailByte932(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The double-byte part goes through iconv. Descriptors carry conversion state, so each thread
// keeps its own pair.
class Cp932Converters {
public:
    Cp932Converters() : decode(iconv_open("WCHAR_T", "CP932")), encode(iconv_open("CP932", "WCHAR_T")) {
        if (!Valid()) {
            static std::once_flag logged;
            std::call_once(logged, [] { std::fprintf(stderr, "win32: iconv has no CP932 converter\n"); });
        }
    }
    ~Cp932Converters() {
        if (decode != kInvalid) iconv_close(decode);
        if (encode != kInvalid) iconv_close(encode);
    }
    Cp932Converters(const Cp932Converters&) = delete;
    Cp932Converters& operator=(const Cp932Converters&) = delete;

    bool Valid() const { return decode != kInvalid && encode != kInvalid; }

    // One double-byte character, or 0 when the pair has none.
    wchar_t DecodePair(unsigned char lead, unsigned char trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        wchar_t out = 0;
        return Convert(decode, in, sizeof in, reinterpret_cast<char*>(&out), sizeof out) == sizeof out ? out
                                                                                                       : 0;
    }

    // The bytes of one character (1 or 2), or 0 when the code page has none.
    std::size_t EncodeChar(wchar_t c, char (&out)[2]) {
        return Convert(encode, reinterpret_cast<char*>(&c), sizeof c, out, sizeof out);
    }

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);

    static std::size_t Convert(iconv_t cd, char* in, std::size_t inSize, char* out, std::size_t outSize) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = inSize;
        std::size_t outLeft = outSize;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return 0;
        return outSize - outLeft;
    }

    iconv_t decode;
    iconv_t encode;
};

Cp932Converters& Converters() {
    thread_local Cp932Converters converters;
    return converters;
}

wchar_t DecodeSingle932(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xA1 && b <= 0xDF) return static_cast<wchar_t>(0xFF61 + (b - 0xA1));
    switch (b) {
        case 0x80:
            return 0x0080;
        case 0xA0:
            return 0xF8F0;
        case 0xFD:
            return 0xF8F1;
        case 0xFE:
            return 0xF8F2;
        case 0xFF:
            return 0xF8F3;
        default:
            return 0;  // a lead byte
    }
}

int EncodeSingle932(wchar_t c) {
    if (c >= 0 && c < 0x80) return c;
    if (c >= 0xFF61 && c <= 0xFF9F) return 0xA1 + (c - 0xFF61);
    switch (c) {
        case 0x0080:
            return 0x80;
        case 0xF8F0:
            return 0xA0;
        case 0xF8F1:
            return 0xFD;
        case 0xF8F2:
            return 0xFE;
        case 0xF8F3:
            return 0xFF;
        default:
            return -1;
    }
}

void Decode932(std::string_view in, std::wstring& out, Cp932Converters& cv) {
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (!IsDBCSLeadByte(b)) {
            out.push_back(DecodeSingle932(b));
            ++i;
            continue;
        }
        if (i + 1 < in.size() && IsTrailByte932(static_cast<unsigned char>(in[i + 1]))) {
            wchar_t c = cv.DecodePair(b, static_cast<unsigned char>(in[i + 1]));
            out.push_back(c != 0 ? c : kDefaultUnicodeChar932);
            i += 2;
        } else {
            out.push_back(kDefaultUnicodeChar932);
            ++i;
        }
    }
}

void Encode932(std::wstring_view in, std::string& out, char defaultChar, bool& usedDefault,
               Cp932Converters& cv) {
    out.reserve(in.size() * 2);
    for (wchar_t c : in) {
        int single = EncodeSingle932(c);
        if (single >= 0) {
            out.push_back(static_cast<char>(single));
            continue;
        }
        char bytes[2];
        std::size_t n = (c >= 0 && c <= 0xFFFF) ? cv.EncodeChar(c, bytes) : 0;
        if (n == 0) {
            out.push_back(defaultChar);
            usedDefault = true;
        } else {
            out.append(bytes, n);
        }
    }
}

bool IsScalarValue(std::uint32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

enum class Codec { Cp932, Utf8, Unknown };

Codec CodecOf(UINT codePage) {
    if (codePage == CP_ACP || codePage == 932) return Codec::Cp932;
    if (codePage == CP_UTF8) return Codec::Utf8;
    return Codec::Unknown;
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies a converted text out under the size rules the two functions share.
template <class Char>
int Deliver(const std::basic_string<Char>& text, Char* out, int outSize) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return Fail(ERROR_INVALID_PARAMETER);
    const int size = static_cast<int>(text.size());
    if (outSize == 0) return size;
    if (size > outSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::copy(text.begin(), text.end(), out);
    return size;
}

// The input as a view; a length of -1 takes the text up to and including its terminator.
template <class Char>
std::basic_string_view<Char> InputOf(const Char* text, int length) {
    return {text, length == -1 ? std::char_traits<Char>::length(text) + 1 : static_cast<std::size_t>(length)};
}

bool BadLengths(const void* in, int inLength, const void* out, int outSize) {
    return in == nullptr || inLength == 0 || inLength < -1 || outSize < 0 || (out == nullptr && outSize != 0);
}

}  // namespace

UINT GetACP() {
    return 932;
}

BOOL IsDBCSLeadByte(BYTE testChar) {
    return (testChar >= 0x81 && testChar <= 0x9F) || (testChar >= 0xE0 && testChar <= 0xFC);
}

int MultiByteToWideChar(UINT codePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
    const Codec codec = CodecOf(codePage);
    if (codec == Codec::Unknown || BadLengths(lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar))
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags != MB_FLAGS_NONE) return Fail(ERROR_INVALID_FLAGS);
    const std::string_view in = InputOf(lpMultiByteStr, cbMultiByte);

    std::wstring wide;
    if (codec == Codec::Utf8) {
        wide = platform::Utf8ToWide(in);
    } else {
        Cp932Converters& cv = Converters();
        if (!cv.Valid()) return Fail(ERROR_INVALID_PARAMETER);
        Decode932(in, wide, cv);
    }
    return Deliver(wide, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
    const Codec codec = CodecOf(codePage);
    if (codec == Codec::Unknown || BadLengths(lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte))
        return Fail(ERROR_INVALID_PARAMETER);
    if (codec == Codec::Utf8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags != MB_FLAGS_NONE) return Fail(ERROR_INVALID_FLAGS);
    const std::wstring_view in = InputOf(lpWideCharStr, cchWideChar);

    std::string narrow;
    if (codec == Codec::Utf8) {
        narrow = platform::WideToUtf8(in);
    } else {
        Cp932Converters& cv = Converters();
        if (!cv.Valid()) return Fail(ERROR_INVALID_PARAMETER);
        bool usedDefault = false;
        Encode932(in, narrow, lpDefaultChar != nullptr ? *lpDefaultChar : '?', usedDefault, cv);
        if (lpUsedDefaultChar != nullptr) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return Deliver(narrow, lpMultiByteStr, cbMultiByte);
}

namespace platform {

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Continuation count and the allowed range of the first continuation byte, which rules out
        // overlong forms, surrogates and code points above U+10FFFF.
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        std::uint32_t c = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
            c = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            c = b0 & 0x0F;
            if (b0 == 0xE0) lo = 0xA0;
            if (b0 == 0xED) hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            c = b0 & 0x07;
            if (b0 == 0xF0) lo = 0x90;
            if (b0 == 0xF4) hi = 0x8F;
        } else {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        int k = 1;
        for (; k <= need; ++k) {
            if (i + k >= n) break;
            const auto b = static_cast<unsigned char>(text[i + k]);
            if (b < lo || b > hi) break;
            c = (c << 6) | (b & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        if (k <= need) {
            out.push_back(kReplacementChar);
            i += k;
        } else {
            out.push_back(static_cast<wchar_t>(c));
            i += need + 1;
        }
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t w : text) {
        std::uint32_t c = static_cast<std::uint32_t>(w);
        if (!IsScalarValue(c)) c = kReplacementChar;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace platform
