// The expressions of param value lines: numbers (32-bit float), indices (32-bit int, wrapping) and
// strings. Each evaluator starts at the tokenizer's current token and leaves it on the first token
// after the expression. References are resolved in `set`; a referenced value that is still pending
// is evaluated on the spot. Errors are thrown as Parser::Error (message only), except those of
// reference paths, which are Parser::Exception at the tokenizer's line.
#pragma once

#include <cstddef>
#include <string>

namespace gmlib {

class CParam;
struct ParamTokenizer;

class ParamEvaluator {
public:
    static float EvalFloatSum(CParam& set, ParamTokenizer& tokenizer);
    static int EvalIntSum(CParam& set, ParamTokenizer& tokenizer);
    static std::string EvalStringSum(CParam& set, ParamTokenizer& tokenizer);

private:
    static float EvalFloatProduct(CParam& set, ParamTokenizer& tokenizer);
    static float EvalFloatPrimary(CParam& set, ParamTokenizer& tokenizer);
    static int EvalIntProduct(CParam& set, ParamTokenizer& tokenizer);
    static int EvalIntPrimary(CParam& set, ParamTokenizer& tokenizer);
    static std::string EvalStringPrimary(CParam& set, ParamTokenizer& tokenizer);
    static float FloatReference(CParam& set, ParamTokenizer& tokenizer);
    static int IntReference(CParam& set, ParamTokenizer& tokenizer);
    static std::string StringReference(CParam& set, ParamTokenizer& tokenizer);
    static int Count(CParam& set, ParamTokenizer& tokenizer);
    // Reads an optional `[index]` after a reference and checks it against `length`.
    static int Index(CParam& set, ParamTokenizer& tokenizer, std::size_t length);
    // Resolves a reference path; for int and string values a name in `set` or an enclosing set
    // must already be evaluated.
    static CParam* Resolve(CParam& set, ParamTokenizer& tokenizer, std::string& name, bool evaluatedOnly);
};

}  // namespace gmlib
