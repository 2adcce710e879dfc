#include "platform/d3dx9/D3DXAnimation.h"

#include <algorithm>

#include "platform/d3d9/D3D9Types.h"

HRESULT ID3DXAnimationSet::GetAnimationNameByIndex(UINT index, LPCSTR* out) const {
    if (out == nullptr || index >= animations.size()) return D3DERR_INVALIDCALL;
    *out = animations[index].name.c_str();
    return D3D_OK;
}

UINT ID3DXKeyframedAnimationSet::GetNumScaleKeys(UINT animation) const {
    return animation < animations.size() ? static_cast<UINT>(animations[animation].scaleKeys.size()) : 0;
}
UINT ID3DXKeyframedAnimationSet::GetNumRotationKeys(UINT animation) const {
    return animation < animations.size() ? static_cast<UINT>(animations[animation].rotationKeys.size()) : 0;
}
UINT ID3DXKeyframedAnimationSet::GetNumTranslationKeys(UINT animation) const {
    return animation < animations.size() ? static_cast<UINT>(animations[animation].translationKeys.size())
                                         : 0;
}

HRESULT ID3DXKeyframedAnimationSet::GetScaleKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) const {
    if (keys == nullptr || animation >= animations.size()) return D3DERR_INVALIDCALL;
    std::copy(animations[animation].scaleKeys.begin(), animations[animation].scaleKeys.end(), keys);
    return D3D_OK;
}
HRESULT ID3DXKeyframedAnimationSet::GetRotationKeys(UINT animation, LPD3DXKEY_QUATERNION keys) const {
    if (keys == nullptr || animation >= animations.size()) return D3DERR_INVALIDCALL;
    std::copy(animations[animation].rotationKeys.begin(), animations[animation].rotationKeys.end(), keys);
    return D3D_OK;
}
HRESULT ID3DXKeyframedAnimationSet::GetTranslationKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) const {
    if (keys == nullptr || animation >= animations.size()) return D3DERR_INVALIDCALL;
    std::copy(animations[animation].translationKeys.begin(), animations[animation].translationKeys.end(),
              keys);
    return D3D_OK;
}

ID3DXAnimationController::ID3DXAnimationController(std::vector<ID3DXKeyframedAnimationSet*> sets,
                                                   UINT trackCount)
    : sets(std::move(sets)), tracks(trackCount, D3DXTRACK_DESC{D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, FALSE}) {
    if (!tracks.empty() && !this->sets.empty()) tracks[0].Enable = TRUE;
}

ID3DXAnimationController::~ID3DXAnimationController() {
    for (ID3DXKeyframedAnimationSet* set : sets) set->Release();
}

HRESULT ID3DXAnimationController::GetTrackDesc(UINT track, LPD3DXTRACK_DESC desc) const {
    if (desc == nullptr || track >= tracks.size()) return D3DERR_INVALIDCALL;
    *desc = tracks[track];
    return D3D_OK;
}

HRESULT ID3DXAnimationController::GetAnimationSet(UINT index, LPD3DXANIMATIONSET* set) const {
    if (set == nullptr) return D3DERR_INVALIDCALL;
    *set = nullptr;
    if (index >= sets.size()) return D3DERR_INVALIDCALL;
    sets[index]->AddRef();
    *set = sets[index];
    return D3D_OK;
}
