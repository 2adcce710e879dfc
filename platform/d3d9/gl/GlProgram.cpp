#include "platform/d3d9/gl/GlProgram.h"

#include <bit>
#include <cstdio>

namespace d3d9gl {

namespace {

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 inPosition;
layout(location = 4) in vec4 inColor;
layout(location = 6) in vec2 inTexCoord;
uniform mat4 worldViewProjection;  // Direct3D rows uploaded as columns: M * v is v x M
uniform bool pretransformed;
uniform vec4 viewport;             // x, y, width, height in pixels
uniform bool hasColor;
uniform bool lighting;
uniform vec4 materialDiffuse;
uniform float pointSize;
out vec4 color;
out vec2 texCoord;
void main() {
    if (pretransformed) {
        // Direct3D 9 pixel centres sit on integers, OpenGL's on halves.
        float w = 1.0 / inPosition.w;
        vec2 ndc = vec2((inPosition.x + 0.5 - viewport.x) / viewport.z * 2.0 - 1.0,
                        1.0 - (inPosition.y + 0.5 - viewport.y) / viewport.w * 2.0);
        gl_Position = vec4(ndc * w, inPosition.z * w, w);
    } else {
        gl_Position = worldViewProjection * vec4(inPosition.xyz, 1.0);
    }
    // Surfaces are stored top row first, so the picture is drawn upside down.
    gl_Position.y = -gl_Position.y;
    if (lighting && !pretransformed) color = materialDiffuse;
    else color = hasColor ? inColor : vec4(1.0);
    texCoord = inTexCoord;
    gl_PointSize = pointSize;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 color;
in vec2 texCoord;
uniform sampler2D texture0;
uniform bool hasTexture;
uniform int colorOp;
uniform ivec2 colorArgs;
uniform int alphaOp;
uniform ivec2 alphaArgs;
uniform vec4 textureFactor;
uniform bool alphaTest;
uniform int alphaFunc;
uniform float alphaRef;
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

bool Passes(float a) {
    if (alphaFunc == 1) return false;
    if (alphaFunc == 2) return a < alphaRef;
    if (alphaFunc == 3) return a == alphaRef;
    if (alphaFunc == 4) return a <= alphaRef;
    if (alphaFunc == 5) return a > alphaRef;
    if (alphaFunc == 6) return a != alphaRef;
    if (alphaFunc == 7) return a >= alphaRef;
    return true;
}

void main() {
    vec2 uv = pointSprite ? gl_PointCoord : texCoord;
    // An empty stage reads as white, so MODULATE leaves the diffuse colour.
    vec4 sampled = hasTexture ? texture(texture0, uv) : vec4(1.0);
    vec4 result = vec4(Combine(colorOp, colorArgs, sampled).rgb, Combine(alphaOp, alphaArgs, sampled).a);
    // Quantised as the render target will store it, so that ALPHAREF compares like the platform.
    if (alphaTest && !Passes(floor(result.a * 255.0 + 0.5))) discard;
    fragColor = result;
}
)";

// True when the shader or program reports success; otherwise prints its log.
bool Succeeded(GLuint object, GLenum status, void (*get)(GLuint, GLenum, GLint*),
               void (*log)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint ok = 0;
    get(object, status, &ok);
    if (ok) return true;
    char text[2048];
    log(object, sizeof text, nullptr, text);
    std::fprintf(stderr, "d3d9 gl: %s\n", text);
    return false;
}

GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    if (Succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog)) return shader;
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

bool FixedFunctionProgram::Build() {
    GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) return false;
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!Succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog)) return false;
    auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
    worldViewProjection = at("worldViewProjection");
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
    alphaTest = at("alphaTest");
    alphaFunc = at("alphaFunc");
    alphaRef = at("alphaRef");
    pointSprite = at("pointSprite");
    return true;
}

void FixedFunctionProgram::Destroy() {
    if (program != 0) glDeleteProgram(program);
    program = 0;
}

void FixedFunctionProgram::Use(const d3d9::DeviceState& state, const std::vector<D3DVERTEXELEMENT9>& layout,
                               bool textured, bool pointSprites) {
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
    glUniform1i(pretransformed, Has(layout, D3DDECLUSAGE_POSITIONT, 0));
    const D3DVIEWPORT9& v = state.viewport;
    glUniform4f(viewport, static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                static_cast<float>(v.Height));
    glUniform1i(hasColor, Has(layout, D3DDECLUSAGE_COLOR, 0));
    glUniform1i(lighting, state.renderStates[D3DRS_LIGHTING] != FALSE);
    ColorValue(materialDiffuse, state.material.Diffuse);
    const float size = std::bit_cast<float>(state.renderStates[D3DRS_POINTSIZE]);
    const float low = std::bit_cast<float>(state.renderStates[D3DRS_POINTSIZE_MIN]);
    const float high = std::bit_cast<float>(state.renderStates[D3DRS_POINTSIZE_MAX]);
    glUniform1f(pointSize, size < low ? low : size > high ? high : size);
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
    glUniform1i(alphaTest, state.renderStates[D3DRS_ALPHATESTENABLE] != FALSE);
    glUniform1i(alphaFunc, static_cast<GLint>(state.renderStates[D3DRS_ALPHAFUNC]));
    glUniform1f(alphaRef, static_cast<float>(state.renderStates[D3DRS_ALPHAREF] & 0xFF));
    glUniform1i(pointSprite, pointSprites);
}

}  // namespace d3d9gl
