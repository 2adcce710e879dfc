/*
 * Implements the MSVC secure printf family. Every wrapper passes its buffer, size and count to
 * SecureFormat, which formats into a capped string with FormatMsvc and then copies, truncates or
 * rejects the result. FormatMsvc parses each conversion into a Spec and sends text and characters
 * through FormatText and FormatChar, which convert between widths via the ANSI code page. Numbers
 * go through RebuiltSpec and snprintf while the calling thread uses the C locale. Arguments are
 * taken one by one, in format order, from a single copied va_list.
 */
#include "platform/win32/SecureCrt.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/win32/CodePage.h"

// The formatter walks the format itself and hands each numeric conversion, rebuilt in glibc's
// spelling, to snprintf; text conversions are done here so that %s/%S mean what they mean on
// Windows and cross-width text goes through code page 932 instead of the process locale.

namespace {

// W is the "w" prefix: the text and character conversions take it as wide, and the integer
// conversions reject it, which fails the whole format.
enum class Length { None, Hh, H, L, Ll, BigL, J, Z, T, W };

// The text grows to at most `cap` + 1 characters: enough to tell that it did not fit, while a
// huge width or precision cannot make it allocate without bound.
template <class Char>
class Output {
public:
    // Holds a reference, so the string must outlive the Output; cap is the longest result the
    // caller can accept.
    Output(std::basic_string<Char>& text, std::size_t cap) : text(text), cap(cap) {}

    // Characters still allowed: with cap 3 and a text of 2 there are 2 left, and once the text
    // reaches 4 there are none.
    std::size_t Room() const { return cap + 1 - std::min(text.size(), cap + 1); }
    void Append(const Char* chars, std::size_t n) { text.append(chars, std::min(n, Room())); }
    void Fill(Char c, std::size_t n) { text.append(std::min(n, Room()), c); }
    // Each byte becomes one character without conversion, which holds for the ASCII that the
    // numeric conversions produce in the C locale.
    void AppendNarrow(const std::string& ascii) {
        const std::size_t n = std::min(ascii.size(), Room());
        for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<Char>(ascii[i]));
    }

private:
    std::basic_string<Char>& text;
    std::size_t cap;
};

// Numbers are formatted in the "C" locale whatever the process uses.
class CLocaleScope {
public:
    // Only the calling thread's locale changes, so other threads keep theirs; the destructor puts
    // back the one active before.
    CLocaleScope() : previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        // Created once on first use and kept for the rest of the process.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        return c;
    }
    locale_t previous;
};

struct Spec {
    std::string flags;
    // -1 means no width or precision was given; when one is set, ClampField has bounded it.
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    // Stored as a narrow char; FormatMsvc rejects any conversion character above 0x7F before
    // narrowing it.
    char conversion = 0;

    bool Has(char flag) const { return flags.find(flag) != std::string::npos; }
};

// Text converted between the two widths through the ANSI code page. A precision bounds what is
// read from the argument (it need not be terminated then) and what is produced.
std::string WideToAnsi(const wchar_t* s, int precision) {
    // wcsnlen stops at the precision, so an unterminated argument is read no further than that.
    std::size_t n = precision < 0 ? std::wcslen(s) : wcsnlen(s, static_cast<std::size_t>(precision));
    if (n == 0) return {};
    // The first call only measures; the second fills a string of that size.
    int size = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(n), out.data(), size, nullptr, nullptr);
    // Here the precision counts bytes of the result: with precision 3 and two double-byte
    // characters, the loop keeps 2 bytes, because the second pair would end at 4.
    if (precision >= 0 && out.size() > static_cast<std::size_t>(precision)) {
        // Cut at a character boundary.
        std::size_t keep = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(precision);) {
            std::size_t step = IsDBCSLeadByte(static_cast<BYTE>(out[i])) ? 2 : 1;
            if (i + step > static_cast<std::size_t>(precision)) break;
            i += step;
            keep = i;
        }
        out.resize(keep);
    }
    return out;
}

std::wstring AnsiToWide(const char* s, int precision) {
    std::size_t n = 0;
    if (precision < 0) {
        n = std::strlen(s);
    } else {
        // Here the precision counts characters: a lead byte takes its trail byte too, unless the
        // trail is the terminator, so precision 2 over a double-byte character followed by "A"
        // reads 3 bytes.
        for (int chars = 0; chars < precision && s[n] != '\0'; ++chars)
            n += (IsDBCSLeadByte(static_cast<BYTE>(s[n])) && s[n + 1] != '\0') ? 2 : 1;
    }
    if (n == 0) return {};
    int size = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), out.data(), size);
    // The decoded text is bounded again, so at most precision wide characters are produced.
    if (precision >= 0 && out.size() > static_cast<std::size_t>(precision))
        out.resize(static_cast<std::size_t>(precision));
    return out;
}

template <class Char>
void AppendPadded(Output<Char>& out, const Spec& spec, const Char* text, std::size_t n) {
    // A width of -1 (none) or 0 gives no padding; a width of 5 over 3 characters gives 2 fill
    // characters.
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    const std::size_t pad = width > n ? width - n : 0;
    const bool left = spec.Has('-');
    // The "0" flag pads text with zeros as well; "-" wins over it and pads on the right with
    // blanks.
    if (!left) out.Fill(spec.Has('0') ? Char('0') : Char(' '), pad);
    out.Append(text, n);
    if (left) out.Fill(Char(' '), pad);
}

// A string argument: `wideArg` says which width the argument has.
template <class Char>
void FormatText(Output<Char>& out, const Spec& spec, bool wideArg, va_list& args) {
    if (wideArg) {
        const wchar_t* s = va_arg(args, const wchar_t*);
        // A null pointer prints as "(null)" in either width, still bounded by precision and padded
        // to width.
        if (s == nullptr) s = L"(null)";
        if constexpr (sizeof(Char) == sizeof(char)) {
            std::string text = WideToAnsi(s, spec.precision);
            AppendPadded(out, spec, text.data(), text.size());
        } else {
            std::size_t n = spec.precision < 0 ? std::wcslen(s) : wcsnlen(s, spec.precision);
            AppendPadded(out, spec, s, n);
        }
    } else {
        const char* s = va_arg(args, const char*);
        if (s == nullptr) s = "(null)";
        if constexpr (sizeof(Char) == sizeof(char)) {
            std::size_t n = spec.precision < 0 ? std::strlen(s) : strnlen(s, spec.precision);
            AppendPadded(out, spec, s, n);
        } else {
            std::wstring text = AnsiToWide(s, spec.precision);
            AppendPadded(out, spec, text.data(), text.size());
        }
    }
}

template <class Char>
void FormatChar(Output<Char>& out, const Spec& spec, bool wideArg, va_list& args) {
    std::basic_string<Char> text;
    if (wideArg) {
        const wchar_t c = static_cast<wchar_t>(va_arg(args, wint_t));
        if constexpr (sizeof(Char) == sizeof(char)) {
            const wchar_t s[2] = {c, L'\0'};
            // WideToAnsi returns nothing for an empty string, so a zero character is put in
            // directly to still emit one character.
            text = c == L'\0' ? std::string(1, '\0') : WideToAnsi(s, -1);
        } else {
            text.assign(1, c);
        }
    } else {
        const char c = static_cast<char>(va_arg(args, int));
        if constexpr (sizeof(Char) == sizeof(char)) {
            text.assign(1, c);
        } else {
            const char s[2] = {c, '\0'};
            // Same as the wide case: a zero byte still produces one zero character instead of
            // nothing.
            text = c == '\0' ? std::wstring(1, L'\0') : AnsiToWide(s, -1);
        }
    }
    Spec padding = spec;
    // Precision has no meaning for a single character; only the width applies.
    padding.precision = -1;
    AppendPadded(out, padding, text.data(), text.size());
}

// Example: flags "-", width 5, precision 2, length "ll" and conversion "d" give "%-5.2lld".
std::string RebuiltSpec(const Spec& spec, const char* length) {
    std::string s(1, '%');
    s.append(spec.flags);
    if (spec.width >= 0) s.append(std::to_string(spec.width));
    if (spec.precision >= 0) s.append(1, '.').append(std::to_string(spec.precision));
    s.append(length);
    s += spec.conversion;
    return s;
}

template <class T>
std::string SnprintfOne(const std::string& format, T value) {
    // A count of 0, or a negative error result, gives empty text; otherwise the second call writes
    // exactly n characters, and the size it is given includes snprintf's terminator.
    int n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), value);
    return text;
}

std::string FormatInteger(const Spec& spec, va_list& args) {
    // Every length is widened to long long and formatted with "ll", so snprintf always receives
    // the type it expects; s is the signed view and u the unsigned one. Example: %hu with -1 gives
    // s = -1 and u = 65535.
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    long long s = 0;
    unsigned long long u = 0;
    switch (spec.length) {
        case Length::Hh:
            s = static_cast<signed char>(va_arg(args, int));
            u = static_cast<unsigned char>(s);
            break;
        case Length::H:
            s = static_cast<short>(va_arg(args, int));
            u = static_cast<unsigned short>(s);
            break;
        case Length::None:
        case Length::L:  // long is 32 bits on Windows
            s = va_arg(args, int);
            u = static_cast<unsigned int>(s);
            break;
        case Length::Ll:
        case Length::BigL:
        case Length::J:
        case Length::Z:
        case Length::T:
            s = va_arg(args, long long);
            u = static_cast<unsigned long long>(s);
            break;
        // Never reached with W, because FormatMsvc rejects W for integer conversions before
        // calling this.
        case Length::W:
            break;
    }
    const std::string format = RebuiltSpec(spec, "ll");
    return isSigned ? SnprintfOne(format, s) : SnprintfOne(format, u);
}

std::string FormatFloat(const Spec& spec, va_list& args) {
    // Any other length, such as "l", is dropped, so %lf reads a double and prints as %f.
    if (spec.length == Length::BigL) return SnprintfOne(RebuiltSpec(spec, "L"), va_arg(args, long double));
    return SnprintfOne(RebuiltSpec(spec, ""), va_arg(args, double));
}

// Width and precision beyond what can fit are cut to just past the cap: the result overflows
// either way, and snprintf is not asked for gigabytes.
int ClampField(long long value, std::size_t cap) {
    // Example: with cap 10, a width of 1000 becomes 11; the 1 << 30 bound keeps the result within
    // int even when cap is huge.
    return static_cast<int>(
        std::min<long long>(value, static_cast<long long>(std::min<std::size_t>(cap + 1, 1 << 30))));
}

template <class Char>
bool IsDigit(Char c) {
    return c >= Char('0') && c <= Char('9');
}

template <class Char>
long long ParseNumber(const Char*& f) {
    long long n = 0;
    // Saturates at INT32_MAX, so a long run of digits cannot overflow.
    for (; IsDigit(*f); ++f) n = std::min<long long>(n * 10 + (*f - Char('0')), INT32_MAX);
    return n;
}

template <class Char>
Length ParseLength(const Char*& f) {
    switch (*f) {
        case Char('h'):
            // Each case moves f past the prefix it consumed and leaves the conversion character
            // for the caller.
            return *++f == Char('h') ? (++f, Length::Hh) : Length::H;
        case Char('l'):
            return *++f == Char('l') ? (++f, Length::Ll) : Length::L;
        case Char('L'):
            return ++f, Length::BigL;
        case Char('j'):
            return ++f, Length::J;
        case Char('z'):
            return ++f, Length::Z;
        case Char('t'):
            return ++f, Length::T;
        case Char('w'):
            return ++f, Length::W;
        case Char('I'):
            if (f[1] == Char('6') && f[2] == Char('4')) return f += 3, Length::Ll;
            if (f[1] == Char('3') && f[2] == Char('2')) return f += 3, Length::None;
            return ++f, Length::Z;
        default:
            return Length::None;
    }
}

// Appends the formatted text (at most `cap` + 1 characters) to `text`; false for a bad format.
template <class Char>
bool FormatMsvc(std::basic_string<Char>& text, std::size_t cap, const Char* f, va_list argsIn) {
    constexpr bool kWideFormat = sizeof(Char) != sizeof(char);
    Output<Char> out(text, cap);
    // Active for the whole call, so every snprintf below uses the C locale's decimal point.
    CLocaleScope cLocale;
    va_list args;
    // Every conversion below reads from this one copy through a reference, so arguments are taken
    // strictly in format order.
    va_copy(args, argsIn);
    bool ok = true;
    while (ok && *f != Char('\0')) {
        if (*f != Char('%')) {
            const Char* start = f;
            while (*f != Char('\0') && *f != Char('%')) ++f;
            out.Append(start, static_cast<std::size_t>(f - start));
            continue;
        }
        ++f;
        // %% emits one percent sign and takes no argument.
        if (*f == Char('%')) {
            const Char percent = Char('%');
            out.Append(&percent, 1);
            ++f;
            continue;
        }
        Spec spec;
        // A repeated flag is stored once, so "%--5d" is rebuilt as "%-5d".
        for (; *f == Char('-') || *f == Char('+') || *f == Char(' ') || *f == Char('#') || *f == Char('0');
             ++f)
            if (!spec.Has(static_cast<char>(*f))) spec.flags.push_back(static_cast<char>(*f));
        if (*f == Char('*')) {
            long long w = va_arg(args, int);
            // A negative "*" width means left-justify with its magnitude: -6 becomes the "-" flag
            // and a width of 6.
            if (w < 0) {
                spec.flags.push_back('-');
                w = -w;
            }
            spec.width = ClampField(w, cap);
            ++f;
        } else if (IsDigit(*f)) {
            spec.width = ClampField(ParseNumber(f), cap);
        }
        if (*f == Char('.')) {
            ++f;
            long long p = 0;
            if (*f == Char('*')) {
                p = va_arg(args, int);
                ++f;
            } else {
                p = ParseNumber(f);
            }
            // A negative precision from "*" counts as none, -1.
            spec.precision = p < 0 ? -1 : ClampField(p, cap);
        }
        spec.length = ParseLength(f);
        const Char conversion = *f;
        // A format that ends right after "%" or its prefixes, or that uses a non-ASCII conversion
        // character, ends the loop as a bad format.
        if (conversion == Char('\0') || static_cast<unsigned long>(conversion) > 0x7F) {
            ok = false;
            break;
        }
        spec.conversion = static_cast<char>(conversion);
        ++f;

        // h marks a text argument as narrow; l or w marks it as wide.
        const bool narrowMarked = spec.length == Length::H;
        const bool wideMarked = spec.length == Length::L || spec.length == Length::W;
        switch (spec.conversion) {
            case 's':
            case 'c': {
                // In a narrow format, %s and %c take narrow arguments unless marked wide; in a
                // wide format, they take wide ones unless marked narrow.
                const bool wideArg = kWideFormat ? !narrowMarked : wideMarked;
                if (spec.conversion == 's')
                    FormatText(out, spec, wideArg, args);
                else
                    FormatChar(out, spec, wideArg, args);
                break;
            }
            case 'S':
            case 'C': {
                // %S and %C take the width opposite to %s and %c, and the same markers override
                // it.
                const bool wideArg = kWideFormat ? wideMarked : !narrowMarked;
                if (spec.conversion == 'S')
                    FormatText(out, spec, wideArg, args);
                else
                    FormatChar(out, spec, wideArg, args);
                break;
            }
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                // This break only leaves the switch; ok being false then ends the loop, so no
                // later argument is read.
                if (spec.length == Length::W) {
                    ok = false;
                    break;
                }
                out.AppendNarrow(FormatInteger(spec, args));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                out.AppendNarrow(FormatFloat(spec, args));
                break;
            case 'p': {
                // Room for sixteen uppercase hex digits and a terminator; the pointer is widened
                // to 64 bits first, so the text always has 16 digits.
                char digits[17];
                std::snprintf(
                    digits, sizeof digits, "%016llX",
                    static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(args, void*))));
                std::basic_string<Char> text(digits, digits + 16);
                Spec padding = spec;
                // The "0" flag is removed, so the pointer text is padded only with blanks.
                padding.flags.erase(std::remove(padding.flags.begin(), padding.flags.end(), '0'),
                                    padding.flags.end());
                AppendPadded(out, padding, text.data(), text.size());
                break;
            }
            default:
                // Rejecting here also stops the loop before any later argument is read.
                ok = false;
                break;  // %n, %a and anything unknown
        }
    }
    va_end(args);
    return ok;
}

// The shared body of every secure form; `count` >= `size` means "no truncation".
template <class Char>
int SecureFormat(Char* buffer, std::size_t size, std::size_t count, const Char* format, va_list args) {
    // With a null buffer, a zero size or a null format, the buffer is emptied when possible, errno
    // becomes EINVAL and -1 is returned.
    if (buffer == nullptr || size == 0 || format == nullptr) {
        if (buffer != nullptr && size != 0) buffer[0] = Char('\0');
        errno = EINVAL;
        return -1;
    }
    // Example: size 8 and count 3 truncate to 3 characters; count 8 or more without _TRUNCATE
    // allows 7 characters and fails with ERANGE when the text is longer.
    const bool truncate = count == _TRUNCATE || count < size;
    const std::size_t limit = count == _TRUNCATE ? size - 1 : std::min(count, size - 1);
    std::basic_string<Char> text;
    // A bad format empties the buffer, even if part of the text had already been formatted.
    if (!FormatMsvc(text, limit, format, args)) {
        buffer[0] = Char('\0');
        errno = EINVAL;
        return -1;
    }
    // Output stops at limit + 1 characters, so a longer text here only signals that it overflowed.
    if (text.size() <= limit) {
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = Char('\0');
        return static_cast<int>(text.size());
    }
    if (!truncate) {
        buffer[0] = Char('\0');
        errno = ERANGE;
        return -1;
    }
    // Truncated output is still terminated but reports -1.
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(limit), buffer);
    buffer[limit] = Char('\0');
    return -1;
}

}  // namespace

int sprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Passing the size as the count makes an overflow an error rather than a truncation.
    int result = SecureFormat(buffer, sizeOfBuffer, sizeOfBuffer, format, args);
    va_end(args);
    return result;
}

int vsprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, va_list args) {
    return SecureFormat(buffer, sizeOfBuffer, sizeOfBuffer, format, args);
}

int swprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = SecureFormat(buffer, sizeOfBuffer, sizeOfBuffer, format, args);
    va_end(args);
    return result;
}

int vswprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, const wchar_t* format, va_list args) {
    return SecureFormat(buffer, sizeOfBuffer, sizeOfBuffer, format, args);
}

int _snprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The caller's count decides between truncation and error, as SecureFormat describes.
    int result = SecureFormat(buffer, sizeOfBuffer, count, format, args);
    va_end(args);
    return result;
}

int _vsnprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format,
                 va_list args) {
    return SecureFormat(buffer, sizeOfBuffer, count, format, args);
}

int _snwprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, std::size_t count, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = SecureFormat(buffer, sizeOfBuffer, count, format, args);
    va_end(args);
    return result;
}

int _vsnwprintf_s(wchar_t* buffer, std::size_t sizeOfBuffer, std::size_t count, const wchar_t* format,
                  va_list args) {
    return SecureFormat(buffer, sizeOfBuffer, count, format, args);
}
