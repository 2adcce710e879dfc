// A mesh shown for a while: a skinned figure that plays its animation once, or a static mesh that
// stays for a given number of frames.
#pragma once

#include "framework/SmartPtr.h"
#include "game/battle/Extra.h"
#include "graphics/Mesh.h"
#include "graphics/SkinMesh.h"

namespace game {

// What a sprite uses of a skinned figure (game::SkinMeshSprite gives it a skinned mesh).
class ISpriteFigure {
public:
    virtual ~ISpriteFigure() = default;
    // One frame of the current animation.
    virtual void AdvanceFrame() = 0;
    // Time played of the current animation and the length of its track, in one unit.
    virtual double GetAnimationTime() = 0;
    virtual double GetAnimationPeriod() = 0;
    // Frame matrices from the root frame with an identity parent.
    virtual void UpdateCombinedMatrices() = 0;
    // Draws with the device's world transform.
    virtual void Draw() = 0;
};

class CSprite : public IExtra {
public:
    static gmlib::smart_ptr<IExtra> Create(int side, const D3DXVECTOR3& position, float yaw, float size,
                                           const gmlib::smart_ptr<ISpriteFigure>& figure);
    // The same over a skinned mesh (a clone of the caller's, which the sprite poses and plays once).
    static gmlib::smart_ptr<IExtra> Create(int side, const D3DXVECTOR3& position, float yaw, float size,
                                           const gmlib::smart_ptr<dxlib::ISkinMesh>& mesh);
    static gmlib::smart_ptr<IExtra> CreateFromMesh(int side, const D3DXVECTOR3& position, float yaw,
                                                   std::uint32_t lifetime, float size,
                                                   const gmlib::smart_ptr<dxlib::Mesh>& mesh);
    ~CSprite() override = default;

    void DrawAlpha() override;
    std::uint32_t Update() override;

    float size = 0;
    gmlib::smart_ptr<ISpriteFigure> figure;
    gmlib::smart_ptr<dxlib::Mesh> mesh;
    std::uint32_t lifetime = 0;  // static mesh only

private:
    D3DXMATRIX World() const;
};

}  // namespace game
