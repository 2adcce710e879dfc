#include "game/characters/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "framework/DataFileError.h"
#include "framework/StringUtil.h"
#include "game/battle/Geometry.h"
#include "game/characters/MotionKeys.h"
#include "game/characters/SkinMeshPlayer.h"
#include "game/characters/SystemText.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {

constexpr const wchar_t* kCameraScriptFailed = L"スクリプト読み込み失敗";
constexpr std::size_t kColorFields = 11;

// Motions 105..109 play the clips of these motions.
constexpr std::int32_t kRemapTail[] = {56, 75, 94, 29, 29};

// Parses a param script read through `loader`; null, with a message box, when the file is missing or
// does not parse.
std::unique_ptr<gmlib::CParam> LoadScript(common::IFileLoader* loader, const wchar_t* name) {
    std::vector<std::uint8_t> bytes;
    if (gmlib::LoadDataFile(loader, name, bytes) != 0) {
        std::string narrow;
        static_cast<void>(gmlib::ToNarrow(name, narrow));
        dxlib::ShowErrorBox(narrow.c_str(), IPlayer::kErrorCaption);
        return nullptr;
    }
    std::string error;
    std::unique_ptr<gmlib::CParam> script(gmlib::CParam::LoadFileReporting(
        reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
        gmlib::ArchivePath(loader, name), &error));
    if (!script) dxlib::ShowErrorBox(error.c_str(), IPlayer::kErrorCaption);
    return script;
}

}  // namespace

IPlayer::IPlayer(int side_) : side(side_) {}

IPlayer::~IPlayer() {
    padHistory.clear();
    motionRemap.clear();
    cameraScript.Release();
    param.reset();
    sounds.clear();
    effects.clear();
    textures.clear();
    meshes.clear();
    figure.Release();
}

bool IPlayer::LoadScripts(common::IFileLoader* loader) {
    std::unique_ptr<gmlib::CParam> script = LoadScript(loader, L"param.txt");
    if (!script) return false;
    param = std::shared_ptr<const gmlib::IParam>(script.release());
    modelScale = param->GetFloat(kKeyScale);

    cameraScript = CameraScript::Load(loader);
    if (cameraScript.IsEmpty()) {
        dxlib::ShowErrorBox(SystemText(kCameraScriptFailed).c_str(), IPlayer::kErrorCaption);
        return false;
    }

    const std::unique_ptr<gmlib::CParam> animation = LoadScript(loader, L"animation.txt");
    if (!animation) return false;
    if (!figure.IsEmpty()) {
        dxlib::AnimationManager& manager = figure->GetAnimation();
        if (manager.GetController()) {
            // A figure with more sets than motion keys gives the extra sets their own lengths.
            const std::size_t sets =
                std::min<std::size_t>(manager.GetController()->GetNumAnimationSets(), kMotionKeyCount);
            for (std::size_t i = 0; i < sets; ++i)
                manager.SetTrackLength(static_cast<std::uint32_t>(i),
                                       static_cast<std::uint32_t>(animation->GetInt(kMotionKeys[i])));
        }
    }

    motionRemap.resize(kMotionCount);
    for (std::size_t i = 0; i < kMotionKeyCount; ++i) motionRemap[i] = static_cast<std::int32_t>(i);
    std::copy(std::begin(kRemapTail), std::end(kRemapTail), motionRemap.begin() + kMotionKeyCount);
    return true;
}

void IPlayer::LoadColorTable(common::IFileLoader* loader) {
    std::vector<std::uint8_t> bytes;
    if (figure.IsEmpty() || loader == nullptr || loader->Load(bytes, L"color.txt", 0, 0) != 0) return;
    const std::string text(bytes.begin(), bytes.end());
    std::vector<float> fields;
    for (const std::string& field : SplitString(text, ','))
        fields.push_back(static_cast<float>(std::strtod(field.c_str(), nullptr)));

    for (std::size_t m = 0; m < figure->GetMaterialCount(); ++m) {
        if (fields.size() < kColorFields * (m + 1)) break;
        const float* f = &fields[kColorFields * m];
        D3DMATERIAL9& material = figure->GetMaterial(m);
        material.Diffuse = {f[0], f[1], f[2], f[3]};
        material.Ambient = material.Diffuse;
        material.Power = f[4];
        material.Specular = {f[5], f[6], f[7], 1.0f};
        material.Emissive = {f[8], f[9], f[10], 1.0f};
    }
}

void IPlayer::ResetRound(int lifePercent, int secondPercent_) {
    secondPercent = secondPercent_;
    maxLife = life =
        static_cast<std::uint32_t>(ParamInt(kKeyLife)) * static_cast<std::uint32_t>(lifePercent) / 100u;
    for (int i = 0; i < 3; ++i) {
        gauge[i] = kGaugeFull;
        gaugeShortTimer[i] = 0;
        fireLatch[i] = 0;
    }
    hitAccumulation = decayDelay = getUpTimer = lockOnFrames = outOfViewFrames = hitFlag = hitFreeCounter = 0;
    position = drawnPosition = aimPoint = velocity = dxlib::Vector3(0.0f, 0.0f, 0.0f);
    facingAngles = cameraAngles = dxlib::Vector3(kStartPitch, 0.0f, 0.0f);
    cameraDistance[0] = cameraDistance[1] = kCameraDistance;
    sideAngle = targetSideAngle = 0.0f;
    padHistory.clear();
    jumpWeapon = -1;
    dashLatch = 0;
    aimFlag = 0;
    motion = motionTime = previousMotion = previousMotionTime = 0;

    ResetToStand();

    if (figure.IsEmpty() || figure->GetFrameCount() == 0) return;
    dxlib::Matrix scale;
    dxlib::MatrixScaling(&scale, modelScale, modelScale, modelScale);
    figure->UpdateCombinedMatrices(&scale);
}

bool IPlayer::CheckGauge(int weaponSide, float cost) {
    if (weaponSide < 0 || weaponSide > 2) return false;
    fireLatch[weaponSide] = 1;
    if (cost > static_cast<float>(gauge[weaponSide])) {
        gaugeShortTimer[weaponSide] = kGaugeShortFrames;
        return false;
    }
    gaugeShortTimer[0] = gaugeShortTimer[1] = gaugeShortTimer[2] = 0;
    return true;
}

bool IPlayer::ConsumeGauge(int weaponSide, float cost) {
    if (weaponSide < 0 || weaponSide > 2) return false;
    if (cost > static_cast<float>(gauge[weaponSide])) {
        gaugeShortTimer[weaponSide] = kGaugeShortFrames;
        return false;
    }
    // lrint rounds in the default mode: to nearest, ties to even.
    gauge[weaponSide] -= static_cast<std::uint32_t>(std::lrint(cost));
    return true;
}

gmlib::smart_ptr<dxlib::ISoundBuffer> IPlayer::GetSound(int i) const {
    if (i < 0) return {};
    return sounds.at(static_cast<std::size_t>(i));
}

const dxlib::Matrix* IPlayer::GetFrameMatrix(std::string_view name) {
    static const dxlib::Matrix identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const dxlib::Matrix* found = figure.IsEmpty() ? nullptr : figure->GetFrameMatrix(name);
    return found != nullptr ? found : &identity;
}

SkinMeshPlayer* IPlayer::GetDrawableFigure() const {
    return dynamic_cast<SkinMeshPlayer*>(figure.get());
}

const std::vector<float>& IPlayer::ParamFloatArray(std::uint32_t key) const {
    static const std::vector<float> empty;
    return param ? param->GetFloatArray(key) : empty;
}

bool IPlayer::IsFreshPress(std::uint32_t mask, std::uint32_t* outWord) const {
    if (outWord != nullptr) *outWord = 0;
    if (padHistory.empty() || (padHistory[0] & mask) != mask) return false;
    const std::size_t n = std::min<std::size_t>(padHistory.size(), 9);
    for (std::size_t i = 1; i < n; ++i) {
        if ((padHistory[i] & mask) != mask) {
            if (outWord != nullptr) *outWord = i == 1 ? mask : padHistory[i - 1];
            return true;
        }
    }
    if (outWord != nullptr) *outWord = n == 1 ? mask : padHistory[n - 1];
    return n == padHistory.size();
}

float CalcTurnAngle(const dxlib::Vector3& target, const dxlib::Vector3& own, float yaw, float limit) {
    const dxlib::Vector3 d(target.x - own.x, target.y - own.y, target.z - own.z);
    dxlib::Matrix rotation;
    dxlib::MatrixRotationY(&rotation, -yaw);
    dxlib::Vector3 local;
    dxlib::Vec3TransformCoord(&local, &d, &rotation);
    if (local.z > 0.0f) return std::clamp(CalcYaw(local), -limit, limit);
    return local.x > 0.0f ? limit : -limit;
}

}  // namespace game
