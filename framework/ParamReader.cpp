/*
 * Turns script text into lines and then into tokens. ParamSource::ReadLine walks a raw buffer one
 * line at a time and tracks block comments across calls through inBlockComment. It hands back each
 * line with `//` comments cut off and string literals checked for closure. A ParamTokenizer then
 * scans one such line, setting `kind` and the matching value field on each Next call.
 * FindParamKeyword separates reserved words from identifiers. Layout faults raise
 * Parser::Exception, which carries the source and line number, while faults inside a token raise
 * Parser::Error.
 */
#include "framework/ParamReader.h"

#include <cstdint>
#include <utility>

#include "framework/CharClass.h"
#include "framework/DecimalText.h"
#include "framework/ScriptMessages.h"

namespace gmlib {

namespace {

using ascii::IsDigit;
using ascii::IsHexDigit;
using ascii::IsLetter;

bool IsTabsOnly(std::string_view text) {
    return text.find_first_not_of('\t') == std::string_view::npos;
}

struct Keyword {
    std::string_view word;
    int code;
};

// Searched linearly by FindParamKeyword. A word missing from this table tokenizes as kIdentifier,
// so each new reserved word needs an entry here and a code in ParamToken.
constexpr Keyword kKeywords[] = {
    {"struct", ParamToken::kStruct}, {"true", ParamToken::kTrue},         {"false", ParamToken::kFalse},
    {"if", ParamToken::kIf},         {"else", ParamToken::kElse},         {"while", ParamToken::kWhile},
    {"super", ParamToken::kSuper},   {"parent", ParamToken::kParent},     {"global", ParamToken::kGlobal},
    {"int", ParamToken::kIntType},   {"string", ParamToken::kStringType}, {"float", ParamToken::kFloatType},
    {"def", ParamToken::kDef},
};

}  // namespace

int FindParamKeyword(std::string_view word) {
    for (const Keyword& k : kKeywords) {
        if (k.word == word) return k.code;
    }
    return 0;
}

void ParamSource::Fail(std::string message) const {
    throw Parser::Exception{name, lineNumber, std::move(message)};
}

bool ParamSource::ReadLine() {
    // Cleared first, so every early `return true` below (a blank line, a comment line, a line
    // inside a block comment) hands back an empty line.
    currentLine.clear();
    const unsigned start = position;
    unsigned end = start;
    while (end < length && text[end] != '\n' && text[end] != '\0') ++end;
    // An empty final line with no newline also ends the text here. So "a\n" yields one line and
    // then false, without a blank second line.
    if (end == start && (end == length || text[end] == '\0')) {
        // A NUL at the start of a line ends the text: what follows it is not script.
        position = length;
        return false;
    }
    // Steps past the newline when one was found; at the end of the buffer it stays at `length`, so
    // the next call sees end == start == length and returns false.
    position = end < length ? end + 1 : end;
    ++lineNumber;

    std::string_view line(text + start, end - start);
    // Drops the CR of a CRLF ending, so Windows-style files give the same lines as LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (inBlockComment) {
        const std::size_t close = line.find("*/");
        if (close != std::string_view::npos) {
            if (!IsTabsOnly(line.substr(0, close)) || !IsTabsOnly(line.substr(close + 2))) {
                Fail(messages::kTextOnCloseCommentLine);
            }
            inBlockComment = false;
        }
        return true;
    }

    const std::size_t indent = line.find_first_not_of('\t');
    if (indent == std::string_view::npos) return true;
    if (line.substr(indent, 2) == "/*") {
        if (!IsTabsOnly(line.substr(indent + 2))) Fail(messages::kTextOnOpenCommentLine);
        inBlockComment = true;
        return true;
    }

    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // Skips the byte after a backslash, so `\"` does not close the string; the escape
                // itself is decoded later by ReadString.
                if (line[i] == '\\') ++i;
            }
            if (i >= line.size()) Fail(messages::kUnterminatedString);
        } else if (c == '/' && i + 1 < line.size()) {
            // `//` inside a string is never reached here because the string loop above consumed
            // it. Example: `a "x//y" // c` keeps `a "x//y" ` with its trailing space.
            if (line[i + 1] == '/') break;
            if (line[i + 1] == '*') Fail(messages::kTextOnOpenCommentLine);
        }
    }
    currentLine.assign(line.substr(0, i));
    return true;
}

ParamTokenizer::ParamTokenizer(std::string_view text, std::string_view file, int line)
    : text(text), file(file), line(line) {}

void ParamTokenizer::Fail(std::string message) const {
    throw Parser::Exception{std::string(file), line, std::move(message)};
}

bool ParamTokenizer::Next() {
    while (position < text.size() && (text[position] == ' ' || text[position] == '\t' ||
                                      text[position] == '\r' || text[position] == '\n')) {
        ++position;
    }
    // A NUL byte ends the token stream like the end of the view does.
    if (position >= text.size() || text[position] == '\0') {
        kind = ParamToken::kEnd;
        return false;
    }
    const char c = text[position];
    // '%' counts as a token too, or the remainder operator of index expressions could not be written.
    switch (c) {
        case '#':
        case '$':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '.':
        case ':':
        case ';':
        case '@':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
            // The token code is the character itself; all are below 257, so none collides with the
            // ParamToken constants.
            kind = c;
            ++position;
            return true;
        case '=':
            ++position;
            if (position < text.size() && text[position] == '=') {
                ++position;
                kind = ParamToken::kEqualEqual;
            } else {
                kind = '=';
            }
            return true;
        case '"':
            ++position;
            ReadString();
            return true;
        default:
            break;
    }
    if (IsDigit(c)) {
        ReadNumber();
        return true;
    }
    if (IsLetter(c) || c == '_') {
        const std::size_t start = position;
        while (position < text.size() &&
               (IsLetter(text[position]) || IsDigit(text[position]) || text[position] == '_')) {
            ++position;
        }
        symbol.assign(text.substr(start, position - start));
        const int keyword = FindParamKeyword(symbol);
        kind = keyword != 0 ? keyword : ParamToken::kIdentifier;
        return true;
    }
    // Parser::Error rather than Exception, unlike Fail, so it takes the tokenizer-error path
    // described in the header.
    throw Parser::Error{messages::kUnknownSymbol, std::string(file), line};
}

void ParamTokenizer::ReadNumber() {
    auto at = [this](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    auto takeSuffixF = [&] {
        if (at(position) == 'f') ++position;
    };
    const std::size_t start = position;
    // A leading zero never starts a longer decimal: "012" yields the integer 0 here and then 12
    // from the next call.
    if (text[start] == '0') {
        const char second = at(start + 1);
        if (second == 'x' || second == 'b') {
            const std::uint32_t radix = second == 'x' ? 16 : 2;
            std::uint32_t value = 0;
            position = start + 2;
            for (;; ++position) {
                const char d = at(position);
                if (radix == 16 ? !IsHexDigit(d) : (d != '0' && d != '1')) break;
                const std::uint32_t digit =
                    IsDigit(d) ? d - '0' : static_cast<std::uint32_t>((d | 0x20) - 'a' + 10);
                value = value * radix + digit;  // wraps like a 32-bit register
            }
            kind = ParamToken::kInteger;
            // Digits past 32 bits wrap modulo 2^32 before the cast, so "0xFFFFFFFF" becomes -1.
            intValue = static_cast<int>(value);
            return;
        }
        if (second == '.') {
            position = start + 2;
            while (IsDigit(at(position))) ++position;
            kind = ParamToken::kReal;
            floatValue = DecimalToFloat(text.substr(start, position - start));
            takeSuffixF();
            return;
        }
        position = start + 1;
        kind = ParamToken::kInteger;
        intValue = 0;
        return;
    }
    bool real = false;
    while (IsDigit(at(position)) || at(position) == '.') real |= text[position++] == '.';
    const std::string_view digits = text.substr(start, position - start);
    if (real) {
        kind = ParamToken::kReal;
        floatValue = DecimalToFloat(digits);
        takeSuffixF();
    } else {
        kind = ParamToken::kInteger;
        intValue = DecimalToInt(digits);
    }
}

void ParamTokenizer::ReadString() {
    kind = ParamToken::kString;
    stringValue.clear();
    for (;;) {
        if (position >= text.size() || text[position] == '\0')
            throw Parser::Error{messages::kUnterminatedString, std::string(file), line};
        char c = text[position++];
        if (c == '"') return;
        if (c == '\\') {
            // A backslash as the last byte passes '\0' to Unescape; a negative answer means an
            // escape that is not accepted and throws kBadEscape.
            const int escaped = ascii::Unescape(position < text.size() ? text[position++] : '\0', false);
            if (escaped < 0) throw Parser::Error{messages::kBadEscape, std::string(file), line};
            c = static_cast<char>(escaped);
        }
        stringValue += c;
    }
}

}  // namespace gmlib
