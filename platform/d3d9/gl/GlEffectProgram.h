// One effect program on OpenGL: the pass's GLSL wrapped in the layer's prelude and epilogue
// (see platform/d3d9/Program.h), built on the drawing thread at its first use.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>
#include <unordered_map>

#include "platform/d3d9/Driver.h"
#include "platform/d3d9/gl/GlProgram.h"

namespace d3d9gl {

class EffectProgram {
public:
    explicit EffectProgram(d3d9::ProgramSource source) : source(std::move(source)) {}
    // Compiles and links once; false when that failed (the log is printed the first time).
    bool Build();
    bool Built() const { return status != d3d9::ProgramStatus::Pending; }
    d3d9::ProgramStatus Status() const { return status; }
    const std::string& Log() const { return log; }
    size_t SourceSize() const { return source.vertex.size() + source.fragment.size(); }
    // The GL program, 0 before a successful build; the caller deletes it.
    GLuint Name() const { return program; }
    // Uses the built program for a draw with the device's alpha test, viewport and point size and
    // the committed constants; `maxPointSize` is the most the GL driver draws.
    void Use(const d3d9::DeviceState& state, float maxPointSize);

private:
    GLint Location(const std::string& name);

    d3d9::ProgramSource source;
    d3d9::ProgramStatus status = d3d9::ProgramStatus::Pending;
    std::string log;
    GLuint program = 0;
    AlphaTestUniforms alphaTest;
    GLint viewport = -1, pointSize = -1;
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace d3d9gl
