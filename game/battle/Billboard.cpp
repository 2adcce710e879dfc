/*
 * Draws a short animated flash as a quad that always faces the camera and shows one cell of a
 * horizontal texture strip per frame. Create fills the fields and counts the cells. Update
 * advances the age once per frame and marks the board dead when the age reaches the cell count.
 * DrawAlpha maps the cell at the current age onto the quad, turned by its roll, and draws it with
 * half-additive blending.
 */
#include "game/battle/Billboard.h"

#include "game/battle/EffectDrawing.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {
struct BillboardVertex {  // XYZ | TEX1
    float x, y, z, u, v;
};
}  // namespace

gmlib::smart_ptr<IExtra> CBillboard::Create(int side, const D3DXVECTOR3& position, IDirect3DTexture9* texture,
                                            float width, float height, float angle) {
    auto* board = new CBillboard();
    board->owner = side;
    board->position = position;
    board->previousPosition = position;
    board->roll = angle;
    board->width = width;
    board->height = height;
    if (texture != nullptr) {
        // The reference taken here is released in the destructor.
        texture->AddRef();
        board->texture = texture;
        D3DSURFACE_DESC desc{};
        // A strip narrower than tall (or unreadable) still shows one cell for one frame.
        if (texture->GetLevelDesc(0, &desc) == D3D_OK && desc.Height != 0 && desc.Width / desc.Height > 1)
            board->cells = desc.Width / desc.Height;
    }
    return gmlib::smart_ptr<IExtra>(board);
}

CBillboard::~CBillboard() {
    if (texture != nullptr) texture->Release();
}

std::uint32_t CBillboard::Update() {
    previousPosition = position;
    ++age;
    // With 4 cells Update returns 1 to 4 and marks the board dead at 4, so cells 0 to 3 are shown.
    if (age == cells) dead = true;
    return age;
}

void CBillboard::DrawAlpha() {
    dxlib::StandardEffect* standard = dxlib::StandardEffect::GetInstance();
    ID3DXEffect* effect = standard->effect.effect;
    if (effect == nullptr || texture == nullptr) return;
    const auto device = dxlib::Direct3D::GetInstance()->GetDevice();
    const float x = width / 2.0f;
    const float y = height / 2.0f;
    // Picks the cell's slice of the strip: age 1 of 4 maps u from 0.25 to 0.5.
    const float u0 = static_cast<float>(age) / static_cast<float>(cells);
    const float u1 = static_cast<float>(age + 1) / static_cast<float>(cells);
    const BillboardVertex quad[4] = {
        {-x, y, 0, u0, 0}, {x, y, 0, u1, 0}, {x, -y, 0, u1, 1}, {-x, -y, 0, u0, 1}};

    D3DXMATRIX world;
    // The roll in the screen plane comes first, then the camera-facing turn, then the move to the
    // position.
    dxlib::MatrixRotationZ(&world, roll);
    const D3DXMATRIX facing = CameraFacingMatrix(device.get());
    dxlib::MatrixMultiplyInPlace(&world, &facing);
    const D3DXMATRIX translation = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&world, &translation);

    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    standard->SetTransform(&world);
    const D3DXVECTOR4 white(1, 1, 1, 1);
    effect->SetVector(standard->materialDiffuse, &white);
    texture->AddRef();
    standard->SetTexture(texture);
    standard->drawType = 4;
    effect->SetInt(standard->drawTypeHandle, 4);
    HalfAdditiveBlend blend(device.get());
    effect->Begin(nullptr, 0);
    effect->BeginPass(0);
    // Four vertices as a fan make the two triangles of the quad.
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(BillboardVertex));
    effect->EndPass();
    effect->End();
}

}  // namespace game
