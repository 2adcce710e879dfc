#include "platform/d3d9/gl/GlDriver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/d3d9/Buffer.h"
#include "platform/d3d9/Resource.h"

namespace d3d9gl {

namespace {

struct PixelFormat {
    GLint internal;
    GLenum format;
    GLenum type;
    GLint swizzle[4];
};

// Texture formats as stored in memory: 32-bit ARGB is B, G, R, A bytes.
bool PixelFormatOf(D3DFORMAT format, PixelFormat* out) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
            *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
            return true;
        case D3DFMT_X8R8G8B8:
            *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
            return true;
        case D3DFMT_R5G6B5:
            *out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
            return true;
        case D3DFMT_A8:
            *out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
            return true;
        case D3DFMT_L8:
            *out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}};
            return true;
        default:
            return false;
    }
}

GLenum DepthFormatOf(D3DFORMAT format) {
    return format == D3DFMT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8;
}

GLenum DepthAttachmentOf(D3DFORMAT format) {
    return format == D3DFMT_D16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT;
}

GLenum Blend(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA:
            return GL_DST_ALPHA;  // 1 on a back buffer without alpha, as on the platform
        case D3DBLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

GLenum BlendOp(DWORD op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT:
            return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN:
            return GL_MIN;
        case D3DBLENDOP_MAX:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;
    }
}

GLenum Compare(DWORD func) {
    static const GLenum table[] = {GL_NEVER,   GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return func < std::size(table) ? table[func] : GL_LEQUAL;
}

GLenum Primitive(D3DPRIMITIVETYPE type) {
    switch (type) {
        case D3DPT_POINTLIST:
            return GL_POINTS;
        case D3DPT_LINELIST:
            return GL_LINES;
        case D3DPT_LINESTRIP:
            return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP:
            return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

GLint Address(DWORD mode) {
    switch (mode) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

GLint MinFilter(DWORD min, DWORD mip, bool hasMips) {
    const bool linear = min >= D3DTEXF_LINEAR;
    if (!hasMips || mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Whether another thread may be writing the CPU copy of a waiting texture or buffer: one of its
// levels, or the buffer, is locked.
bool BeingWritten(const IDirect3DResource9* resource) {
    return resource->GetType() == D3DRTYPE_TEXTURE ? static_cast<const IDirect3DTexture9*>(resource)->Locked()
                                                   : static_cast<const Direct3DBuffer9*>(resource)->Locked();
}

bool IsBackBuffer(const IDirect3DSurface9* s) {
    return s->GetKind() == IDirect3DSurface9::Kind::BackBuffer;
}
bool IsAutoDepth(const IDirect3DSurface9* s) {
    return s->GetKind() == IDirect3DSurface9::Kind::DepthStencil && !s->Standalone();
}

}  // namespace

GlDriver::GlDriver(SDL_Window* window, SDL_Window* ownWindow, SDL_GLContext context)
    : window(window), ownWindow(ownWindow), context(context) {}

GlDriver::~GlDriver() {
    MakeCurrent();
    DeletePending();
    FreeBackBuffer();
    for (auto& [key, texture] : textures) glDeleteTextures(1, &texture.name);
    for (auto& [key, name] : depthBuffers) glDeleteRenderbuffers(1, &name);
    for (auto& [key, buffer] : buffers) glDeleteBuffers(1, &buffer.name);
    for (auto& [key, fb] : framebuffers) glDeleteFramebuffers(1, &fb.name);
    for (auto& [key, effect] : effects) glDeleteProgram(effect.Name());
    glDeleteSamplers(d3d9::kMaxTextureStages, samplers);
    glDeleteBuffers(1, &vertexStream);
    glDeleteBuffers(1, &indexStream);
    glDeleteVertexArrays(1, &vertexArray);
    program.Destroy();
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    if (ownWindow != nullptr) SDL_DestroyWindow(ownWindow);
}

void GlDriver::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
}

bool GlDriver::Initialize(const D3DPRESENT_PARAMETERS& parameters) {
    MakeCurrent();
    if (!program.Build()) return false;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexStream);
    glGenBuffers(1, &indexStream);
    glGenSamplers(d3d9::kMaxTextureStages, samplers);
    // Direct3D depth runs from 0 to 1.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    // Direct3D's clockwise front faces are counter-clockwise in the upside-down picture.
    glFrontFace(GL_CCW);
    glEnable(GL_PROGRAM_POINT_SIZE);
    GLfloat pointRange[2] = {1.0f, 64.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, pointRange);
    maxPointSize = pointRange[1];
    // Sprite coordinates start at the top of the Direct3D picture, the bottom of the GL one.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    return MakeBackBuffer(parameters);
}

bool GlDriver::MakeBackBuffer(const D3DPRESENT_PARAMETERS& p) {
    back.width = p.BackBufferWidth;
    back.height = p.BackBufferHeight;
    const GLsizei samples =
        p.MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES ? static_cast<GLsizei>(p.MultiSampleType) : 0;
    // X8R8G8B8 has no alpha to read: GL then blends with a destination alpha of 1.
    const GLenum colorFormat = p.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
    glGenRenderbuffers(1, &back.color);
    glBindRenderbuffer(GL_RENDERBUFFER, back.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colorFormat, back.width, back.height);
    glGenFramebuffers(1, &back.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, back.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back.color);
    if (p.EnableAutoDepthStencil) {
        glGenRenderbuffers(1, &back.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, back.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, DepthFormatOf(p.AutoDepthStencilFormat),
                                         back.width, back.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachmentOf(p.AutoDepthStencilFormat),
                                  GL_RENDERBUFFER, back.depth);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 0) {
        glGenRenderbuffers(1, &back.resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, back.resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, back.width, back.height);
        glGenFramebuffers(1, &back.resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, back.resolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back.resolveColor);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete) std::fprintf(stderr, "d3d9 gl: the back buffer cannot be made\n");
    return complete;
}

void GlDriver::FreeBackBuffer() {
    GLuint buffers[] = {back.color, back.depth, back.resolveColor};
    GLuint fbs[] = {back.framebuffer, back.resolveFramebuffer};
    glDeleteRenderbuffers(3, buffers);
    glDeleteFramebuffers(2, fbs);
    // Framebuffers that used the automatic depth surface go with it.
    for (auto it = framebuffers.begin(); it != framebuffers.end();) {
        if (it->second.depthOwner == &back || it->second.colorOwner == &back) {
            glDeleteFramebuffers(1, &it->second.name);
            it = framebuffers.erase(it);
        } else {
            ++it;
        }
    }
    back = {};
}

void GlDriver::Forget(const IDirect3DResource9* resource) {
    // Any thread: only the bookkeeping changes now; the GL names die on the drawing thread.
    pending.erase(resource);
    if (auto found = textures.find(resource); found != textures.end()) {
        deadTextures.push_back(found->second.name);
        textures.erase(found);
    }
    if (auto found = buffers.find(resource); found != buffers.end()) {
        deadBuffers.push_back(found->second.name);
        buffers.erase(found);
    }
    if (auto found = depthBuffers.find(resource); found != depthBuffers.end()) {
        deadRenderbuffers.push_back(found->second);
        depthBuffers.erase(found);
    }
    for (auto it = framebuffers.begin(); it != framebuffers.end();) {
        if (it->second.colorOwner == resource || it->second.depthOwner == resource) {
            deadFramebuffers.push_back(it->second.name);
            it = framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDriver::DeletePending() {
    if (!deadTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(deadTextures.size()), deadTextures.data());
    if (!deadRenderbuffers.empty())
        glDeleteRenderbuffers(static_cast<GLsizei>(deadRenderbuffers.size()), deadRenderbuffers.data());
    if (!deadFramebuffers.empty())
        glDeleteFramebuffers(static_cast<GLsizei>(deadFramebuffers.size()), deadFramebuffers.data());
    if (!deadBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(deadBuffers.size()), deadBuffers.data());
    for (GLuint program : deadPrograms) glDeleteProgram(program);
    deadPrograms.clear();
    deadBuffers.clear();
    deadTextures.clear();
    deadRenderbuffers.clear();
    deadFramebuffers.clear();
}

GLuint GlDriver::TextureFor(IDirect3DTexture9* texture) {
    TextureObject& object = textures[texture];
    if (object.name != 0 && object.generation == texture->Generation()) return object.name;
    pending.erase(texture);
    PixelFormat format{};
    if (!PixelFormatOf(texture->Format(), &format)) return 0;
    const bool fresh = object.name == 0;
    if (fresh) glGenTextures(1, &object.name);
    glBindTexture(GL_TEXTURE_2D, object.name);
    stageBound[0] = true;  // bound on the active unit: 0, or the stage BindTextures binds it to anyway
    const bool renderTarget = (texture->Usage() & D3DUSAGE_RENDERTARGET) != 0;
    // A render target's pixels live only in GL: allocate it once and never upload over it.
    if (!renderTarget || fresh) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLint levels = static_cast<GLint>(texture->GetLevelCount());
        for (GLint level = 0; level < levels; ++level) {
            IDirect3DSurface9* surface = texture->LevelSurface(level);
            glTexImage2D(GL_TEXTURE_2D, level, format.internal, surface->Desc().Width, surface->Desc().Height,
                         0, format.format, format.type, renderTarget ? nullptr : surface->Bits());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle);
    }
    object.generation = texture->Generation();
    return object.name;
}

GLuint GlDriver::DepthBufferFor(IDirect3DSurface9* surface) {
    if (surface == nullptr) return 0;
    if (IsAutoDepth(surface)) return back.depth;
    GLuint& name = depthBuffers[surface];
    if (name == 0) {
        glGenRenderbuffers(1, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, name);
        glRenderbufferStorage(GL_RENDERBUFFER, DepthFormatOf(surface->Desc().Format), surface->Desc().Width,
                              surface->Desc().Height);
    }
    return name;
}

GLuint GlDriver::FramebufferFor(IDirect3DSurface9* color, IDirect3DSurface9* depth, bool* complete) {
    if (complete != nullptr) *complete = true;
    // The back buffer with its own depth surface (or with none when it has none) is ready made.
    if (IsBackBuffer(color) &&
        ((depth != nullptr && IsAutoDepth(depth)) || (depth == nullptr && back.depth == 0)))
        return back.framebuffer;
    const void* colorOwner = IsBackBuffer(color) ? static_cast<const void*>(&back) : color->Container();
    const void* depthOwner = depth == nullptr     ? nullptr
                             : IsAutoDepth(depth) ? static_cast<const void*>(&back)
                                                  : depth;
    Framebuffer& fb = framebuffers[{colorOwner, depthOwner}];
    if (fb.name != 0) {
        if (complete != nullptr) *complete = fb.complete;
        return fb.name;
    }
    fb.colorOwner = colorOwner;
    fb.depthOwner = depthOwner;
    glGenFramebuffers(1, &fb.name);
    glBindFramebuffer(GL_FRAMEBUFFER, fb.name);
    if (IsBackBuffer(color))
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back.color);
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               TextureFor(color->Container()), 0);
    if (depth != nullptr)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachmentOf(depth->Desc().Format), GL_RENDERBUFFER,
                                  DepthBufferFor(depth));
    fb.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!fb.complete) std::fprintf(stderr, "d3d9 gl: render target incomplete\n");
    if (complete != nullptr) *complete = fb.complete;
    return fb.name;
}

IDirect3DSurface9* GlDriver::UsableDepth(const d3d9::DeviceState& state) {
    // A depth surface of another size or sample count would leave the framebuffer incomplete:
    // the target is drawn without depth instead, as the platform's drivers tolerate.
    IDirect3DSurface9* depth = state.depthStencil;
    if (depth == nullptr || !d3d9::DepthFitsTarget(state.renderTarget->Desc(), depth->Desc())) return nullptr;
    return depth;
}

bool GlDriver::BindTarget(const d3d9::DeviceState& state) {
    bool complete = false;
    glBindFramebuffer(GL_FRAMEBUFFER, FramebufferFor(state.renderTarget, UsableDepth(state), &complete));
    if (!complete) return false;
    const D3DVIEWPORT9& v = state.viewport;
    // Stored top row first: Direct3D's Y is GL's Y.
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
    glDepthRange(v.MinZ, v.MaxZ);
    return true;
}

HRESULT GlDriver::Clear(const d3d9::DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                        D3DCOLOR color, float z, DWORD stencil) {
    MakeCurrent();
    DeletePending();
    if (!BindTarget(state)) return D3DERR_INVALIDCALL;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 (color >> 24) / 255.0f);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil));
    GLbitfield mask = 0;
    if ((flags & D3DCLEAR_TARGET) != 0) mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & D3DCLEAR_ZBUFFER) != 0) mask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & D3DCLEAR_STENCIL) != 0) mask |= GL_STENCIL_BUFFER_BIT;
    glEnable(GL_SCISSOR_TEST);
    const D3DVIEWPORT9& v = state.viewport;
    const bool scissored = state.renderStates[D3DRS_SCISSORTESTENABLE] != FALSE;
    const RECT& s = state.scissor;
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        // Clipped to the viewport, and to the scissor rectangle while its test is on, as the platform clears.
        x1 = std::max<LONG>(x1, v.X);
        y1 = std::max<LONG>(y1, v.Y);
        x2 = std::min<LONG>(x2, v.X + v.Width);
        y2 = std::min<LONG>(y2, v.Y + v.Height);
        if (scissored) {
            x1 = std::max(x1, s.left);
            y1 = std::max(y1, s.top);
            x2 = std::min(x2, s.right);
            y2 = std::min(y2, s.bottom);
        }
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    };
    if (count == 0) clearRect(v.X, v.Y, v.X + v.Width, v.Y + v.Height);
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    glDisable(GL_SCISSOR_TEST);
    return D3D_OK;
}

void GlDriver::ApplyRenderStates(const d3d9::DeviceState& state) {
    const auto& rs = state.renderStates;
    if (rs[D3DRS_ZENABLE] != D3DZB_FALSE && UsableDepth(state) != nullptr) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_ALPHABLENDENABLE] != FALSE) {
        glEnable(GL_BLEND);
        glBlendFunc(Blend(rs[D3DRS_SRCBLEND]), Blend(rs[D3DRS_DESTBLEND]));
        glBlendEquation(BlendOp(rs[D3DRS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }
    switch (rs[D3DRS_CULLMODE]) {
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            break;
        default:
            glDisable(GL_CULL_FACE);
    }
    if (rs[D3DRS_SCISSORTESTENABLE] != FALSE) {
        glEnable(GL_SCISSOR_TEST);
        // Stored top row first: Direct3D's Y is GL's Y.
        const RECT& s = state.scissor;
        glScissor(s.left, s.top, s.right - s.left, s.bottom - s.top);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const DWORD write = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((write & 1) != 0, (write & 2) != 0, (write & 4) != 0, (write & 8) != 0);
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                     : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                                             : GL_FILL);
}

void GlDriver::SetSampler(DWORD stage, const SamplerParameters& p) {
    SamplerParameters& set = samplerSet[stage];
    const GLuint sampler = samplers[stage];
    // A sampler object starts with GL's defaults, which need not be the stage's.
    const bool fresh = set.min == 0;
    if (fresh || set.wrapS != p.wrapS) glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, p.wrapS);
    if (fresh || set.wrapT != p.wrapT) glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, p.wrapT);
    if (fresh || set.mag != p.mag) glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, p.mag);
    if (fresh || set.min != p.min) glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, p.min);
    if (fresh || set.border != p.border) {
        const DWORD b = p.border;
        const float color[4] = {((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                                (b >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
    }
    set = p;
}

void GlDriver::BindTextures(const d3d9::DeviceState& state) {
    for (DWORD stage = 0; stage < d3d9::kMaxTextureStages; ++stage) {
        auto* texture = static_cast<IDirect3DTexture9*>(state.textures[stage]);
        if (texture == nullptr) {
            // An emptied stage must not keep showing the last texture to a program's sampler.
            if (stageBound[stage]) {
                glActiveTexture(GL_TEXTURE0 + stage);
                glBindTexture(GL_TEXTURE_2D, 0);
                stageBound[stage] = false;
            }
            continue;
        }
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, TextureFor(texture));
        stageBound[stage] = true;
        const auto& ss = state.samplerStates[stage];
        SetSampler(stage,
                   {Address(ss[D3DSAMP_ADDRESSU]), Address(ss[D3DSAMP_ADDRESSV]),
                    ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST,
                    MinFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER], texture->GetLevelCount() > 1),
                    ss[D3DSAMP_BORDERCOLOR]});
        glBindSampler(stage, samplers[stage]);
    }
    glActiveTexture(GL_TEXTURE0);
}

void GlDriver::BindBuffer(GLenum target, const Direct3DBuffer9* buffer) {
    BufferObject& object = buffers[buffer];
    if (object.name == 0) glGenBuffers(1, &object.name);
    glBindBuffer(target, object.name);
    if (object.generation != buffer->Generation()) {
        pending.erase(buffer);
        glBufferData(target, buffer->Size(), buffer->Data(), GL_STATIC_DRAW);
        object.generation = buffer->Generation();
    }
}

void GlDriver::SetupVertices(const d3d9::DrawCall& call) {
    glBindVertexArray(vertexArray);
    std::array<uintptr_t, d3d9::kMaxStreams> start{};
    std::array<GLuint, d3d9::kMaxStreams> names{};
    for (UINT i = 0; i < d3d9::kMaxStreams; ++i) {
        const d3d9::DrawStream& stream = call.streams[i];
        if (stream.vertices == nullptr) continue;
        if (stream.buffer != nullptr) {
            // Buffers stay on the GPU between draws; the call's first vertex is an offset into them.
            BindBuffer(GL_ARRAY_BUFFER, stream.buffer);
            start[i] = static_cast<uintptr_t>(stream.vertices - stream.buffer->Data());
            names[i] = buffers[stream.buffer].name;
        } else {
            // User memory (stream 0 only): orphan and refill the stream buffer.
            glBindBuffer(GL_ARRAY_BUFFER, vertexStream);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.vertexRange) * stream.stride,
                         stream.vertices, GL_STREAM_DRAW);
            names[i] = vertexStream;
        }
    }
    unsigned enabled = 0;
    GLuint bound = 0;
    for (const D3DVERTEXELEMENT9& e : *call.layout) {
        const GLuint location = LocationOf(e);
        if (location == kAttributeCount) continue;
        if (names[e.Stream] != bound) {
            bound = names[e.Stream];
            glBindBuffer(GL_ARRAY_BUFFER, bound);
        }
        const auto* offset = reinterpret_cast<const void*>(start[e.Stream] + e.Offset);
        const auto stride = static_cast<GLsizei>(call.streams[e.Stream].stride);
        enabled |= 1u << location;
        switch (e.Type) {
            case D3DDECLTYPE_FLOAT1:
            case D3DDECLTYPE_FLOAT2:
            case D3DDECLTYPE_FLOAT3:
            case D3DDECLTYPE_FLOAT4:
                glVertexAttribPointer(location, e.Type - D3DDECLTYPE_FLOAT1 + 1, GL_FLOAT, GL_FALSE, stride,
                                      offset);
                break;
            case D3DDECLTYPE_D3DCOLOR:
                // Stored B, G, R, A: GL swaps them back with the BGRA size.
                glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
                break;
            case D3DDECLTYPE_UBYTE4:
                glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset);
                break;
            case D3DDECLTYPE_UBYTE4N:
                glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset);
                break;
            case D3DDECLTYPE_SHORT2:
            case D3DDECLTYPE_SHORT4:
                glVertexAttribPointer(location, e.Type == D3DDECLTYPE_SHORT2 ? 2 : 4, GL_SHORT, GL_FALSE,
                                      stride, offset);
                break;
            default:
                enabled &= ~(1u << location);
        }
    }
    // Arrays switched on or off only where this draw's layout differs from the last one's.
    for (GLuint location = 0; location < kAttributeCount; ++location) {
        const unsigned bit = 1u << location;
        if ((enabled & bit) == (enabledAttributes & bit)) continue;
        if ((enabled & bit) != 0)
            glEnableVertexAttribArray(location);
        else
            glDisableVertexAttribArray(location);
    }
    enabledAttributes = enabled;
    // Missing colours read as opaque white, as the fixed pipeline's default diffuse (a draw from an
    // enabled array leaves the attribute's constant value undefined).
    if ((enabled & (1u << kColor0)) == 0) glVertexAttrib4f(kColor0, 1.0f, 1.0f, 1.0f, 1.0f);
}

EffectProgram* GlDriver::EffectFor(d3d9::ProgramHandle program) {
    const auto found = effects.find(program);
    if (found == effects.end() || !found->second.Build()) return nullptr;
    return &found->second;
}

HRESULT GlDriver::Draw(const d3d9::DeviceState& state, const d3d9::DrawCall& call) {
    MakeCurrent();
    DeletePending();
    EffectProgram* effect = nullptr;
    if (state.program != d3d9::kNoProgram && (effect = EffectFor(state.program)) == nullptr)
        return D3DERR_INVALIDCALL;
    if (!BindTarget(state)) return D3DERR_INVALIDCALL;
    ApplyRenderStates(state);
    BindTextures(state);
    if (effect != nullptr) {
        effect->Use(state, maxPointSize);
    } else {
        const bool pointSprites =
            call.type == D3DPT_POINTLIST && state.renderStates[D3DRS_POINTSPRITEENABLE] != FALSE;
        const bool textured = state.textures[0] != nullptr && textures.count(state.textures[0]) != 0;
        program.Use(state, *call.layout, textured, pointSprites, maxPointSize);
    }
    SetupVertices(call);
    const GLenum mode = Primitive(call.type);
    const auto count = static_cast<GLsizei>(call.vertexCount);
    if (call.indices == nullptr) {
        glDrawArrays(mode, 0, count);
        return D3D_OK;
    }
    const GLsizeiptr indexSize = call.indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    glDrawElements(mode, count, indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   SetupIndices(call, indexSize));
    return D3D_OK;
}

void GlDriver::CreateProgram(d3d9::ProgramHandle handle, const d3d9::ProgramSource& source) {
    effects.emplace(handle, EffectProgram(source));
}

void GlDriver::ForgetProgram(d3d9::ProgramHandle handle) {
    const auto found = effects.find(handle);
    if (found == effects.end()) return;
    if (found->second.Name() != 0) deadPrograms.push_back(found->second.Name());
    effects.erase(found);
}

d3d9::ProgramStatus GlDriver::QueryProgram(d3d9::ProgramHandle handle, std::string* log) {
    const auto found = effects.find(handle);
    if (found == effects.end()) return d3d9::ProgramStatus::Failed;
    if (log != nullptr) *log = found->second.Log();
    return found->second.Status();
}

UINT GlDriver::UploadPending(UINT byteBudget) {
    MakeCurrent();
    DeletePending();
    unsigned long long spent = 0;
    UINT waiting = 0;
    for (auto& [handle, effect] : effects) {
        if (effect.Built()) continue;
        if (spent != 0 && spent >= byteBudget) {
            ++waiting;
            continue;
        }
        effect.Build();
        spent += effect.SourceSize() + 1;
    }
    for (auto next = pending.begin(); next != pending.end() && (spent == 0 || spent < byteBudget);) {
        if (BeingWritten(*next)) {
            ++next;
            continue;
        }
        auto* resource = const_cast<IDirect3DResource9*>(*next);
        next = pending.erase(next);
        if (resource->GetType() == D3DRTYPE_TEXTURE) {
            auto* texture = static_cast<IDirect3DTexture9*>(resource);
            TextureFor(texture);
            for (UINT level = 0; level < texture->GetLevelCount(); ++level)
                spent += static_cast<UINT>(texture->LevelSurface(level)->Pitch()) *
                         texture->LevelSurface(level)->Desc().Height;
        } else {
            auto* buffer = static_cast<Direct3DBuffer9*>(resource);
            BindBuffer(GL_ARRAY_BUFFER, buffer);
            spent += buffer->Size();
        }
        spent += 1;
    }
    // A locked item waits for its unlock, not for another step.
    return waiting +
           static_cast<UINT>(std::count_if(pending.begin(), pending.end(),
                                           [](const IDirect3DResource9* r) { return !BeingWritten(r); }));
}

const void* GlDriver::SetupIndices(const d3d9::DrawCall& call, GLsizeiptr indexSize) {
    if (call.indexBuffer != nullptr) {
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, call.indexBuffer);
        return reinterpret_cast<const void*>(static_cast<const BYTE*>(call.indices) -
                                             call.indexBuffer->Data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexStream);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.vertexCount) * indexSize, call.indices,
                 GL_STREAM_DRAW);
    return nullptr;
}

GLuint GlDriver::ReadableFramebuffer(IDirect3DSurface9* surface) {
    return IsBackBuffer(surface) ? ResolvedBackBuffer() : FramebufferFor(surface, nullptr);
}

GLuint GlDriver::ResolvedBackBuffer() {
    if (back.resolveFramebuffer == 0) return back.framebuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back.resolveFramebuffer);
    const auto w = static_cast<GLint>(back.width), h = static_cast<GLint>(back.height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return back.resolveFramebuffer;
}

HRESULT GlDriver::ReadRenderTarget(IDirect3DSurface9* source, BYTE* destination, INT pitch) {
    MakeCurrent();
    DeletePending();
    // Only this read's own errors count.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadableFramebuffer(source));
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return D3DERR_INVALIDCALL;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
    // Stored top row first, so the rows come out in Direct3D's order.
    glReadPixels(0, 0, static_cast<GLsizei>(source->Desc().Width),
                 static_cast<GLsizei>(source->Desc().Height), GL_BGRA, GL_UNSIGNED_BYTE, destination);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_DRIVERINTERNALERROR;
}

HRESULT GlDriver::Present(HWND) {
    MakeCurrent();
    DeletePending();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedBackBuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const auto w = static_cast<GLint>(back.width), h = static_cast<GLint>(back.height);
    glBlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window);
    return D3D_OK;
}

HRESULT GlDriver::Reset(const D3DPRESENT_PARAMETERS& parameters) {
    MakeCurrent();
    DeletePending();
    FreeBackBuffer();
    return MakeBackBuffer(parameters) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

}  // namespace d3d9gl
