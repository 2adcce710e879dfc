#include "graphics/Graphics2D.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "graphics/Direct3D.h"
#include "graphics/GraphicsFont.h"
#include "graphics/Texture.h"

namespace dxlib {

namespace {

Matrix Identity() {
    Matrix m;
    return *MatrixScaling(&m, 1.0f, 1.0f, 1.0f);
}

// Moves (x, y) from the anchor to the top-left corner.
template <class T>
void Anchor(T& x, T& y, T width, T height, int flags) {
    if ((flags & kAnchorRight) != 0)
        x -= width;
    else if ((flags & kAnchorCenterX) != 0)
        x -= width / 2;
    if ((flags & kAnchorBottom) != 0)
        y -= height;
    else if ((flags & kAnchorCenterY) != 0)
        y -= height / 2;
}

std::function<void(const Drawn2D&)>& Drawn2DObserver() {
    static std::function<void(const Drawn2D&)> observer;
    return observer;
}

}  // namespace

Graphics2D::Graphics2D() : transform(Identity()) {
    D3DComPtr<IDirect3DDevice9> held = Direct3D::GetInstance()->GetDevice();
    device = held.get();  // the reference goes with `held`: the device outlives this context
    ReadViewport();
}

Graphics2D::~Graphics2D() {
    device = nullptr;
}

void Graphics2D::ReadViewport() {
    D3DVIEWPORT9 v{};
    if (device != nullptr) device->GetViewport(&v);
    viewport = {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
                static_cast<float>(v.Height)};
}

int Graphics2D::Begin() {
    if (device == nullptr) return 1;
    device->SetVertexShader(nullptr);
    device->SetFVF(kVertex2DFvf);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    transform = Identity();
    if (renderTarget) {
        device->SetRenderTarget(0, renderTarget.get());
        // Setting the target set the viewport to its size; the one read at construction may
        // belong to another surface, which would map every point to the wrong pixels.
        ReadViewport();
    }
    return 1;
}

Vector2 Graphics2D::MapPoint(float x, float y) const {
    Matrix scale;
    MatrixScaling(&scale, viewport.Width / virtualWidth, viewport.Height / virtualHeight, 1.0f);
    Matrix m;
    MatrixMultiply(&m, &transform, &scale);
    const Vector3 point(x, y, 0.0f);
    Vector3 mapped;
    Vec3TransformCoord(&mapped, &point, &m);
    return Vector2(mapped.x - 0.5f + viewport.X, mapped.y - 0.5f + viewport.Y);
}

std::array<Vertex2D, 4> Graphics2D::BuildQuad(int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                              UINT textureWidth, UINT textureHeight) {
    const float invW = 1.0f / static_cast<float>(textureWidth);
    const float invH = 1.0f / static_cast<float>(textureHeight);
    const auto x = static_cast<float>(sourceX);
    const auto y = static_cast<float>(sourceY);
    const auto w = static_cast<float>(sourceWidth);
    const auto h = static_cast<float>(sourceHeight);
    return {{
        {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, x * invW, y * invH},
        {w, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, (x + w) * invW, y * invH},
        {w, h, 0.0f, 1.0f, 0xFFFFFFFF, (x + w) * invW, (y + h) * invH},
        {0.0f, h, 0.0f, 1.0f, 0xFFFFFFFF, x * invW, (y + h) * invH},
    }};
}

void Graphics2D::DrawUntextured(D3DPRIMITIVETYPE type, UINT primitiveCount, Vertex2D* vertices, UINT count) {
    for (UINT i = 0; i < count; ++i) {
        const Vector2 p = MapPoint(vertices[i].x, vertices[i].y);
        vertices[i].x = p.x;
        vertices[i].y = p.y;
    }
    device->SetTexture(0, nullptr);
    device->DrawPrimitiveUP(type, primitiveCount, vertices, sizeof(Vertex2D));
}

void Graphics2D::DrawLineFrom(int x, int y) {
    if (device == nullptr) return;
    Vertex2D line[2] = {
        {152.0f, 300.0f, 0.0f, 1.0f, primitiveColor, 0.0f, 0.0f},
        {static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, primitiveColor, 0.0f, 0.0f},
    };
    DrawUntextured(D3DPT_LINELIST, 1, line, 2);
}

void Graphics2D::FillRect(int x, int y, int width, int height) {
    if (device == nullptr) return;
    const auto left = static_cast<float>(x);
    const auto top = static_cast<float>(y);
    const auto right = static_cast<float>(x + width);
    const auto bottom = static_cast<float>(y + height);
    Vertex2D quad[4] = {
        {left, top, 0.0f, 1.0f, primitiveColor, 0.0f, 0.0f},
        {right, top, 0.0f, 1.0f, primitiveColor, 0.0f, 0.0f},
        {right, bottom, 0.0f, 1.0f, primitiveColor, 0.0f, 0.0f},
        {left, bottom, 0.0f, 1.0f, primitiveColor, 0.0f, 0.0f},
    };
    DrawUntextured(D3DPT_TRIANGLEFAN, 2, quad, 4);
}

void SetDrawn2DObserver(std::function<void(const Drawn2D&)> observer) {
    Drawn2DObserver() = std::move(observer);
}

void Graphics2D::DrawTexture(const Texture* texture, int x, int y, int width, int height, int sourceX,
                             int sourceY, int sourceWidth, int sourceHeight, int flags) {
    if (device == nullptr || texture == nullptr) return;
    Anchor(x, y, width, height, flags);
    if (Drawn2DObserver())
        Drawn2DObserver()({texture,
                           {x, y, x + width, y + height},
                           {sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight},
                           {},
                           textureColor});
    std::array<Vertex2D, 4> quad = BuildQuad(sourceX, sourceY, sourceWidth, sourceHeight,
                                             texture->levelDesc.Width, texture->levelDesc.Height);
    const auto stretchX = static_cast<float>(width - sourceWidth);
    const auto stretchY = static_cast<float>(height - sourceHeight);
    quad[1].x += stretchX;
    quad[2].x += stretchX;
    quad[2].y += stretchY;
    quad[3].y += stretchY;
    for (Vertex2D& v : quad) {
        const Vector2 p = MapPoint(v.x + static_cast<float>(x), v.y + static_cast<float>(y));
        v.x = p.x;
        v.y = p.y;
        v.diffuse = textureColor;
    }
    device->SetTexture(0, texture->texture);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad.data(), sizeof(Vertex2D));
}

void Graphics2D::DrawTextureRect(const Texture* texture, int x, int y, const RECT& source, int flags) {
    const int width = source.right - source.left;
    const int height = source.bottom - source.top;
    DrawTexture(texture, x, y, width, height, source.left, source.top, width, height, flags);
}

void Graphics2D::DrawText(const gmlib::smart_ptr<GraphicsFont>& font, float charWidth, float lineHeight,
                          int x, int y, const char* text, int flags) {
    if (text == nullptr || *text == 0) return;
    float left = static_cast<float>(x);
    float top = static_cast<float>(y);
    Anchor(left, top, static_cast<float>(std::strlen(text)) * charWidth, lineHeight, flags);
    if (Drawn2DObserver()) {
        const auto at = [](float v) { return static_cast<LONG>(std::lround(v)); };
        Drawn2DObserver()({nullptr,
                           {at(left), at(top), at(left + static_cast<float>(std::strlen(text)) * charWidth),
                            at(top + lineHeight)},
                           {},
                           text,
                           primitiveColor,
                           charWidth,
                           lineHeight});
    }
    const float sx = viewport.Width / virtualWidth;
    const float sy = viewport.Height / virtualHeight;
    GraphicsFont::DrawText(font, text, left * sx + viewport.X, top * sy + viewport.Y, charWidth * sx,
                           lineHeight * sy, primitiveColor);
}

}  // namespace dxlib
