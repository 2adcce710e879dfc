/*
 * Builds the GL program for an effect pass by joining source pieces: the version line, attribute
 * declarations at fixed locations, shared GLSL helpers, the pass's own source and a `main` that
 * wraps it. `Build` compiles once, records success or failure and looks up the viewport and
 * point-size uniforms. `Use` then binds the program and uploads the alpha test, viewport, point
 * size and the state's named constants, finding each constant's location lazily.
 * `ComposeProgramStages` returns as strings the same text that `Build` compiles.
 */
#include "platform/d3d9/gl/GlEffectProgram.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace d3d9gl {

namespace {

// The vertex attributes at the locations the device binds them to.
const std::string& AttributePrelude() {
    // The lambda runs once, on the first call; every later call returns the same string, so the
    // `c_str()` pointer that `StagePieces` stores stays valid.
    static const std::string text = [] {
        const std::pair<GLuint, const char*> attributes[] = {{kPosition, "vec4 inPosition"},
                                                             {kBlendWeight, "vec4 inBlendWeight"},
                                                             {kBlendIndices, "vec4 inBlendIndices"},
                                                             {kNormal, "vec4 inNormal"},
                                                             {kColor0, "vec4 inColor0"},
                                                             {kColor1, "vec4 inColor1"},
                                                             {kTexCoord0, "vec4 inTexCoord0"},
                                                             {kTexCoord1, "vec4 inTexCoord1"},
                                                             {kPointSize, "float inPointSize"}};
        std::string lines;
        for (const auto& [location, declaration] : attributes)
            lines += "layout(location = " + std::to_string(location) + ") in " + declaration + ";\n";
        return lines;
    }();
    return text;
}

// Used instead of the pass's vertex source for pretransformed vertices: the position goes through
// `d3d_Pretransformed` with the viewport, the other inputs pass straight through, and the point
// size comes from a uniform.
const char* const kPretransformedStage = R"(
uniform vec4 d3d_Viewport;
uniform float d3d_PointSize;
out vec4 d3d_Color0;
out vec4 d3d_Color1;
out vec4 d3d_TexCoord0;
out vec4 d3d_TexCoord1;
void VertexMain() {
    gl_Position = d3d_Pretransformed(inPosition, d3d_Viewport);
    d3d_Color0 = inColor0;
    d3d_Color1 = inColor1;
    d3d_TexCoord0 = inTexCoord0;
    d3d_TexCoord1 = inTexCoord1;
    gl_PointSize = d3d_PointSize;
}
)";

// Declares the outputs of `kPretransformedStage` under the same names, so the fragment stage links
// against it.
const char* const kPretransformedInputs = R"(
in vec4 d3d_Color0;
in vec4 d3d_Color1;
in vec4 d3d_TexCoord0;
in vec4 d3d_TexCoord1;
)";

// Line numbers in the compiler's log count from the pass's own first line.
const char* const kSourceStart = "\n#line 1\n";

// `VertexMain` comes from either the pass's vertex source or `kPretransformedStage`.
const char* const kVertexEpilogue = R"(
void main() {
    VertexMain();
    // Surfaces are stored top row first, so the picture is drawn upside down.
    gl_Position.y = -gl_Position.y;
}
)";

const char* const kFragmentPrelude = "out vec4 d3d_FragColor;\n";

// `PixelMain` comes from the pass's fragment source; a fragment that fails the alpha test is
// discarded before it is written.
const char* const kFragmentEpilogue = R"(
void main() {
    vec4 color = PixelMain();
    if (!d3d_AlphaPasses(color.a)) discard;
    d3d_FragColor = color;
}
)";

// The pieces of each stage, in order: the layer's prelude, the pass's source, the epilogue.
void StagePieces(const d3d9::ProgramSource& source, std::vector<const char*>* vertex,
                 std::vector<const char*>* fragment) {
    *vertex = {kShaderVersion, AttributePrelude().c_str()};
    // With pretransformed vertices, `source.vertex` is ignored and no `#line` reset is added to
    // the vertex stage.
    if (source.pretransformed) {
        vertex->insert(vertex->end(), {kPretransformGlsl, kPretransformedStage});
    } else {
        vertex->insert(vertex->end(), {kSourceStart, source.vertex.c_str()});
    }
    vertex->push_back(kVertexEpilogue);
    *fragment = {kShaderVersion, kFragmentPrelude, kAlphaTestGlsl};
    if (source.pretransformed) fragment->push_back(kPretransformedInputs);
    fragment->insert(fragment->end(), {kSourceStart, source.fragment.c_str(), kFragmentEpilogue});
}

}  // namespace

bool EffectProgram::Build() {
    // When the program is already built, the earlier result is returned without compiling again,
    // so a failed pass is not retried.
    if (Built()) return status == d3d9::ProgramStatus::Linked;
    std::vector<const char*> vertex, fragment;
    StagePieces(source, &vertex, &fragment);
    program = BuildProgram(vertex, fragment, &log);
    if (program == 0) {
        status = d3d9::ProgramStatus::Failed;
        std::fprintf(stderr, "d3d9 gl: effect program: %s\n", log.c_str());
        return false;
    }
    status = d3d9::ProgramStatus::Linked;
    alphaTest.Find(program);
    // Both locations are -1 when the pass does not use the uniform, and `Use` then skips them.
    viewport = glGetUniformLocation(program, "d3d_Viewport");
    pointSize = glGetUniformLocation(program, "d3d_PointSize");
    return true;
}

GLint EffectProgram::Location(const std::string& name) {
    // Results are cached by name, including -1, so a name the program lacks is queried from GL
    // only once.
    auto found = locations.find(name);
    if (found == locations.end())
        found = locations.emplace(name, glGetUniformLocation(program, name.c_str())).first;
    return found->second;
}

void EffectProgram::Use(const d3d9::DeviceState& state, float maxPointSize) {
    glUseProgram(program);
    alphaTest.Set(state);
    if (viewport >= 0) {
        const D3DVIEWPORT9& v = state.viewport;
        glUniform4f(viewport, static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                    static_cast<float>(v.Height));
    }
    if (pointSize >= 0) {
        const auto& rs = state.renderStates;
        // The render states hold float bits. For example, a maximum of 100 with `maxPointSize` 64
        // gives a high of 64; with a minimum of 1 and a size of 80, the uniform is 64. A minimum
        // above the high is lowered to it.
        const float high = std::min(std::bit_cast<float>(rs[D3DRS_POINTSIZE_MAX]), maxPointSize);
        const float low = std::min(std::bit_cast<float>(rs[D3DRS_POINTSIZE_MIN]), high);
        glUniform1f(pointSize, std::clamp(std::bit_cast<float>(rs[D3DRS_POINTSIZE]), low, high));
    }
    if (state.constants == nullptr) return;
    for (const d3d9::ProgramConstant& c : state.constants->Values()) {
        const GLint location = Location(c.name);
        // Constants the program does not use, and empty arrays, are skipped.
        if (location < 0 || c.count == 0) continue;
        const auto count = static_cast<GLsizei>(c.count);
        switch (c.type) {
            case d3d9::ConstantType::Float:
                // A component count outside 1 to 4 uploads nothing.
                if (c.components == 1) glUniform1fv(location, count, c.floats.data());
                if (c.components == 2) glUniform2fv(location, count, c.floats.data());
                if (c.components == 3) glUniform3fv(location, count, c.floats.data());
                if (c.components == 4) glUniform4fv(location, count, c.floats.data());
                break;
            case d3d9::ConstantType::Int:
                if (c.components == 1) glUniform1iv(location, count, c.ints.data());
                if (c.components == 2) glUniform2iv(location, count, c.ints.data());
                if (c.components == 3) glUniform3iv(location, count, c.ints.data());
                if (c.components == 4) glUniform4iv(location, count, c.ints.data());
                break;
            case d3d9::ConstantType::Matrix:
                // D3DX rows become GLSL columns: `m * v` is the row-vector product.
                glUniformMatrix4fv(location, count, GL_FALSE, c.floats.data());
                break;
            case d3d9::ConstantType::Sampler:
                // Only the first int is sent, as the texture unit.
                glUniform1i(location, c.ints[0]);
                break;
        }
    }
}

}  // namespace d3d9gl

namespace d3d9 {

// Produces the same pieces, in the same order, that `Build` compiles. The outputs are cleared
// first so that earlier contents do not remain.
void ComposeProgramStages(const ProgramSource& source, std::string* vertex, std::string* fragment) {
    std::vector<const char*> vertexPieces, fragmentPieces;
    d3d9gl::StagePieces(source, &vertexPieces, &fragmentPieces);
    vertex->clear();
    fragment->clear();
    for (const char* piece : vertexPieces) *vertex += piece;
    for (const char* piece : fragmentPieces) *fragment += piece;
}

}  // namespace d3d9
