// Loading a param script: lines and blocks by indentation, struct inheritance, includes, then the
// evaluation of every value line and the key-id tables.
#include <climits>
#include <cstdio>

#include "framework/DataFileError.h"
#include "framework/Param.h"
#include "framework/ParamExpression.h"
#include "framework/ParamInclude.h"
#include "framework/ParamReader.h"
#include "framework/ScriptMessages.h"

namespace gmlib {

namespace {

// Builds the message as the quoted name followed by the message text, the same shape as the
// evaluator's undefined-name errors.
std::string Quoted(const std::string& name, const char* text) {
    return "'" + name + text;
}

// This counts leading tabs; a line made only of tabs counts all of its characters.
std::size_t LeadingTabs(const std::string& line) {
    const std::size_t n = line.find_first_not_of('\t');
    return n == std::string::npos ? line.size() : n;
}

// Truncation toward zero as the x86 conversion does it: a value outside the int range (or NaN)
// becomes INT_MIN instead of undefined behaviour.
int TruncateToInt(float value) {
    // NaN fails both comparisons and so lands in INT_MIN; 2147483648.0f is exactly 2^31, the first
    // float too large for int.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// The root stays in a unique_ptr until success, so every error path frees the partial tree; the
// caller's text is used in place as the first source.
CParam* CParam::LoadFile(const char* text, unsigned length, std::string* errorText, ParamError* error) {
    CParamInclude include;
    auto root = std::make_unique<CParam>();
    auto source = std::make_shared<ParamSource>();
    source->text = text;
    source->length = length;
    root->sources.push_back(source);
    try {
        // The order matters. Parse only collects each value line's text, so a value may refer to
        // one defined later or in another set. Evaluation follows once every set exists, and the
        // id tables are built from the finished arrays.
        root->Parse(0, include, std::string());
        root->EvaluateDefinitions();
        root->BuildIdTables();
    } catch (const Parser::Exception& e) {
        char buffer[1024];
        std::snprintf(buffer, sizeof buffer, "%s(%d) : %s", e.file.c_str(), e.line, e.message.c_str());
        if (errorText) *errorText = buffer;
        if (error) *error = ParamError{e.file, e.line, e.message};
        return nullptr;
    } catch (const Parser::Error& e) {
        if (errorText) *errorText = e.message;
        if (error) *error = ParamError{e.file, e.line, e.message};
        return nullptr;
    }
    return root.release();
}

CParam* CParam::LoadFileReporting(const char* text, unsigned length, const std::string& file,
                                  std::string* errorText) {
    ParamError error;
    CParam* loaded = LoadFile(text, length, errorText, &error);
    if (loaded == nullptr) {
        // An error inside an included file is named as its #include wrote it; any other error is
        // named by the caller's path.
        const std::string& named = error.file.empty() ? file : error.file;
        ReportFileError(named, error.line, "", error.message);
        // The box names the file as the line above does: the player may report the box only.
        if (errorText) {
            char line[16] = "";
            if (error.line > 0) std::snprintf(line, sizeof line, "(%d)", error.line);
            *errorText = PrintableText(named);
            errorText->append(line).append(" : ").append(PrintableText(error.message));
        }
    }
    return loaded;
}

void CParam::Parse(int depth, IParamInclude& include, const std::string& prefix) {
    // The innermost source is the back of the root's list; #include pushes one before recursing
    // and pops it afterwards.
    ParamSource& source = *root->sources.back();
    ParamNesting nesting(root->nesting);
    // An empty or exhausted source ends the block at once.
    if (!source.ReadLine()) return;
    // Blocks and includes nest by recursion; an include cycle ends here too. The first line of the
    // block or file is the one reported.
    if (nesting.TooDeep()) source.Fail(messages::kNestingTooDeep);
    for (;;) {
        ParamTokenizer tokenizer(source.currentLine, source.name, source.lineNumber);
        // A line without tokens is skipped and never checked for indentation.
        if (!tokenizer.Next()) {
            if (!source.ReadLine()) return;
            continue;
        }
        const std::size_t tabs = LeadingTabs(source.currentLine);
        // Indentation must be exact, one tab per block level. A line with fewer tabs ends this
        // block and stays in currentLine: at depth 1 inside a struct, a line with no tabs returns
        // to the depth-0 loop, which then handles that same line.
        if (tabs > static_cast<std::size_t>(depth)) source.Fail(messages::kIndentIncreased);
        if (tabs < static_cast<std::size_t>(depth)) return;

        switch (tokenizer.kind) {
            case '$': {
                tokenizer.Next();
                // A `$group` block adds its values to this same set with the group name glued in
                // front, so under `$ab` a line `x 1` defines `abx`. A nested group replaces the
                // prefix rather than extending it, and a `$` without an identifier gives an empty
                // prefix.
                const std::string group = tokenizer.kind == ParamToken::kIdentifier ? tokenizer.symbol : "";
                Parse(depth + 1, include, group);
                continue;  // the line that ended the block is still in currentLine
            }
            case '@': {
                tokenizer.Next();
                if (tokenizer.kind != ParamToken::kIdentifier) source.Fail(messages::kStructNameMissing);
                const std::string name = tokenizer.symbol;
                if (children.contains(name)) source.Fail(Quoted(name, messages::kRedefined));
                root->names.insert(name);
                // The child is entered before its base is parsed, so `@a : a` finds the child
                // itself and is refused as self-inheritance.
                CParam* child = (children[name] = std::make_unique<CParam>(root, this)).get();
                tokenizer.Next();
                if (tokenizer.kind == ':') {
                    tokenizer.Next();
                    std::string baseName;
                    CParam* holder = ParseReference(tokenizer, baseName);
                    // FindChild searches the holder first, then its base chain.
                    CParam* found = holder->FindChild(baseName);
                    if (!found) source.Fail(Quoted(baseName, messages::kUndefinedName));
                    if (found == child) source.Fail(Quoted(name, messages::kInheritsItself));
                    // A base that is the set enclosing the new child, or any set on that set's
                    // base chain, is refused as circular.
                    for (const CParam* s = this; s; s = s->base) {
                        if (s == found) source.Fail(Quoted(baseName, messages::kCircularInheritance));
                    }
                    child->base = found;
                }
                // Group prefixes do not carry into a struct's block.
                child->Parse(depth + 1, include, std::string());
                continue;
            }
            case '#': {
                tokenizer.Next();
                if (tokenizer.kind != ParamToken::kIdentifier) source.Fail(messages::kBadTokenAfterHash);
                if (tokenizer.symbol != "include") source.Fail(messages::kIncludeMissing);
                tokenizer.Next();
                if (tokenizer.kind != ParamToken::kString) source.Fail(messages::kIncludeFileMissing);
                const std::string file = tokenizer.stringValue;
                // This counts every include of the load, open or closed; past kMaxIncludes the
                // load fails with the nesting message.
                if (++root->includes > kMaxIncludes) source.Fail(messages::kNestingTooDeep);
                const char* text = nullptr;
                unsigned size = 0;
                if (!include.Read(file, text, size)) source.Fail("\"" + file + "\"" + messages::kCannotRead);
                // An empty file pushes no source, but Close still runs to balance the successful
                // Read.
                if (size > 0) {
                    auto included = std::make_shared<ParamSource>();
                    included->name = file;
                    included->text = text;
                    included->length = size;
                    root->sources.push_back(included);
                    // The included file is parsed at the current depth into this same set, without
                    // the group prefix.
                    Parse(depth, include, std::string());
                    root->sources.pop_back();
                }
                include.Close();
                break;
            }
            case ParamToken::kIdentifier: {
                // Only the raw line is kept here, and its value is evaluated after the whole tree
                // is parsed. A name repeated in the same set, after the prefix is added, fails at
                // once.
                std::string name = prefix + tokenizer.symbol;
                if (definitions.contains(name)) source.Fail(Quoted(name, messages::kRedefined));
                definitions.emplace(std::move(name), ParamDefinition{source.name, source.currentLine,
                                                                     source.lineNumber, false});
                break;
            }
            default:
                source.Fail(messages::kUnknownStatement);
        }
        if (!source.ReadLine()) return;
    }
}

// Follows a dotted path from this set: an identifier followed by '.' steps into that child
// (searched along the base chain), global steps to the root, super to the base and parent to the
// enclosing set. Returns the set reached, puts the final identifier in `name` and leaves the
// tokenizer after it. For example, `parent.a.b` from set S returns child a of S's enclosing set,
// with name b.
CParam* CParam::ParseReference(ParamTokenizer& tokenizer, std::string& name) {
    CParam* set = this;
    for (;;) {
        switch (tokenizer.kind) {
            case ParamToken::kIdentifier: {
                std::string step = tokenizer.symbol;
                tokenizer.Next();
                if (tokenizer.kind != '.') {
                    name = std::move(step);
                    return set;
                }
                CParam* child = set->FindChild(step);
                if (!child) tokenizer.Fail(Quoted(step, messages::kDotOnNonStruct));
                set = child;
                break;
            }
            case ParamToken::kGlobal:
                tokenizer.Next();
                if (tokenizer.kind != '.') tokenizer.Fail(messages::kGlobalWithoutDot);
                set = set->root;
                break;
            case ParamToken::kSuper:
            case ParamToken::kParent: {
                const bool super = tokenizer.kind == ParamToken::kSuper;
                CParam* next = super ? set->base : set->enclosing;
                if (!next) tokenizer.Fail(super ? messages::kSuperWithoutBase : messages::kNoParent);
                tokenizer.Next();
                if (tokenizer.kind != '.')
                    tokenizer.Fail(super ? messages::kSuperWithoutDot : messages::kParentWithoutDot);
                set = next;
                break;
            }
            default:
                tokenizer.Fail(messages::kUnknownToken);
        }
        // Every step but the last is followed by '.', which is skipped here.
        tokenizer.Next();  // the step after the '.'
    }
}

// Each set evaluates its own lines in name order (std::map order) before its children, and
// ParseLine skips a line that an earlier reference already evaluated on demand. The texts are
// dropped only after the children are done.
void CParam::EvaluateDefinitions() {
    for (auto& [name, definition] : definitions) ParseLine(name, definition);
    for (auto& [name, child] : children) child->EvaluateDefinitions();
    definitions.clear();
}

void CParam::ParseLine(const std::string& name, ParamDefinition& definition) {
    if (HasSymbol(name)) return;  // evaluated on demand before, or hidden by a struct
    try {
        EvaluateLine(name, definition);
    } catch (Parser::Error& e) {
        // The evaluator knows no lines: the innermost definition being evaluated is the place.
        if (e.line == 0) {
            e.file = definition.file;
            e.line = definition.line;
        }
        throw;
    }
}

void CParam::EvaluateLine(const std::string& name, ParamDefinition& definition) {
    // The first Next reads the name again. evaluating is set before the value is read, so a
    // reference that leads back to this definition is caught as circular.
    ParamTokenizer tokenizer(definition.text, definition.file, definition.line);
    tokenizer.Next();
    definition.evaluating = true;
    // Every evaluated name joins the root's set that GetExtra returns.
    root->names.insert(name);
    tokenizer.Next();
    // The kind depends on a '"' anywhere in the raw text: `s "a" + "b"` is a string array and `n
    // 1, 2.5` is numeric, and a quote anywhere makes every element a string expression.
    if (definition.text.find('"') != std::string::npos) {
        std::vector<std::string> values{ParamEvaluator::EvalStringSum(*this, tokenizer)};
        while (tokenizer.kind == ',') {
            tokenizer.Next();
            values.push_back(ParamEvaluator::EvalStringSum(*this, tokenizer));
        }
        stringArrays[name] = std::move(values);
    } else {
        std::vector<float> values{ParamEvaluator::EvalFloatSum(*this, tokenizer)};
        while (tokenizer.kind == ',') {
            tokenizer.Next();
            values.push_back(ParamEvaluator::EvalFloatSum(*this, tokenizer));
        }
        std::vector<int> whole;
        whole.reserve(values.size());
        // The int array exists only when every value is whole: {3, 4} gives ints {3, 4}, while {3,
        // 4.5} stops at 4.5 and leaves no int array.
        for (float v : values) {
            const int i = TruncateToInt(v);
            if (static_cast<float>(i) != v) break;
            whole.push_back(i);
        }
        if (whole.size() == values.size()) intArrays[name] = std::move(whole);
        floatArrays[name] = std::move(values);
    }
    // Nothing may follow the last comma-separated value but the end of the line, so `a 1 2` fails
    // here.
    if (tokenizer.kind != ParamToken::kEnd) tokenizer.Fail(messages::kBadLineEnd);
}

}  // namespace gmlib
