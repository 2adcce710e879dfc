// The hurt spheres that every character's body carries.
#include "game/characters/PlayerBase.h"

namespace game {

void CPlayerBase::ResetHurtSpheres(float radius) {
    for (CollisionRecord& record : collisionRecords) {
        record.from = record.to = dxlib::Vector3(0.0f, 0.0f, 0.0f);
        record.radius = radius;
    }
}

void CPlayerBase::SweepHurtSpheres(const HurtSphereBones& spheres, const dxlib::Matrix& world) {
    HurtSphereFrames& found = hurtSphereFrames;
    if (found.figure.get() != figure.get() || found.bones != &spheres) {
        found.figure = figure;
        found.bones = &spheres;
        const char* names[4] = {spheres.bones[0], spheres.bones[1], spheres.feet[0], spheres.feet[1]};
        for (int i = 0; i < 4; ++i) found.frames[i] = GetFrameMatrix(names[i]);
    }
    dxlib::Matrix feet;
    dxlib::MatrixAdd(&feet, found.frames[2], found.frames[3]);
    dxlib::MatrixScale(&feet, &feet, 0.5f);
    const dxlib::Matrix* frames[3] = {found.frames[0], found.frames[1], &feet};
    for (int i = 0; i < 3; ++i) {
        dxlib::Matrix m;
        dxlib::MatrixMultiplyOutOfPlace(&m, frames[i], &world);
        collisionRecords[i].from = collisionRecords[i].to;
        collisionRecords[i].to = dxlib::Vector3(m._41, m._42, m._43);
        collisionRecords[i].radius = spheres.radius[i];
    }
}

}  // namespace game
