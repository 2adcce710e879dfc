/*
 * Tokenizes by moving a byte index over the caller's text. Next skips white space and then decides
 * by the first byte: a byte from the punctuation set, a quoted string, a number or a symbol. The
 * Read methods leave the index just past the token and store its kind, text and value. The Get
 * methods check that kind before answering.
 */
#include "framework/Lexer.h"

#include "framework/CharClass.h"
#include "framework/DecimalText.h"
#include "framework/ScriptMessages.h"

namespace gmlib {

namespace {

using ascii::IsDigit;
using ascii::IsLetter;

bool IsSpace(int c) {
    return c == ' ' || c == '\r' || c == '\t' || c == '\n';
}

}  // namespace

CLexer::CLexer(const char* text, const std::string& set) {
    Init(text, set, 0);
}

void CLexer::Init(const char* newText, const std::string& newSet, unsigned start) {
    text = newText;
    set = newSet;
    position = start;
    kind = 0;
    intValue = 0;
    floatValue = 0.0f;
    token.clear();
    ended = false;
}

int CLexer::GetChar() {
    // The cast makes bytes of 0x80 and above negative, while the terminator still comes back as 0.
    return static_cast<signed char>(text[position++]);
}

int CLexer::PeekNonSpace() {
    int c;
    do {
        c = GetChar();
    } while (IsSpace(c));
    // Stepping back one leaves the non-space byte to be read again by the caller's next GetChar.
    --position;
    return c;
}

int CLexer::Next() {
    if (ended) return kind = 0;
    PeekNonSpace();
    const int c = GetChar();
    if (c == 0) {
        ended = true;
        return kind = 0;
    }
    // Punctuation is tested first so that the set can take characters from the other classes.
    if (set.find(static_cast<char>(c)) != std::string::npos) return kind = c & 0xFF;
    if (c == '"') {
        ReadString();
        return kind;
    }
    // Steps back so that ReadNumber and ReadSymbol read the first byte again.
    --position;
    // A '-' starts a number unless the punctuation set already claimed it above.
    if (c == '-' || IsDigit(c)) {
        ReadNumber();
    } else if (IsLetter(c) || c == '_') {
        ReadSymbol();
    } else {
        throw static_cast<const char*>(messages::kUnknownSymbol);
    }
    return kind;
}

void CLexer::ReadNumber() {
    // The first byte is stored as it is, then digits and dots follow. Any dot makes the token
    // real: "12.5" is real, "-3" is an integer, and "1.2.3" stays one token for DecimalToFloat to
    // convert.
    token.assign(1, static_cast<char>(GetChar()));
    bool real = false;
    for (;;) {
        const int c = GetChar();
        if (!IsDigit(c) && c != '.') break;
        real |= c == '.';
        token += static_cast<char>(c);
    }
    --position;
    if (real) {
        kind = kReal;
        floatValue = DecimalToFloat(token);
    } else {
        kind = kInteger;
        intValue = DecimalToInt(token);
        // An integer also fills floatValue, which is why GetFloat accepts integer tokens.
        floatValue = static_cast<float>(intValue);
    }
}

void CLexer::ReadSymbol() {
    kind = kSymbol;
    token.clear();
    for (;;) {
        const int c = GetChar();
        if (!IsLetter(c) && !IsDigit(c) && c != '_') break;
        token += static_cast<char>(c);
    }
    --position;
}

void CLexer::ReadString() {
    kind = kString;
    token.clear();
    for (;;) {
        int c = GetChar();
        // The closing quote ends the token and is not stored. A backslash passes the next byte to
        // ascii::Unescape, and a negative answer there means a bad escape.
        if (c == '"') return;
        if (c == 0) throw static_cast<const char*>(messages::kUnterminatedString);
        if (c == '\\') {
            c = ascii::Unescape(GetChar(), true);
            if (c < 0) throw static_cast<const char*>(messages::kBadEscape);
        }
        token += static_cast<char>(c);
    }
}

int CLexer::Expect(int expected) {
    const int got = Next();
    // Example: Expect(kReal) on "3" answers kReal, and GetFloat then gives 3.0 because ReadNumber
    // set floatValue.
    if (expected == kReal && (got == kInteger || got == kReal)) return kReal;
    if (got != expected) throw static_cast<const char*>(messages::kUnexpectedToken);
    return got;
}

bool CLexer::SkipUntil(const std::string& stops) {
    if (ended) return false;
    // The scan stops on the stop byte itself, so the next Next reads that byte as a token. kind is
    // left as it was.
    for (;; ++position) {
        const char c = text[position];
        if (c == 0) return false;
        if (stops.find(c) != std::string::npos) return true;
    }
}

int CLexer::GetInt() {
    if (kind != kInteger) throw static_cast<const char*>(messages::kNotAnInteger);
    return intValue;
}

float CLexer::GetFloat() {
    if (kind != kReal && kind != kInteger) throw static_cast<const char*>(messages::kNotAReal);
    return floatValue;
}

std::string CLexer::GetString() {
    if (kind != kString) throw static_cast<const char*>(messages::kNotAString);
    return token;
}

std::string CLexer::GetSymbol() {
    if (kind != kSymbol) throw static_cast<const char*>(messages::kNotASymbol);
    return token;
}

}  // namespace gmlib
