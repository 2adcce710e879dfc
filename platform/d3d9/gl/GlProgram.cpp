#include "platform/d3d9/gl/GlProgram.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

namespace d3d9gl {

const char* const kShaderVersion = "#version 330 core\n";

const char* const kPretransformGlsl = R"(
// Direct3D 9 pixel centres sit on integers, OpenGL's on halves.
vec4 d3d_Pretransformed(vec4 p, vec4 viewport) {
    float w = 1.0 / p.w;
    vec2 ndc = vec2((p.x + 0.5 - viewport.x) / viewport.z * 2.0 - 1.0,
                    1.0 - (p.y + 0.5 - viewport.y) / viewport.w * 2.0);
    return vec4(ndc * w, p.z * w, w);
}
)";

const char* const kAlphaTestGlsl = R"(
uniform bool d3d_AlphaTest;
uniform int d3d_AlphaFunc;
uniform float d3d_AlphaRef;
// Quantised as the render target will store it, so that ALPHAREF compares like the platform.
bool d3d_AlphaPasses(float alpha) {
    if (!d3d_AlphaTest) return true;
    float a = floor(alpha * 255.0 + 0.5);
    if (d3d_AlphaFunc == 1) return false;
    if (d3d_AlphaFunc == 2) return a < d3d_AlphaRef;
    if (d3d_AlphaFunc == 3) return a == d3d_AlphaRef;
    if (d3d_AlphaFunc == 4) return a <= d3d_AlphaRef;
    if (d3d_AlphaFunc == 5) return a > d3d_AlphaRef;
    if (d3d_AlphaFunc == 6) return a != d3d_AlphaRef;
    if (d3d_AlphaFunc == 7) return a >= d3d_AlphaRef;
    return true;
}
)";

namespace {

const char* const kVertexShader = R"(
layout(location = 0) in vec4 inPosition;
layout(location = 4) in vec4 inColor;
layout(location = 6) in vec2 inTexCoord;
layout(location = 8) in float inPointSize;
uniform mat4 worldViewProjection;  // Direct3D rows uploaded as columns: M * v is v x M
uniform mat4 worldView;
uniform bool pretransformed;
uniform vec4 viewport;             // x, y, width, height in pixels
uniform bool hasColor;
uniform bool lighting;
uniform vec4 materialDiffuse;
uniform float pointSize;
uniform bool hasPointSize;
uniform bool pointScale;
uniform vec3 pointScaleFactors;    // A, B, C
uniform vec2 pointSizeRange;       // min, max
out vec4 color;
out vec2 texCoord;
void main() {
    if (pretransformed) {
        gl_Position = d3d_Pretransformed(inPosition, viewport);
    } else {
        gl_Position = worldViewProjection * vec4(inPosition.xyz, 1.0);
    }
    // Surfaces are stored top row first, so the picture is drawn upside down.
    gl_Position.y = -gl_Position.y;
    if (lighting && !pretransformed) color = materialDiffuse;
    else color = hasColor ? inColor : vec4(1.0);
    texCoord = inTexCoord;
    float size = hasPointSize ? inPointSize : pointSize;
    if (pointScale && !pretransformed) {
        // Scaled by the eye distance, in units of the viewport's height.
        float d = length((worldView * vec4(inPosition.xyz, 1.0)).xyz);
        float f = pointScaleFactors.x + pointScaleFactors.y * d + pointScaleFactors.z * d * d;
        size = viewport.w * size * sqrt(1.0 / f);
    }
    gl_PointSize = clamp(size, pointSizeRange.x, pointSizeRange.y);
}
)";

const char* const kFragmentShader = R"(
in vec4 color;
in vec2 texCoord;
uniform sampler2D texture0;
uniform bool hasTexture;
uniform int colorOp;
uniform ivec2 colorArgs;
uniform int alphaOp;
uniform ivec2 alphaArgs;
uniform vec4 textureFactor;
uniform bool pointSprite;
out vec4 fragColor;

vec4 Argument(int which, vec4 sampled) {
    which = which & 15;
    if (which == 2) return sampled;
    if (which == 3) return textureFactor;
    return color;  // diffuse, and current at stage 0
}

vec4 Combine(int op, ivec2 args, vec4 sampled) {
    vec4 a = Argument(args.x, sampled);
    vec4 b = Argument(args.y, sampled);
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 4) return a * b;
    if (op == 5) return min(a * b * 2.0, 1.0);
    if (op == 7) return min(a + b, 1.0);
    return color;  // disabled
}

void main() {
    vec2 uv = pointSprite ? gl_PointCoord : texCoord;
    // An empty stage reads as white, so MODULATE leaves the diffuse colour.
    vec4 sampled = hasTexture ? texture(texture0, uv) : vec4(1.0);
    vec4 result = vec4(Combine(colorOp, colorArgs, sampled).rgb, Combine(alphaOp, alphaArgs, sampled).a);
    if (!d3d_AlphaPasses(result.a)) discard;
    fragColor = result;
}
)";

// Empty when the shader or program reports success; otherwise its log.
std::string Problem(GLuint object, GLenum status, void (*get)(GLuint, GLenum, GLint*),
                    void (*log)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint ok = 0;
    get(object, status, &ok);
    if (ok) return {};
    char text[4096] = {};
    log(object, sizeof text, nullptr, text);
    return text[0] != 0 ? text : "failed without a log";
}

GLuint Compile(GLenum type, const std::vector<const char*>& parts, std::string* problem) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(shader);
    *problem = Problem(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog);
    if (problem->empty()) return shader;
    glDeleteShader(shader);
    return 0;
}

bool Has(const std::vector<D3DVERTEXELEMENT9>& layout, BYTE usage, BYTE index) {
    for (const auto& e : layout)
        if (e.Usage == usage && e.UsageIndex == index) return true;
    return false;
}

void ColorValue(GLint location, const D3DCOLORVALUE& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

}  // namespace

GLuint LocationOf(const D3DVERTEXELEMENT9& e) {
    switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT:
            return e.UsageIndex == 0 ? kPosition : kAttributeCount;
        case D3DDECLUSAGE_BLENDWEIGHT:
            return kBlendWeight;
        case D3DDECLUSAGE_BLENDINDICES:
            return kBlendIndices;
        case D3DDECLUSAGE_NORMAL:
            return e.UsageIndex == 0 ? kNormal : kAttributeCount;
        case D3DDECLUSAGE_COLOR:
            return e.UsageIndex == 0 ? kColor0 : e.UsageIndex == 1 ? kColor1 : kAttributeCount;
        case D3DDECLUSAGE_TEXCOORD:
            return e.UsageIndex == 0 ? kTexCoord0 : e.UsageIndex == 1 ? kTexCoord1 : kAttributeCount;
        case D3DDECLUSAGE_PSIZE:
            return kPointSize;
        default:
            return kAttributeCount;
    }
}

GLuint BuildProgram(const std::vector<const char*>& vertexParts,
                    const std::vector<const char*>& fragmentParts, std::string* log) {
    std::string problem;
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexParts, &problem);
    if (vertex == 0) {
        *log = "vertex: " + problem;
        return 0;
    }
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentParts, &problem);
    if (fragment == 0) {
        *log = "fragment: " + problem;
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    problem = Problem(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog);
    if (problem.empty()) return program;
    *log = "link: " + problem;
    glDeleteProgram(program);
    return 0;
}

void AlphaTestUniforms::Find(GLuint program) {
    enabled = glGetUniformLocation(program, "d3d_AlphaTest");
    func = glGetUniformLocation(program, "d3d_AlphaFunc");
    reference = glGetUniformLocation(program, "d3d_AlphaRef");
}

void AlphaTestUniforms::Set(const d3d9::DeviceState& state) const {
    glUniform1i(enabled, state.renderStates[D3DRS_ALPHATESTENABLE] != FALSE);
    glUniform1i(func, static_cast<GLint>(state.renderStates[D3DRS_ALPHAFUNC]));
    glUniform1f(reference, static_cast<float>(state.renderStates[D3DRS_ALPHAREF] & 0xFF));
}

bool FixedFunctionProgram::Build() {
    std::string log;
    program = BuildProgram({kShaderVersion, kPretransformGlsl, kVertexShader},
                           {kShaderVersion, kAlphaTestGlsl, kFragmentShader}, &log);
    if (program == 0) {
        std::fprintf(stderr, "d3d9 gl: %s\n", log.c_str());
        return false;
    }
    auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
    worldViewProjection = at("worldViewProjection");
    worldView = at("worldView");
    hasPointSize = at("hasPointSize");
    pointScale = at("pointScale");
    pointScaleFactors = at("pointScaleFactors");
    pointSizeRange = at("pointSizeRange");
    pretransformed = at("pretransformed");
    viewport = at("viewport");
    hasColor = at("hasColor");
    lighting = at("lighting");
    materialDiffuse = at("materialDiffuse");
    pointSize = at("pointSize");
    textureUnit = at("texture0");
    hasTexture = at("hasTexture");
    colorOp = at("colorOp");
    colorArgs = at("colorArgs");
    alphaOp = at("alphaOp");
    alphaArgs = at("alphaArgs");
    textureFactor = at("textureFactor");
    alphaTest.Find(program);
    pointSprite = at("pointSprite");
    return true;
}

void FixedFunctionProgram::Destroy() {
    if (program != 0) glDeleteProgram(program);
    program = 0;
}

void FixedFunctionProgram::Use(const d3d9::DeviceState& state, const std::vector<D3DVERTEXELEMENT9>& layout,
                               bool textured, bool pointSprites, float maxPointSize) {
    glUseProgram(program);
    // World x view x projection in float, as the platform's fixed pipeline combines them.
    D3DMATRIX wv{}, wvp{};
    auto multiply = [](const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX& out) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                              a.m[i][3] * b.m[3][j];
    };
    multiply(state.world, state.view, wv);
    multiply(wv, state.projection, wvp);
    glUniformMatrix4fv(worldViewProjection, 1, GL_FALSE, &wvp.m[0][0]);
    glUniformMatrix4fv(worldView, 1, GL_FALSE, &wv.m[0][0]);
    glUniform1i(pretransformed, Has(layout, D3DDECLUSAGE_POSITIONT, 0));
    const D3DVIEWPORT9& v = state.viewport;
    glUniform4f(viewport, static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                static_cast<float>(v.Height));
    glUniform1i(hasColor, Has(layout, D3DDECLUSAGE_COLOR, 0));
    glUniform1i(lighting, state.renderStates[D3DRS_LIGHTING] != FALSE);
    ColorValue(materialDiffuse, state.material.Diffuse);
    const auto& rs = state.renderStates;
    const float high = std::min(std::bit_cast<float>(rs[D3DRS_POINTSIZE_MAX]), maxPointSize);
    glUniform1f(pointSize, std::bit_cast<float>(rs[D3DRS_POINTSIZE]));
    glUniform1i(hasPointSize, Has(layout, D3DDECLUSAGE_PSIZE, 0));
    glUniform1i(pointScale, rs[D3DRS_POINTSCALEENABLE] != FALSE);
    glUniform3f(pointScaleFactors, std::bit_cast<float>(rs[D3DRS_POINTSCALE_A]),
                std::bit_cast<float>(rs[D3DRS_POINTSCALE_B]), std::bit_cast<float>(rs[D3DRS_POINTSCALE_C]));
    glUniform2f(pointSizeRange, std::min(std::bit_cast<float>(rs[D3DRS_POINTSIZE_MIN]), high), high);
    glUniform1i(textureUnit, 0);
    glUniform1i(hasTexture, textured);
    const auto& stage = state.stageStates[0];
    glUniform1i(colorOp, static_cast<GLint>(stage[D3DTSS_COLOROP]));
    glUniform2i(colorArgs, static_cast<GLint>(stage[D3DTSS_COLORARG1]),
                static_cast<GLint>(stage[D3DTSS_COLORARG2]));
    glUniform1i(alphaOp, static_cast<GLint>(stage[D3DTSS_ALPHAOP]));
    glUniform2i(alphaArgs, static_cast<GLint>(stage[D3DTSS_ALPHAARG1]),
                static_cast<GLint>(stage[D3DTSS_ALPHAARG2]));
    const DWORD factor = state.renderStates[D3DRS_TEXTUREFACTOR];
    glUniform4f(textureFactor, ((factor >> 16) & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f,
                (factor & 0xFF) / 255.0f, (factor >> 24) / 255.0f);
    alphaTest.Set(state);
    glUniform1i(pointSprite, pointSprites);
}

}  // namespace d3d9gl
