/*
 * Evaluates the right-hand side of param value lines by recursive descent, in three flavours:
 * 32-bit float, wrapping 32-bit int and string. Each flavour is a sum of products of primaries,
 * and a primary is a literal, a parenthesised sum, `$count(...)` or a reference path with an
 * optional `[index]`. A path goes through CParam::ParseReference to the set that holds the name,
 * and the CParam Lookup functions read the array there, evaluating a pending definition first.
 * Every sum level guards the root's shared nesting counter, which bounds the recursion of one
 * load. Errors leave as Parser::Error without a place, and CParam::ParseLine adds one.
 */
#include "framework/ParamExpression.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "framework/Param.h"
#include "framework/ParamReader.h"
#include "framework/ScriptMessages.h"

namespace gmlib {

namespace {

// The error carries only the message; CParam::ParseLine fills in the file and line of the
// definition being evaluated while the line is still 0.
[[noreturn]] void Raise(std::string message) {
    throw Parser::Error{std::move(message)};
}

// The message is the quoted name followed by the text of kUndefinedName.
[[noreturn]] void RaiseUndefined(const std::string& name) {
    Raise("'" + name + messages::kUndefinedName);
}

// Index arithmetic wraps like 32-bit registers; the unsigned detour keeps it defined.
int Wrap(std::uint32_t value) {
    // Since C++20 the conversion from unsigned is modular, so 0x80000000 becomes INT_MIN.
    return static_cast<int>(value);
}
// INT_MIN negates to itself: 0u - 0x80000000 is 0x80000000, where a plain -value would be
// undefined.
int Negate(int value) {
    return Wrap(0u - static_cast<std::uint32_t>(value));
}

// These are the same four token kinds that CParam::ParseReference accepts as the first step of a
// path.
bool IsReferenceStart(int kind) {
    return kind == ParamToken::kIdentifier || kind == ParamToken::kGlobal || kind == ParamToken::kSuper ||
           kind == ParamToken::kParent;
}

}  // namespace

float ParamEvaluator::EvalFloatSum(CParam& set, ParamTokenizer& tokenizer) {
    // Only sum levels count depth, but every nested construct (a parenthesis, an index, a
    // definition evaluated on demand) re-enters a sum, so each level passes through this guard.
    ParamNesting nesting(set.root->nesting);
    if (nesting.TooDeep()) Raise(messages::kNestingTooDeep);
    float value = EvalFloatProduct(set, tokenizer);
    // Sums group from the left, unlike products: 5 - 2 - 1 is (5 - 2) - 1 = 2.
    while (tokenizer.kind == '+' || tokenizer.kind == '-') {
        const int op = tokenizer.kind;
        tokenizer.Next();
        const float right = EvalFloatProduct(set, tokenizer);
        value = op == '+' ? value + right : value - right;
    }
    return value;
}

// The right operand of `*` and `/` is the whole rest of the product (a / b * c is a / (b * c)).
// The operands are read first and folded from the right, which gives that grouping without one
// level of recursion per operator.
float ParamEvaluator::EvalFloatProduct(CParam& set, ParamTokenizer& tokenizer) {
    float first = EvalFloatPrimary(set, tokenizer);
    // A single operand returns without building the vectors.
    if (tokenizer.kind != '*' && tokenizer.kind != '/') return first;
    std::vector<float> operands{first};
    std::vector<int> ops;
    while (tokenizer.kind == '*' || tokenizer.kind == '/') {
        ops.push_back(tokenizer.kind);
        tokenizer.Next();
        operands.push_back(EvalFloatPrimary(set, tokenizer));
    }
    float right = operands.back();
    // For 8 / 4 / 2 the operands are {8, 4, 2}: right starts at 2, then 4 / 2 = 2, then 8 / 2 = 4,
    // where grouping from the left would give 1.
    for (std::size_t i = ops.size(); i-- > 0;) {
        if (ops[i] == '/') {
            // The test applies to the folded right side, so 1 / 2 * 0 fails too: 2 * 0 is folded
            // first, then 1 / 0 is refused. Both 0.0 and -0.0 compare equal to zero here.
            if (right == 0.0f) Raise(messages::kDivisionByZero);
            right = operands[i] / right;
        } else {
            right = operands[i] * right;
        }
    }
    return right;
}

float ParamEvaluator::EvalFloatPrimary(CParam& set, ParamTokenizer& tokenizer) {
    int negations = 0;
    // Each leading '-' flips the sign of this primary only, so -2 * 3 is (-2) * 3 and --3 is 3.
    for (; tokenizer.kind == '-'; tokenizer.Next()) ++negations;
    float value;
    switch (tokenizer.kind) {
        case ParamToken::kInteger:
            value = static_cast<float>(tokenizer.intValue);
            tokenizer.Next();
            break;
        case ParamToken::kReal:
            value = tokenizer.floatValue;
            tokenizer.Next();
            break;
        case '(':
            tokenizer.Next();
            value = EvalFloatSum(set, tokenizer);
            if (tokenizer.kind != ')') Raise(messages::kFloatParenNotClosed);
            tokenizer.Next();
            break;
        case '$':
            // Count consumes the '$' and the rest of `$count(...)` itself.
            value = static_cast<float>(Count(set, tokenizer));
            break;
        default:
            // Anything that cannot start a reference is refused here, including an operator
            // standing where an operand belongs.
            if (!IsReferenceStart(tokenizer.kind)) Raise(messages::kUnknownToken);
            value = FloatReference(set, tokenizer);
            break;
    }
    for (; negations > 0; --negations) value = -value;
    return value;
}

int ParamEvaluator::EvalIntSum(CParam& set, ParamTokenizer& tokenizer) {
    ParamNesting nesting(set.root->nesting);
    if (nesting.TooDeep()) Raise(messages::kNestingTooDeep);
    // The sum runs in uint32_t so that overflow wraps: 2147483647 + 1 gives INT_MIN.
    std::uint32_t value = static_cast<std::uint32_t>(EvalIntProduct(set, tokenizer));
    while (tokenizer.kind == '+' || tokenizer.kind == '-') {
        const int op = tokenizer.kind;
        tokenizer.Next();
        const auto right = static_cast<std::uint32_t>(EvalIntProduct(set, tokenizer));
        value = op == '+' ? value + right : value - right;
    }
    return Wrap(value);
}

int ParamEvaluator::EvalIntProduct(CParam& set, ParamTokenizer& tokenizer) {
    auto isProductOp = [](int kind) { return kind == '*' || kind == '/' || kind == '%'; };
    const int first = EvalIntPrimary(set, tokenizer);
    if (!isProductOp(tokenizer.kind)) return first;
    std::vector<int> operands{first};
    std::vector<int> ops;
    while (isProductOp(tokenizer.kind)) {
        ops.push_back(tokenizer.kind);
        tokenizer.Next();
        operands.push_back(EvalIntPrimary(set, tokenizer));
    }
    int right = operands.back();
    // This is the same right fold as the float product: 7 % 4 * 2 has operands {7, 4, 2}; right is
    // 2, then 4 * 2 = 8, then 7 % 8 = 7.
    for (std::size_t i = ops.size(); i-- > 0;) {
        const int left = operands[i];
        if (ops[i] == '*') {
            right = Wrap(static_cast<std::uint32_t>(left) * static_cast<std::uint32_t>(right));
            continue;
        }
        // Multiplication continued above, so only / and % refuse a zero right side, which is again
        // the folded rest of the product.
        if (right == 0) Raise(messages::kDivisionByZero);
        // INT_MIN / -1 overflows (and traps on x86); it wraps like every other overflow here.
        if (right == -1) {
            // x / -1 is the wrapping negation (INT_MIN stays INT_MIN), and x % -1 is 0 for every
            // x.
            right = ops[i] == '/' ? Negate(left) : 0;
        } else {
            // Built-in division truncates toward zero: -7 / 2 is -3 and -7 % 2 is -1.
            right = ops[i] == '/' ? left / right : left % right;
        }
    }
    return right;
}

int ParamEvaluator::EvalIntPrimary(CParam& set, ParamTokenizer& tokenizer) {
    int negations = 0;
    for (; tokenizer.kind == '-'; tokenizer.Next()) ++negations;
    int value;
    switch (tokenizer.kind) {
        case ParamToken::kInteger:
            value = tokenizer.intValue;
            tokenizer.Next();
            break;
        case '(':
            tokenizer.Next();
            value = EvalIntSum(set, tokenizer);
            if (tokenizer.kind != ')') Raise(messages::kParenNotClosed);
            tokenizer.Next();
            break;
        case '$':
            value = Count(set, tokenizer);
            break;
        default:
            if (!IsReferenceStart(tokenizer.kind)) Raise(messages::kUnknownToken);
            value = IntReference(set, tokenizer);
            break;
    }
    for (; negations > 0; --negations) value = Negate(value);
    return value;
}

std::string ParamEvaluator::EvalStringSum(CParam& set, ParamTokenizer& tokenizer) {
    ParamNesting nesting(set.root->nesting);
    if (nesting.TooDeep()) Raise(messages::kNestingTooDeep);
    // Strings only concatenate with '+'; any other token ends the sum and is left for the caller.
    std::string value = EvalStringPrimary(set, tokenizer);
    while (tokenizer.kind == '+') {
        tokenizer.Next();
        value += EvalStringPrimary(set, tokenizer);
    }
    return value;
}

std::string ParamEvaluator::EvalStringPrimary(CParam& set, ParamTokenizer& tokenizer) {
    if (tokenizer.kind == ParamToken::kString) {
        // The literal is moved out before Next advances to the following token.
        std::string value = std::move(tokenizer.stringValue);
        tokenizer.Next();
        return value;
    }
    if (tokenizer.kind == '(') {
        tokenizer.Next();
        std::string value = EvalStringSum(set, tokenizer);
        if (tokenizer.kind != ')') Raise(messages::kParenNotClosed);
        tokenizer.Next();
        return value;
    }
    if (!IsReferenceStart(tokenizer.kind)) Raise(messages::kUnknownToken);
    return StringReference(set, tokenizer);
}

CParam* ParamEvaluator::Resolve(CParam& set, ParamTokenizer& tokenizer, std::string& name,
                                bool evaluatedOnly) {
    // `holder` is the set the path leads to and `name` is its last identifier; nothing is looked
    // up yet.
    CParam* holder = set.ParseReference(tokenizer, name);
    if (evaluatedOnly) {
        // When the holder is `set` or one of its enclosing sets, the name must already be held by
        // the holder itself (a child set or an evaluated array, not one from its base), or the
        // reference is undefined. A holder reached through a child or super step is not checked.
        // Lines are evaluated in name order, so whether such a reference is found can depend on
        // that order.
        for (const CParam* s = &set; s; s = s->enclosing) {
            if (s != holder) continue;
            if (!holder->HasSymbol(name)) RaiseUndefined(name);
            break;
        }
    }
    return holder;
}

// Without brackets the index is 0, so a bare reference reads element 0; the brackets hold a full
// int sum.
int ParamEvaluator::Index(CParam& set, ParamTokenizer& tokenizer, std::size_t length) {
    int index = 0;
    if (tokenizer.kind == '[') {
        tokenizer.Next();
        index = EvalIntSum(set, tokenizer);
        if (tokenizer.kind != ']') Raise(messages::kBracketNotClosed);
        tokenizer.Next();
    }
    // The check comes after evaluation: a[3] on a three-element array, or a[-1], raises out of
    // range.
    if (index < 0 || static_cast<std::size_t>(index) >= length) Raise(messages::kIndexOutOfRange);
    return index;
}

float ParamEvaluator::FloatReference(CParam& set, ParamTokenizer& tokenizer) {
    std::string name;
    // Float references skip the evaluated-only check, so the Lookup calls may evaluate a pending
    // definition of the name on demand.
    CParam* holder = Resolve(set, tokenizer, name, false);
    const std::vector<int>& ints = holder->LookupIntArray(name);
    const std::vector<float>& floats = holder->LookupFloatArray(name);
    if (ints.empty() && floats.empty()) RaiseUndefined(name);
    // The two arrays may come from different sets of the base chain and differ in length, so the
    // index is checked against the array the element is taken from.
    if (!floats.empty()) return floats[Index(set, tokenizer, floats.size())];
    return static_cast<float>(ints[Index(set, tokenizer, ints.size())]);
}

// Only the int array counts, and a numeric line with any fractional value stores none of its own,
// so `a 1.5` cannot be read here.
int ParamEvaluator::IntReference(CParam& set, ParamTokenizer& tokenizer) {
    std::string name;
    CParam* holder = Resolve(set, tokenizer, name, true);
    const std::vector<int>& ints = holder->LookupIntArray(name);
    if (ints.empty()) RaiseUndefined(name);
    return ints[Index(set, tokenizer, ints.size())];
}

std::string ParamEvaluator::StringReference(CParam& set, ParamTokenizer& tokenizer) {
    std::string name;
    CParam* holder = Resolve(set, tokenizer, name, true);
    const std::vector<std::string>& strings = holder->LookupStringArray(name);
    if (strings.empty()) RaiseUndefined(name);
    return strings[Index(set, tokenizer, strings.size())];
}

// This accepts `$count(path)` or `$COUNT(path)`; the path is parsed like any other but takes no
// index.
int ParamEvaluator::Count(CParam& set, ParamTokenizer& tokenizer) {
    tokenizer.Next();
    if (tokenizer.kind != ParamToken::kIdentifier ||
        (tokenizer.symbol != "count" && tokenizer.symbol != "COUNT")) {
        Raise(messages::kUnknownBuiltin);
    }
    tokenizer.Next();
    if (tokenizer.kind != '(') Raise(messages::kBuiltinWithoutParen);
    tokenizer.Next();
    std::string name;
    CParam* holder = set.ParseReference(tokenizer, name);
    // A numeric line stores a float array, plus an int array of the same length when all its
    // values are whole, while a string line stores only strings; the largest length is therefore
    // the element count.
    const std::size_t ints = holder->LookupIntArray(name).size();
    const std::size_t strings = holder->LookupStringArray(name).size();
    const std::size_t floats = holder->LookupFloatArray(name).size();
    const std::size_t count = std::max({ints, strings, floats});
    // A name with no array of any kind, or only empty ones, is refused before the closing
    // parenthesis is checked.
    if (count == 0) Raise(messages::kUnknownVariable);
    if (tokenizer.kind != ')') Raise(messages::kCountNotClosed);
    tokenizer.Next();
    // The clamp keeps a size above INT_MAX from turning negative.
    return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

}  // namespace gmlib
