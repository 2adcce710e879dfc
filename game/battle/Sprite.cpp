/*
 * Creates and runs short-lived scene extras: a sprite either wraps a figure that plays its
 * animation once, or shows a static mesh for a set number of updates. Update advances the age and
 * the figure, and marks the sprite dead when either runs out. DrawAlpha places the sprite with a
 * world matrix built from its position, angles and size.
 */
#include "game/battle/Sprite.h"

#include "game/battle/EffectDrawing.h"
#include "game/battle/SkinMeshSprite.h"
#include "graphics/Direct3D.h"
#include "graphics/StandardEffect.h"

namespace game {

namespace {
CSprite* NewSprite(int side, const D3DXVECTOR3& position, float yaw, float size) {
    auto* sprite = new CSprite();
    sprite->owner = side;
    sprite->position = position;
    // Starting both positions equal means the first frame shows no movement.
    sprite->previousPosition = position;
    sprite->yaw = yaw;
    sprite->size = size;
    return sprite;
}
}  // namespace

gmlib::smart_ptr<IExtra> CSprite::Create(int side, const D3DXVECTOR3& position, float yaw, float size,
                                         const gmlib::smart_ptr<ISpriteFigure>& figure) {
    CSprite* sprite = NewSprite(side, position, yaw, size);
    sprite->figure = figure;
    // Posing now lets the sprite be drawn before its first Update.
    if (!figure.IsEmpty()) figure->UpdateCombinedMatrices();
    return gmlib::smart_ptr<IExtra>(sprite);
}

gmlib::smart_ptr<IExtra> CSprite::Create(int side, const D3DXVECTOR3& position, float yaw, float size,
                                         const gmlib::smart_ptr<dxlib::ISkinMesh>& mesh) {
    return Create(side, position, yaw, size, gmlib::smart_ptr<ISpriteFigure>(new SkinMeshSprite(mesh)));
}

gmlib::smart_ptr<IExtra> CSprite::CreateFromMesh(int side, const D3DXVECTOR3& position, float yaw,
                                                 std::uint32_t lifetime, float size,
                                                 const gmlib::smart_ptr<dxlib::Mesh>& mesh) {
    CSprite* sprite = NewSprite(side, position, yaw, size);
    sprite->mesh = mesh;
    sprite->lifetime = lifetime;
    return gmlib::smart_ptr<IExtra>(sprite);
}

std::uint32_t CSprite::Update() {
    previousPosition = position;
    ++age;
    if (figure.IsEmpty()) {
        // With a lifetime of 3 the sprite is dead after its third Update; a lifetime of 0 ends it
        // on the first.
        if (age >= lifetime) dead = true;
        return age;
    }
    figure->AdvanceFrame();
    // A period of 0, as a SkinMeshSprite without a mesh or a clip reports, marks the sprite dead
    // on its first Update.
    if (figure->GetAnimationTime() < figure->GetAnimationPeriod())
        figure->UpdateCombinedMatrices();
    else
        dead = true;
    return age;
}

D3DXMATRIX CSprite::World() const {
    D3DXMATRIX world, m;
    // The matrices are combined in this order: a half turn about Y, a uniform scale,
    // yaw/pitch/roll, then translation to the position.
    dxlib::MatrixRotationY(&world, 3.1415927f);
    dxlib::MatrixScaling(&m, size, size, size);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    dxlib::MatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    m = TranslationMatrix(position);
    dxlib::MatrixMultiplyInPlace(&world, &m);
    return world;
}

void CSprite::DrawAlpha() {
    const D3DXMATRIX world = World();
    if (!figure.IsEmpty()) {
        dxlib::Direct3D::GetInstance()->GetDevice()->SetTransform(D3DTS_WORLD, &world);
        figure->Draw();
        return;
    }
    if (mesh.IsEmpty() || mesh->effect.effect == nullptr) return;
    D3DXMATRIX worldViewProjection;
    dxlib::MatrixMultiplyOutOfPlace(&worldViewProjection, &world,
                                    &dxlib::StandardEffect::GetInstance()->viewProjection);
    mesh->effect.effect->SetMatrix("mWVP", &worldViewProjection);
    DrawMeshTextured(mesh);
}

}  // namespace game
