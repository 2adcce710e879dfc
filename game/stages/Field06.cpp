/*
 * Stage 06's field loads the beach meshes, places the crates as props on each reset, answers
 * height queries from a table of crate rectangles, and draws the water twice before the shared
 * passes. The water's motion comes only from the frame counter and two period parameters:
 * WaterFlow scrolls its texture and WaterRise lifts the near copy, both through CyclePhase. Every
 * parameter is read through ParamEntry, so a stage without parameters draws still water placed at
 * the origin.
 */
#include "game/stages/Field06.h"

#include <cmath>

#include "graphics/Direct3D.h"

namespace game::field06 {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The crates; rule 6 is the L-shaped one whose quarter towards +x and +z is open ground.
float CrateHeight(float x, float z, float r) {
    // Each rule is a crate's footprint grown by the body radius r on every side, borders included,
    // and the first rule that matches gives that crate's top height; e.g. r = 0.5 widens the first
    // crate's x span from [-18, -14] to [-18.5, -13.5].
    if (-18.0f - r <= x && x <= -14.0f + r && 13.0f - r <= z && z <= 15.0f + r) return 1.1f;
    if (-10.0f - r <= x && x <= -6.0f + r && 13.0f - r <= z && z <= 15.0f + r) return 1.1f;
    if (11.0f - r <= x && x <= 13.0f + r && 18.0f - r <= z && z <= 20.0f + r) return 1.7f;
    if (11.0f - r <= x && x <= 13.0f + r && -20.0f - r <= z && z <= -18.0f + r) return 1.7f;
    if (9.0f - r <= x && x <= 17.0f + r && -4.0f - r <= z && z <= 4.0f + r) return 0.5f;
    // Inside this grown 4 x 4 square the height is 1.1 only where x or z is at most -13 + r; e.g.
    // with r = 0 the point (-12, -12) is open ground at 0, while (-14, -12) is on the crate.
    if (-15.0f - r <= x && x <= -11.0f + r && -15.0f - r <= z && z <= -11.0f + r)
        return x <= -13.0f + r || z <= -13.0f + r ? 1.1f : 0.0f;
    return 0.0f;
}

// Where frame f stands in a cycle of `period` frames, from 0 at its start to 1 at its last frame.
// A period below 1 (or too large to count in frames) keeps the cycle at its start, and a period
// of one frame too, since its only frame is both start and end.
double CyclePhase(unsigned f, float period) {
    // The negated test also sends a NaN period to 0. Example: period 60 gives n = 60, so frame 59
    // reads 59 / 59 = 1 and frame 60 starts again at 0.
    if (!(period >= 2.0f) || period > 4.0e9f) return 0.0;
    const auto n = static_cast<unsigned>(period);
    return static_cast<double>(f % n) / (period - 1.0);
}

dxlib::Matrix Translation(float x, float y, float z) {
    return dxlib::Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

}  // namespace

CField::CField() {
    SetLight(-1.0f, 0.7f, 1.0f, 0.7f);
}

gmlib::smart_ptr<IField> CField::Clone() const {
    return gmlib::smart_ptr<IField>(new CField(*this));
}

int CField::Load(IFieldFileLoader* files) {
    return LoadCommon(files,
                      {{"sky.x", &sky},
                       {"far.x", &far},
                       {"near.x", &near},
                       {"floor.x", &floor},
                       {"water.x", &waterMesh},
                       {"box_a.x", &boxAMesh},
                       {"box_b.x", &boxBMesh},
                       {"box_c.x", &boxCMesh},
                       {"box_d.x", &boxDMesh}},
                      {}, false);
}

void CField::Reset() {
    // The prop lists are rebuilt from scratch, so a second Reset still leaves six props; list B
    // stays empty on this stage.
    frame = 0;
    propsA.clear();
    propsB.clear();
    // Each prop sits at the centre of one rectangle in CrateHeight, so the drawn crates and the
    // collision agree only while both are changed together.
    propsA.push_back(MakeFieldProp({.mesh = boxAMesh, .position = {-16, 0, 14}}));
    propsA.push_back(MakeFieldProp({.mesh = boxAMesh, .position = {-8, 0, 14}}));
    propsA.push_back(MakeFieldProp({.mesh = boxBMesh, .position = {12, 0, -19}}));
    propsA.push_back(MakeFieldProp({.mesh = boxBMesh, .position = {12, 0, 19}}));
    propsA.push_back(MakeFieldProp({.mesh = boxCMesh, .position = {13, 0, 0}}));
    propsA.push_back(MakeFieldProp({.mesh = boxDMesh, .position = {-13, 0, -13}}));
}

float CField::GetHeight(const dxlib::Vector3& pos, float r) const {
    // A body closer than r to the inner rectangle's edge meets a wall (height 100); inside, only
    // the crates raise the ground.
    if (!InsideWalls(pos.x, pos.z, r)) return kFieldWall;
    return CrateHeight(pos.x, pos.z, r);
}

float CField::GetHeight2(const dxlib::Vector3& pos, float r) const {
    if (!InsideOuter(pos.x, pos.z)) return kFieldWall;
    // In the band between the inner and outer rectangles the height comes from the height map
    // instead of the crate table.
    if (InsideInner(pos.x, pos.z)) return CrateHeight(pos.x, pos.z, r);
    return LookupHeightMap(pos.x, pos.z);
}

float CField::WaterFlow() const {
    return static_cast<float>(CyclePhase(static_cast<unsigned>(GetFrame()), ParamEntry(kFlowPeriodKey, 0)));
}

float CField::WaterRise() const {
    const double t = CyclePhase(static_cast<unsigned>(GetFrame()), ParamEntry(kRisePeriodKey, 0));
    // Shifting the sine by a quarter turn starts each period at 0: t = 0 gives (-1 + 1) / 2 = 0, t
    // = 0.5 gives 1 and t = 1 gives 0 again, so the water is lowest at both ends of the cycle.
    return static_cast<float>((std::sin(2.0 * kPi * t - kPi / 2.0) + 1.0) * 0.5);
}

void CField::DrawMesh2(int drawType) {
    const dxlib::Mesh* water = waterMesh.get();
    // Without a water mesh or its effect, only the shared pass draws.
    if (water != nullptr && water->effect.effect != nullptr) {
        ID3DXEffect* effect = water->effect.effect;
        const float w = WaterRise();
        const float u = WaterFlow();
        const dxlib::Matrix view = DeviceView();
        // A short position array reads 0 for what it lacks.
        const float px = ParamEntry(kWaterKey, 0);
        const float py = ParamEntry(kWaterKey, 1);
        const float pz = ParamEntry(kWaterKey, 2);
        const float lift = ParamEntry(kRiseKey, 0);

        // The horizon: the water's distant part, without depth.
        dxlib::Matrix horizon;
        // This projection covers the range from 500 to 5000 units, and depth writes are off while
        // it is used, so the distant water leaves no depth behind for later drawing.
        dxlib::MatrixPerspectiveFovLH(&horizon, 3.14159265f / 6.0f, 4.0f / 3.0f, 500.0f, 5000.0f);
        dxlib::Matrix camera;
        dxlib::MatrixMultiply(&camera, &view, &horizon);
        dxlib::D3DComPtr<IDirect3DDevice9> device = dxlib::Direct3D::GetInstance()->GetDevice();
        if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        effect->SetFloat("offsetUV", u);
        dxlib::Matrix wvp;
        const dxlib::Matrix still = Translation(px, py, pz);
        dxlib::MatrixMultiply(&wvp, &still, &camera);
        effect->SetMatrix("mWVP", &wvp);
        DrawMeshMaterial2(waterMesh, 1.0f);
        // Depth writes come back on for the near copy and the shared pass after it.
        if (device) device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

        // Near water, rising and falling.
        dxlib::MatrixMultiply(&camera, &view, &farProjection);
        effect->SetFloat("offsetUV", u);
        // Only this copy moves: its height rises by lift × w above py, e.g. lift 2 at w = 0.5
        // raises it by 1 unit.
        const dxlib::Matrix moving = Translation(px, py + lift * w, pz);
        dxlib::MatrixMultiply(&wvp, &moving, &camera);
        effect->SetMatrix("mWVP", &wvp);
        DrawMeshMaterial2(waterMesh, 1.0f);
    }
    // The water is drawn before the shared pass of this draw type.
    CFieldBase::DrawMesh2(drawType);
}

}  // namespace game::field06
