/*
 * Splits a text .x file into a tree of Nodes. ParseTree checks the 16-byte header, then a Lexer
 * turns the bytes after it into tokens and a Parser builds one Node per data object. Each Node
 * holds its numbers and strings in file order as values, and its nested objects and "{ name }"
 * references as children. Template declarations are skipped as raw bytes and GUIDs are dropped.
 * Errors travel inside as a thrown SyntaxError and leave ParseTree as a ReadError carrying the
 * line of the token that failed; the Lexer counts that line by newlines, including those inside
 * strings and skipped bodies.
 */
#include "platform/d3dx9/XFileTree.h"

#include <charconv>
#include <cstring>

#include "platform/d3dx9/XFile.h"

namespace d3dx9::xfile {
namespace {

struct SyntaxError {
    int line;
    std::string message;
};

enum class Token { End, Name, Number, String, Open, Close, Guid };

// Lead-byte ranges of code page 932 double-byte characters, the encoding XFile.h gives for names
// and strings.
bool IsLeadByte(std::uint8_t c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes 0x80 and above count as name bytes so that code page 932 names read as single names. Next
// tests for numbers first, so a token that begins with a digit, '-' or '.' is a number.
bool IsNameByte(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c >= 0x80;
}

bool IsNumberByte(std::uint8_t c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

class Lexer {
public:
    Lexer(const std::uint8_t* bytes, std::size_t size) : p(bytes), end(bytes + size) {}

    int Line() const { return line; }
    // The next token; its text (name, string) is in `text`, a number in `number`.
    Token Next() {
        SkipSpace();
        tokenLine = line;
        if (p == end) return Token::End;
        const std::uint8_t c = *p;
        if (c == '{') return ++p, Token::Open;
        if (c == '}') return ++p, Token::Close;
        if (c == '<') {
            // Everything up to the next '>' is taken as the GUID without being checked.
            const void* close = std::memchr(p, '>', static_cast<std::size_t>(end - p));
            if (close == nullptr) Fail("unterminated GUID");
            p = static_cast<const std::uint8_t*>(close) + 1;
            return Token::Guid;
        }
        if (c == '"') {
            const std::uint8_t* start = ++p;
            // Kept byte for byte: no escapes, so a double-byte character's 0x5C trail stays itself.
            while (p != end && *p != '"') {
                if (*p == '\n') ++line;
                ++p;
            }
            if (p == end) Fail("unterminated string");
            text.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
            ++p;
            return Token::String;
        }
        // The whole run of number bytes must parse as one value. '+' is dropped because from_chars
        // does not take a leading plus. For example, "1.5e-3" parses, while "1-2" fails.
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            const std::uint8_t* start = p;
            while (p != end && IsNumberByte(*p)) ++p;
            const char* first = reinterpret_cast<const char*>(start);
            const char* last = reinterpret_cast<const char*>(p);
            if (*first == '+') ++first;
            const auto [stop, error] = std::from_chars(first, last, number);
            if (error != std::errc() || stop != last) Fail("bad number");
            return Token::Number;
        }
        if (IsNameByte(c)) {
            const std::uint8_t* start = p;
            while (p != end && IsNameByte(*p)) {
                // The trail byte of a double-byte character belongs to the name whatever it is.
                if (IsLeadByte(*p) && p + 1 != end) ++p;
                ++p;
            }
            text.assign(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
            return Token::Name;
        }
        Fail("unexpected character");
    }

    // Reports the line where the current token began, not the line the lexer has reached.
    [[noreturn]] void Fail(const std::string& message) const { throw SyntaxError{tokenLine, message}; }

    // Skips raw bytes up to the brace that closes one already read (template bodies hold syntax
    // of their own: "[...]", "array", restrictions).
    void SkipBody() {
        // Starts at depth 1 for the brace already read. The loop's ++p also steps past the final
        // closing brace.
        for (int depth = 1; depth > 0; ++p) {
            if (p == end) Fail("unterminated template");
            if (*p == '\n') ++line;
            if (*p == '{' && ++depth > kMaxDepth) Fail("nested too deeply");
            if (*p == '}') --depth;
        }
    }

    std::string text;
    double number = 0;
    int tokenLine = 1;

private:
    void SkipSpace() {
        while (p != end) {
            const std::uint8_t c = *p;
            if (c == '\n') {
                ++line;
                ++p;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == 0x1A) {
                ++p;
            } else if (c == '#' || (c == '/' && p + 1 != end && p[1] == '/')) {
                while (p != end && *p != '\n') ++p;
            } else {
                return;
            }
        }
    }

    const std::uint8_t* p;
    const std::uint8_t* end;
    int line = 1;
};

class Parser {
public:
    explicit Parser(Lexer& lexer) : lexer(lexer) {}

    // At top level, a template is skipped and any other name starts an object at depth 1.
    void File(std::vector<Node>* roots) {
        for (;;) {
            const Token token = lexer.Next();
            if (token == Token::End) return;
            if (token != Token::Name) lexer.Fail("expected a data object");
            if (lexer.text == "template") {
                SkipTemplate();
                continue;
            }
            roots->emplace_back();
            Object(&roots->back(), 1);
        }
    }

private:
    void SkipTemplate() {
        if (lexer.Next() != Token::Name) lexer.Fail("expected a template name");
        if (lexer.Next() != Token::Open) lexer.Fail("expected '{'");
        lexer.SkipBody();
    }

    // The object's type name has just been read.
    void Object(Node* node, int depth) {
        // Checked before anything is read, so deep nesting stops at kMaxDepth + 1 levels.
        if (depth > kMaxDepth) lexer.Fail("nested too deeply");
        node->type = lexer.text;
        node->line = lexer.tokenLine;
        Token token = lexer.Next();
        if (token == Token::Name) {
            node->name = lexer.text;
            token = lexer.Next();
        }
        if (token != Token::Open) lexer.Fail("expected '{' after " + node->type);
        for (;;) {
            token = lexer.Next();
            switch (token) {
                case Token::End:
                    lexer.Fail("unterminated " + node->type);
                case Token::Close:
                    return;
                // A GUID inside an object is dropped.
                case Token::Guid:
                    break;
                case Token::Number:
                    node->values.push_back({lexer.number, -1, lexer.tokenLine});
                    break;
                case Token::String:
                    // A string value records its index in node.strings, where the text itself is
                    // stored.
                    node->values.push_back({0, static_cast<int>(node->strings.size()), lexer.tokenLine});
                    node->strings.push_back(lexer.text);
                    break;
                case Token::Name:
                    node->children.emplace_back();
                    Object(&node->children.back(), depth + 1);
                    break;
                // A '{' inside an object opens a reference such as "{ name }".
                case Token::Open:
                    node->children.emplace_back();
                    Reference(&node->children.back());
                    break;
            }
        }
    }

    // Accepts "{ name }", "{ name <guid> }", "{ <guid> }" and "{}"; an empty reference has an
    // empty name.
    void Reference(Node* node) {
        node->reference = true;
        node->line = lexer.tokenLine;
        Token token = lexer.Next();
        if (token == Token::Name) {
            node->name = lexer.text;
            token = lexer.Next();
        }
        if (token == Token::Guid) token = lexer.Next();
        if (token != Token::Close) lexer.Fail("malformed reference");
    }

    Lexer& lexer;
};

}  // namespace

bool ParseTree(const std::uint8_t* bytes, std::size_t size, std::vector<Node>* roots, ReadError* error) {
    roots->clear();
    // Header layout: "xof ", four version bytes that are not checked, the format ("txt "), then
    // the float size ("0032" or "0064").
    if (bytes == nullptr || size < 16 || std::memcmp(bytes, "xof ", 4) != 0) {
        *error = {1, "not a .x file"};
        return false;
    }
    const std::string format(reinterpret_cast<const char*>(bytes) + 8, 4);
    const std::string floatSize(reinterpret_cast<const char*>(bytes) + 12, 4);
    if (format != "txt ") {
        *error = {1, "only text .x files are read (this one is \"" + format + "\")"};
        return false;
    }
    if (floatSize != "0032" && floatSize != "0064") {
        *error = {1, "bad float size"};
        return false;
    }
    Lexer lexer(bytes + 16, size - 16);
    try {
        Parser(lexer).File(roots);
    } catch (const SyntaxError& e) {
        *error = {e.line, e.message};
        return false;
    }
    return true;
}

}  // namespace d3dx9::xfile
