// The layer's effect format (EFFECTS.md): include expansion, tokens, declarations, techniques.
#include <charconv>
#include <cstring>
#include <set>

#include "platform/d3dx9/EffectData.h"

namespace d3dx9::fx {

unsigned FloatsOf(Type type) {
    switch (type) {
        case Type::Float:
        case Type::Int:
        case Type::Bool:
            return 1;
        case Type::Float2:
            return 2;
        case Type::Float3:
            return 3;
        case Type::Float4:
            return 4;
        case Type::Float4x4:
            return 16;
        default:
            return 0;
    }
}

const char* NameOf(Type type) {
    switch (type) {
        case Type::Float:
            return "float";
        case Type::Float2:
            return "vec2";
        case Type::Float3:
            return "vec3";
        case Type::Float4:
            return "vec4";
        case Type::Float4x4:
            return "mat4";
        case Type::Int:
            return "int";
        case Type::Bool:
            return "bool";
        default:
            return "texture";
    }
}

namespace {

constexpr int kMaxIncludeDepth = 8;
constexpr unsigned kMaxElements = 256;

// `file` is empty for the source itself.
struct Origin {
    std::string file;
    int line;
};

struct Source {
    std::string text;
    std::vector<Origin> lines;  // per line of text
};

// Built by appending: "literal" + string trips a false -Wrestrict in g++ 12.
std::string Quote(const std::string& text) {
    std::string quoted;
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// The source itself is named "memory", as the effect is made from bytes in memory.
std::string At(const std::string& file, int line) {
    std::string at = file.empty() ? "memory" : file;
    at += '(';
    at += std::to_string(line);
    at += "): ";
    return at;
}

struct Failure {
    Origin at;
    std::string reason;

    std::string Message() const { return At(at.file, at.line) + reason; }
};

std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first);
}

// Replaces every "#include" line by the lines of the file it names.
void Expand(const std::string& text, const std::string& file, int depth, IncludeReader* includes,
            Source* out) {
    int line = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string current = text.substr(start, end - start);
        ++line;
        const std::string trimmed = Trimmed(current);
        if (trimmed.rfind("#include", 0) == 0) {
            const size_t open = trimmed.find_first_of("\"<", 8);
            const size_t close = open == std::string::npos ? open : trimmed.find_first_of("\">", open + 1);
            if (close == std::string::npos) throw Failure{{file, line}, "malformed #include"};
            const std::string name = trimmed.substr(open + 1, close - open - 1);
            std::string included;
            if (includes == nullptr || !includes->Read(name, &included))
                throw Failure{{file, line}, "cannot open include file " + Quote(name)};
            if (depth + 1 > kMaxIncludeDepth) throw Failure{{file, line}, "includes nested too deeply"};
            Expand(included, name, depth + 1, includes, out);
        } else {
            out->text += current;
            out->text += '\n';
            out->lines.push_back({file, line});
        }
        if (end == text.size()) break;
        start = end + 1;
    }
}

enum class Kind { End, Name, Number, String, Glsl, Punct };

struct Token {
    Kind kind = Kind::End;
    std::string text;
    double number = 0;
    int line = 0;  // index into Source::lines
};

class Lexer {
public:
    explicit Lexer(const Source& source) : source(source), p(0) {}

    Token Next() {
        Skip();
        Token token;
        token.line = line;
        const std::string& s = source.text;
        if (p >= s.size()) return token;
        const char c = s[p];
        if (c == '<' && p + 1 < s.size() && s[p + 1] == '%') {
            const size_t end = s.find("%>", p + 2);
            if (end == std::string::npos) Fail(token.line, "unterminated GLSL block");
            token.kind = Kind::Glsl;
            token.text = s.substr(p + 2, end - p - 2);
            for (char ch : token.text)
                if (ch == '\n') ++line;
            p = end + 2;
            return token;
        }
        if (c == '"') {
            const size_t end = s.find('"', p + 1);
            if (end == std::string::npos) Fail(token.line, "unterminated string");
            token.kind = Kind::String;
            token.text = s.substr(p + 1, end - p - 1);
            p = end + 1;
            return token;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            size_t end = p + 1;
            while (end < s.size() &&
                   (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.' ||
                    ((s[end] == '-' || s[end] == '+') && (s[end - 1] == 'e' || s[end - 1] == 'E'))))
                ++end;
            std::string text = s.substr(p, end - p);
            if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) text.pop_back();
            const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), token.number);
            if (error != std::errc() || stop != text.data() + text.size()) Fail(token.line, "bad number");
            token.kind = Kind::Number;
            p = end;
            return token;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = p + 1;
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_'))
                ++end;
            token.kind = Kind::Name;
            token.text = s.substr(p, end - p);
            p = end;
            return token;
        }
        if (std::strchr("{}[]=;,", c) != nullptr) {
            token.kind = Kind::Punct;
            token.text = std::string(1, c);
            ++p;
            return token;
        }
        Fail(token.line, "unexpected character " + Quote(std::string(1, c)));
    }

    [[noreturn]] void Fail(int at, const std::string& message) const {
        const Origin& origin = source.lines.empty()
                                   ? Origin{"", 1}
                                   : source.lines[std::min<size_t>(at, source.lines.size() - 1)];
        throw Failure{origin, message};
    }

private:
    void Skip() {
        const std::string& s = source.text;
        while (p < s.size()) {
            if (s[p] == '\n') {
                ++line;
                ++p;
            } else if (s[p] == ' ' || s[p] == '\t' || s[p] == '\r') {
                ++p;
            } else if (s.compare(p, 2, "//") == 0) {
                while (p < s.size() && s[p] != '\n') ++p;
            } else if (s.compare(p, 2, "/*") == 0) {
                const size_t end = s.find("*/", p + 2);
                const size_t stop = end == std::string::npos ? s.size() : end + 2;
                for (size_t i = p; i < stop; ++i)
                    if (s[i] == '\n') ++line;
                p = stop;
            } else {
                return;
            }
        }
    }

    const Source& source;
    size_t p;
    int line = 0;
};

struct Named {
    const char* name;
    DWORD value;
};

const Named kBlends[] = {{"Zero", D3DBLEND_ZERO},           {"One", D3DBLEND_ONE},
                         {"SrcColor", D3DBLEND_SRCCOLOR},   {"InvSrcColor", D3DBLEND_INVSRCCOLOR},
                         {"SrcAlpha", D3DBLEND_SRCALPHA},   {"InvSrcAlpha", D3DBLEND_INVSRCALPHA},
                         {"DestAlpha", D3DBLEND_DESTALPHA}, {"InvDestAlpha", D3DBLEND_INVDESTALPHA},
                         {"DestColor", D3DBLEND_DESTCOLOR}, {"InvDestColor", D3DBLEND_INVDESTCOLOR}};
const Named kCompares[] = {{"Never", D3DCMP_NEVER},
                           {"Less", D3DCMP_LESS},
                           {"Equal", D3DCMP_EQUAL},
                           {"LessEqual", D3DCMP_LESSEQUAL},
                           {"Greater", D3DCMP_GREATER},
                           {"NotEqual", D3DCMP_NOTEQUAL},
                           {"GreaterEqual", D3DCMP_GREATEREQUAL},
                           {"Always", D3DCMP_ALWAYS}};
const Named kCulls[] = {{"None", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
const Named kBlendOps[] = {{"Add", D3DBLENDOP_ADD},
                           {"Subtract", D3DBLENDOP_SUBTRACT},
                           {"RevSubtract", D3DBLENDOP_REVSUBTRACT},
                           {"Min", D3DBLENDOP_MIN},
                           {"Max", D3DBLENDOP_MAX}};
const Named kBools[] = {{"false", FALSE}, {"true", TRUE},   {"False", FALSE},
                        {"True", TRUE},   {"FALSE", FALSE}, {"TRUE", TRUE}};
const Named kFilters[] = {{"None", D3DTEXF_NONE}, {"Point", D3DTEXF_POINT}, {"Linear", D3DTEXF_LINEAR}};
const Named kAddresses[] = {{"Wrap", D3DTADDRESS_WRAP},
                            {"Mirror", D3DTADDRESS_MIRROR},
                            {"Clamp", D3DTADDRESS_CLAMP},
                            {"Border", D3DTADDRESS_BORDER}};

template <size_t N>
struct Table {
    const Named (&values)[N];
};

struct RenderStateName {
    const char* name;
    D3DRENDERSTATETYPE state;
    const Named* values;  // null: a number
    size_t count;
};

#define TABLE(t) t, sizeof(t) / sizeof(t[0])
const RenderStateName kRenderStates[] = {
    {"CullMode", D3DRS_CULLMODE, TABLE(kCulls)},
    {"ZEnable", D3DRS_ZENABLE, TABLE(kBools)},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, TABLE(kBools)},
    {"ZFunc", D3DRS_ZFUNC, TABLE(kCompares)},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, TABLE(kBools)},
    {"SrcBlend", D3DRS_SRCBLEND, TABLE(kBlends)},
    {"DestBlend", D3DRS_DESTBLEND, TABLE(kBlends)},
    {"BlendOp", D3DRS_BLENDOP, TABLE(kBlendOps)},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, TABLE(kBools)},
    {"AlphaFunc", D3DRS_ALPHAFUNC, TABLE(kCompares)},
    {"AlphaRef", D3DRS_ALPHAREF, nullptr, 0},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, nullptr, 0},
};
struct SamplerStateName {
    const char* name;
    D3DSAMPLERSTATETYPE state;
    const Named* values;
    size_t count;
};
const SamplerStateName kSamplerStates[] = {
    {"MinFilter", D3DSAMP_MINFILTER, TABLE(kFilters)}, {"MagFilter", D3DSAMP_MAGFILTER, TABLE(kFilters)},
    {"MipFilter", D3DSAMP_MIPFILTER, TABLE(kFilters)}, {"AddressU", D3DSAMP_ADDRESSU, TABLE(kAddresses)},
    {"AddressV", D3DSAMP_ADDRESSV, TABLE(kAddresses)},
};
#undef TABLE

class Parser {
public:
    Parser(Lexer& lexer, const std::vector<Macro>& macros, PoolData* pool, EffectData* data)
        : lexer(lexer), macros(macros), pool(pool), data(data) {
        Advance();
    }

    void File() {
        while (token.kind != Kind::End) {
            if (Is("technique")) {
                Technique();
            } else if (Is("sampler")) {
                SamplerDecl();
            } else {
                ParameterDecl();
            }
        }
        if (data->techniques.empty()) lexer.Fail(token.line, "no technique");
        for (auto& technique : data->techniques)
            for (auto& pass : technique->passes) Finish(&pass);
    }

private:
    void Advance() { token = lexer.Next(); }
    bool Is(const char* text) const {
        return token.kind != Kind::End && token.kind != Kind::String && token.kind != Kind::Glsl &&
               token.text == text;
    }
    void Expect(const char* text) {
        if (!Is(text)) lexer.Fail(token.line, "expected " + Quote(text));
        Advance();
    }
    std::string Name(const char* what) {
        if (token.kind != Kind::Name) lexer.Fail(token.line, "expected " + std::string(what));
        std::string name = token.text;
        Advance();
        return name;
    }
    double Number() {
        if (token.kind != Kind::Number) lexer.Fail(token.line, "expected a number");
        const double value = token.number;
        Advance();
        return value;
    }
    void Unique(const std::string& name) {
        if (!names.insert(name).second) lexer.Fail(token.line, Quote(name) + " is declared twice");
    }

    void ParameterDecl() {
        const bool shared = Is("shared");
        if (shared) Advance();
        static const std::pair<const char*, Type> kTypes[] = {
            {"float", Type::Float},   {"float2", Type::Float2},     {"float3", Type::Float3},
            {"float4", Type::Float4}, {"float4x4", Type::Float4x4}, {"matrix", Type::Float4x4},
            {"int", Type::Int},       {"bool", Type::Bool},         {"texture", Type::Texture}};
        Type type{};
        bool known = false;
        for (const auto& [name, value] : kTypes) {
            if (Is(name)) {
                type = value;
                known = true;
            }
        }
        if (!known) lexer.Fail(token.line, "expected a declaration");
        Advance();
        auto parameter = std::make_unique<Parameter>();
        parameter->name = Name("a parameter name");
        parameter->shared = shared;
        Unique(parameter->name);
        unsigned elements = 1;
        if (Is("[")) {
            Advance();
            const double count = Number();
            if (type == Type::Texture || count < 1 || count > kMaxElements ||
                count != static_cast<unsigned>(count))
                lexer.Fail(token.line, "bad array size");
            elements = static_cast<unsigned>(count);
            parameter->array = true;
            Expect("]");
        }
        std::vector<float> initial;
        if (Is("=")) {
            Advance();
            if (type == Type::Texture) lexer.Fail(token.line, "a texture has no initial value");
            if (Is("{")) {
                Advance();
                while (!Is("}")) {
                    initial.push_back(static_cast<float>(Number()));
                    if (Is(",")) Advance();
                }
                Advance();
            } else if (Is("true") || Is("false")) {
                initial.push_back(Is("true") ? 1.0f : 0.0f);
                Advance();
            } else {
                initial.push_back(static_cast<float>(Number()));
            }
            if (initial.size() != FloatsOf(type) * elements)
                lexer.Fail(token.line,
                           "the initial value of " + Quote(parameter->name) + " has the wrong size");
        }
        Expect(";");
        if (shared && pool != nullptr) {
            auto found = pool->shared.find(parameter->name);
            if (found != pool->shared.end()) {
                if (found->second->type != type || found->second->elements != elements)
                    lexer.Fail(token.line, "shared " + Quote(parameter->name) + " differs from the pool's");
                parameter->value = found->second;
                data->parameters.push_back(std::move(parameter));
                return;
            }
        }
        parameter->value = std::make_shared<Value>();
        parameter->value->type = type;
        parameter->value->elements = elements;
        parameter->value->floats.assign(static_cast<size_t>(FloatsOf(type)) * elements, 0.0f);
        if (!initial.empty()) parameter->value->floats = initial;
        if (shared && pool != nullptr) pool->shared.emplace(parameter->name, parameter->value);
        data->parameters.push_back(std::move(parameter));
    }

    static bool Lookup(const Named* values, size_t count, const std::string& text, DWORD* out) {
        for (size_t i = 0; i < count; ++i) {
            if (text == values[i].name) {
                *out = values[i].value;
                return true;
            }
        }
        return false;
    }

    DWORD StateValue(const Named* values, size_t count) {
        DWORD value = 0;
        if (values == nullptr) {
            const double number = Number();
            if (number < 0 || number > 0xFFFFFFFF || number != static_cast<DWORD>(number))
                lexer.Fail(token.line, "bad state value");
            return static_cast<DWORD>(number);
        }
        if (token.kind != Kind::Name || !Lookup(values, count, token.text, &value))
            lexer.Fail(token.line, "bad state value " + Quote(token.text));
        Advance();
        return value;
    }

    void SamplerDecl() {
        Advance();
        Sampler sampler;
        sampler.name = Name("a sampler name");
        Unique(sampler.name);
        sampler.stage = static_cast<DWORD>(data->samplers.size());
        Expect("{");
        while (!Is("}")) {
            const std::string key = Name("a sampler state");
            Expect("=");
            if (key == "texture" || key == "Texture") {
                const std::string name = Name("a texture parameter");
                sampler.texture = -1;
                for (size_t i = 0; i < data->parameters.size(); ++i)
                    if (data->parameters[i]->name == name &&
                        data->parameters[i]->value->type == Type::Texture)
                        sampler.texture = static_cast<int>(i);
                if (sampler.texture < 0) lexer.Fail(token.line, Quote(name) + " is no texture parameter");
            } else if (key == "stage" || key == "Stage") {
                const double stage = Number();
                if (stage < 0 || stage >= d3d9::kMaxTextureStages || stage != static_cast<DWORD>(stage))
                    lexer.Fail(token.line, "bad stage");
                sampler.stage = static_cast<DWORD>(stage);
            } else {
                bool found = false;
                for (const SamplerStateName& state : kSamplerStates) {
                    if (key != state.name) continue;
                    sampler.states.emplace_back(state.state, StateValue(state.values, state.count));
                    found = true;
                    break;
                }
                if (!found) lexer.Fail(token.line, "unknown sampler state " + Quote(key));
            }
            Expect(";");
        }
        Advance();
        if (Is(";")) Advance();
        for (const Sampler& other : data->samplers)
            if (other.stage == sampler.stage) lexer.Fail(token.line, "two samplers on one stage");
        data->samplers.push_back(std::move(sampler));
    }

    void Technique() {
        Advance();
        auto technique = std::make_unique<fx::Technique>();
        technique->name = Name("a technique name");
        for (const auto& other : data->techniques)
            if (other->name == technique->name) lexer.Fail(token.line, "technique declared twice");
        Expect("{");
        while (!Is("}")) {
            Expect("pass");
            Pass pass;
            if (token.kind == Kind::Name) pass.name = Name("a pass name");
            Expect("{");
            while (!Is("}")) {
                const std::string key = Name("a render state or program");
                if (key == "vertex" || key == "fragment") {
                    if (token.kind != Kind::Glsl) lexer.Fail(token.line, "expected a <% GLSL %> block");
                    (key == "vertex" ? pass.vertexSource : pass.fragmentSource) = token.text;
                    Advance();
                    continue;
                }
                Expect("=");
                bool found = false;
                for (const RenderStateName& state : kRenderStates) {
                    if (key != state.name) continue;
                    pass.renderStates.emplace_back(state.state, StateValue(state.values, state.count));
                    found = true;
                    break;
                }
                if (!found) lexer.Fail(token.line, "unknown render state " + Quote(key));
                Expect(";");
            }
            const int end = token.line;
            Advance();
            if (pass.vertexSource.empty() || pass.fragmentSource.empty())
                lexer.Fail(end, "a pass needs a vertex and a fragment program");
            technique->passes.push_back(std::move(pass));
        }
        if (technique->passes.empty()) lexer.Fail(token.line, "a technique needs a pass");
        Advance();
        if (Is(";")) Advance();
        data->techniques.push_back(std::move(technique));
    }

    // Each stage gets the macros and the uniforms of every parameter and sampler; the device's
    // program seam puts the version, the vertex inputs and main() around it.
    void Finish(Pass* pass) {
        std::string head;
        for (const Macro& macro : macros) {
            head += "#define ";
            head += macro.name;
            head += ' ';
            head += macro.definition;
            head += '\n';
        }
        for (const auto& parameter : data->parameters) {
            const Value& value = *parameter->value;
            if (value.type == Type::Texture) continue;
            head += "uniform ";
            head += NameOf(value.type);
            head += ' ';
            head += parameter->name;
            if (parameter->array) {
                head += '[';
                head += std::to_string(value.elements);
                head += ']';
            }
            head += ";\n";
        }
        for (const Sampler& sampler : data->samplers) {
            head += "uniform sampler2D ";
            head += sampler.name;
            head += ";\n";
        }
        // Appended, not "head + source": g++ 12 reports a false -Wrestrict for the latter.
        std::string vertex = head, fragment = head;
        vertex += pass->vertexSource;
        fragment += pass->fragmentSource;
        pass->vertexSource = std::move(vertex);
        pass->fragmentSource = std::move(fragment);
    }

    Lexer& lexer;
    const std::vector<Macro>& macros;
    PoolData* pool;
    EffectData* data;
    Token token;
    std::set<std::string> names;
};

}  // namespace

bool ExpandIncludes(const std::string& text, IncludeReader* includes, std::string* out, std::string* error) {
    try {
        Source source;
        Expand(text, "", 0, includes, &source);
        *out = std::move(source.text);
    } catch (const Failure& failure) {
        *error = failure.Message();
        return false;
    }
    return true;
}

bool ParseEffect(const std::string& text, const std::vector<Macro>& macros, IncludeReader* includes,
                 PoolData* pool, EffectData* data) {
    // Shared values are added to the pool only once the whole effect is good.
    std::unique_lock<std::mutex> guard;
    PoolData scratch;
    if (pool != nullptr) {
        guard = std::unique_lock(pool->lock);
        scratch.shared = pool->shared;
    }
    try {
        Source source;
        Expand(text, "", 0, includes, &source);
        Lexer lexer(source);
        Parser(lexer, macros, pool != nullptr ? &scratch : nullptr, data).File();
    } catch (const Failure& failure) {
        data->errors.push_back(failure.Message());
        data->failure = {failure.at.file, failure.at.line, failure.reason};
        return false;
    }
    if (pool != nullptr) pool->shared = std::move(scratch.shared);
    return true;
}

SourceError& LastError() {
    thread_local SourceError last;
    return last;
}

}  // namespace d3dx9::fx
