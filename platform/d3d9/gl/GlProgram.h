// The small GLSL program that stands in for the fixed-function pipeline: world-view-projection or
// pre-transformed (XYZRHW) positions, diffuse colour or material colour, texture stage 0 with
// SELECTARG1/SELECTARG2/MODULATE, alpha test, point sprites and point scaling. Nothing else of
// the fixed pipeline is served. Also the GLSL pieces that effect programs share with it.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>
#include <vector>

#include "platform/d3d9/Driver.h"

namespace d3d9gl {

// "#version 330 core", first in every shader.
extern const char* const kShaderVersion;
// vec4 d3d_Pretransformed(vec4 position, vec4 viewport): an XYZRHW position in clip space, before
// the y flip; `viewport` is x, y, width, height in pixels.
extern const char* const kPretransformGlsl;
// The alpha-test uniforms and bool d3d_AlphaPasses(float alpha).
extern const char* const kAlphaTestGlsl;

// Compiles and links the shaders made of these parts; 0 with the compiler's log in `log`.
GLuint BuildProgram(const std::vector<const char*>& vertexParts,
                    const std::vector<const char*>& fragmentParts, std::string* log);

// The uniforms of kAlphaTestGlsl in one program.
struct AlphaTestUniforms {
    GLint enabled = -1, func = -1, reference = -1;
    void Find(GLuint program);
    // The device's alpha test; the program must be in use.
    void Set(const d3d9::DeviceState& state) const;
};

// Attribute locations by declaration usage; effect programs use the same ones.
enum AttributeLocation : GLuint {
    kPosition = 0,
    kBlendWeight = 1,
    kBlendIndices = 2,
    kNormal = 3,
    kColor0 = 4,
    kColor1 = 5,
    kTexCoord0 = 6,
    kTexCoord1 = 7,
    kPointSize = 8,
    kAttributeCount = 9,
};

// The location of an element's usage, or kAttributeCount for one that is not passed on.
GLuint LocationOf(const D3DVERTEXELEMENT9& element);

class FixedFunctionProgram {
public:
    // Compiles and links; false (with the log on stderr) when the driver refuses it.
    bool Build();
    void Destroy();
    // Uses the program with the uniforms of `state` for a draw with `layout`; point sizes stop at
    // `maxPointSize`, the most the GL driver draws.
    void Use(const d3d9::DeviceState& state, const std::vector<D3DVERTEXELEMENT9>& layout, bool hasTexture,
             bool pointSprites, float maxPointSize);

private:
    GLuint program = 0;
    GLint worldViewProjection = -1, pretransformed = -1, viewport = -1, hasColor = -1, lighting = -1,
          materialDiffuse = -1, pointSize = -1, textureUnit = -1, hasTexture = -1, colorOp = -1,
          colorArgs = -1, alphaOp = -1, alphaArgs = -1, textureFactor = -1, pointSprite = -1, worldView = -1,
          hasPointSize = -1, pointScale = -1, pointScaleFactors = -1, pointSizeRange = -1;
    AlphaTestUniforms alphaTest;
};

}  // namespace d3d9gl
