// A small tokenizer over a zero-terminated 8-bit text held in memory. The caller picks which single
// characters are punctuation tokens; everything else becomes integers, reals, quoted strings and
// symbols. It works on bytes: no double-byte awareness, no comments, and only space, CR, TAB and LF
// are white space.
//
// Errors are thrown as `const char*` pointing at the message text (Shift-JIS, static storage); the
// lexer catches nothing. After an error GetPos tells where reading stopped.
#pragma once

#include <string>

namespace gmlib {

class ILexer {
public:
    // Token kinds besides 0 (end of text) and the punctuation characters (their own codes).
    static constexpr int kInteger = 256;
    static constexpr int kReal = 257;
    static constexpr int kString = 258;
    static constexpr int kSymbol = 259;

    virtual int GetChar() = 0;
    virtual int PeekNonSpace() = 0;
    virtual void ReadNumber() = 0;
    virtual void ReadSymbol() = 0;
    virtual void ReadString() = 0;
    virtual ~ILexer() = default;
    // `text` is not copied and must outlive the lexer's use.
    virtual void Init(const char* text, const std::string& set, unsigned start) = 0;
    // Reads the next token, which must be of `kind`; kReal also accepts an integer and then answers
    // kReal. Throws on a mismatch.
    virtual int Expect(int kind) = 0;
    // Reads the next token and answers its kind. Once the end (0) is reached it keeps answering 0.
    virtual int Next() = 0;
    // Moves to the next byte that is in `set` (true) or to the end of the text (false).
    virtual bool SkipUntil(const std::string& set) = 0;
    virtual int GetKind() = 0;
    virtual int GetInt() = 0;
    virtual float GetFloat() = 0;
    virtual std::string GetString() = 0;
    virtual std::string GetSymbol() = 0;
    virtual unsigned GetPos() = 0;
};

class CLexer : public ILexer {
public:
    CLexer(const char* text, const std::string& set);

    int GetChar() override;
    int PeekNonSpace() override;
    void ReadNumber() override;
    void ReadSymbol() override;
    void ReadString() override;
    void Init(const char* text, const std::string& set, unsigned start) override;
    int Expect(int kind) override;
    int Next() override;
    bool SkipUntil(const std::string& set) override;
    int GetKind() override { return kind; }
    int GetInt() override;
    float GetFloat() override;
    std::string GetString() override;
    std::string GetSymbol() override;
    unsigned GetPos() override { return position; }

private:
    const char* text = nullptr;
    std::string set;
    unsigned position = 0;
    int kind = 0;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string token;
    // Set once the terminator has been read, so that a further Next cannot run past it.
    bool ended = false;
};

}  // namespace gmlib
