// The small GLSL program that stands in for the fixed-function pipeline: world-view-projection or
// pre-transformed (XYZRHW) positions, diffuse colour or material colour, texture stage 0 with
// SELECTARG1/SELECTARG2/MODULATE, alpha test and point sprites. Nothing else of the fixed
// pipeline is served.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "platform/d3d9/Driver.h"

namespace d3d9gl {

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
    // Uses the program with the uniforms of `state` for a draw with `layout`; `targetWidth` and
    // `targetHeight` size the current render target.
    void Use(const d3d9::DeviceState& state, const std::vector<D3DVERTEXELEMENT9>& layout, bool hasTexture,
             bool pointSprites);

private:
    GLuint program = 0;
    GLint worldViewProjection = -1, pretransformed = -1, viewport = -1, hasColor = -1, lighting = -1,
          materialDiffuse = -1, pointSize = -1, textureUnit = -1, hasTexture = -1, colorOp = -1,
          colorArgs = -1, alphaOp = -1, alphaArgs = -1, textureFactor = -1, alphaTest = -1, alphaFunc = -1,
          alphaRef = -1, pointSprite = -1;
};

}  // namespace d3d9gl
