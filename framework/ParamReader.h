// Lines and tokens of "param" scripts: the line source with its comment handling, the language's
// own tokenizer (not CLexer), the token codes and the two kinds of script error.
#pragma once

#include <string>
#include <string_view>

namespace gmlib {

namespace Parser {

// An error of the line reader or the parser, tied to a place: `file` is the name as written in the
// #include directive (empty for the text handed to the load), `line` is 1-based.
struct Exception {
    std::string file;
    int line = 0;
    std::string message;
};

// An error of the tokenizer or the expression evaluator: a message without a place in the load's
// error text. For the author's report it still records the line it stood in when known (line 0:
// not yet known; the definition being evaluated fills it in).
struct Error {
    std::string message;
    std::string file = {};
    int line = 0;
};

}  // namespace Parser

// Counts one level of nested blocks, includes or expressions of a load for as long as it lives, so
// that runaway nesting (or an include cycle) ends the load with an error instead of the stack.
class ParamNesting {
public:
    static constexpr int kMax = 256;
    explicit ParamNesting(int& depth) : depth(++depth) {}
    ~ParamNesting() { --depth; }
    ParamNesting(const ParamNesting&) = delete;
    ParamNesting& operator=(const ParamNesting&) = delete;
    bool TooDeep() const { return depth > kMax; }

private:
    int& depth;
};

// Token codes. A single-character token is its own character code.
namespace ParamToken {
inline constexpr int kEnd = -1;
inline constexpr int kInteger = 257;
inline constexpr int kReal = 258;
inline constexpr int kIdentifier = 259;
inline constexpr int kString = 260;
inline constexpr int kStruct = 261;
inline constexpr int kTrue = 262;
inline constexpr int kFalse = 263;
inline constexpr int kEqualEqual = 264;
inline constexpr int kIf = 270;
inline constexpr int kElse = 271;
inline constexpr int kWhile = 272;
inline constexpr int kSuper = 273;
inline constexpr int kParent = 274;
inline constexpr int kGlobal = 275;
inline constexpr int kIntType = 276;
inline constexpr int kStringType = 277;
inline constexpr int kFloatType = 278;
inline constexpr int kDef = 279;
}  // namespace ParamToken

// The token code of a reserved word, or 0 when `word` is none.
int FindParamKeyword(std::string_view word);

// One text being parsed: the root text or one included file. The text is not owned.
struct ParamSource {
    std::string name;
    std::string currentLine;
    int lineNumber = 0;
    unsigned length = 0;
    const char* text = nullptr;
    unsigned position = 0;
    bool inBlockComment = false;

    // Reads the next line into `currentLine` with comments removed; a blank or comment line comes back
    // empty. False when the text is used up. Throws Parser::Exception for a bad comment marker line
    // and for a string left open at the end of the line.
    bool ReadLine();

    [[noreturn]] void Fail(std::string message) const;
};

// Tokenizer over one line. `file` and `line` say where the line came from; errors of the statements
// built on it (Fail) carry them. Next throws Parser::Error for a byte that begins no token and for a
// bad escape.
struct ParamTokenizer {
    ParamTokenizer(std::string_view text, std::string_view file, int line);

    // Reads the next token into `kind` and its value; false at the end of the line (kind -1).
    bool Next();

    [[noreturn]] void Fail(std::string message) const;

    int kind = ParamToken::kEnd;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    std::string symbol;
    std::string_view text;
    unsigned position = 0;
    std::string_view file;
    int line = 0;

private:
    void ReadNumber();
    void ReadString();
};

}  // namespace gmlib
