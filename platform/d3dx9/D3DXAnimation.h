// The animation data of a .x file as the hierarchy loader hands it out: an ID3DXAnimationController
// with keyframed animation sets. Only read access: the program samples keys with its own classes
// and never advances this controller. One thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx9/D3DXMath.h"
#include "platform/win32/Unknown.h"

// A scale or translation key (16 bytes) and a rotation key (20 bytes); times in ticks.
struct D3DXKEY_VECTOR3 {
    float Time;
    D3DXVECTOR3 Value;
};
struct D3DXKEY_QUATERNION {
    float Time;
    D3DXQUATERNION Value;
};
using LPD3DXKEY_VECTOR3 = D3DXKEY_VECTOR3*;
using LPD3DXKEY_QUATERNION = D3DXKEY_QUATERNION*;
static_assert(sizeof(D3DXKEY_VECTOR3) == 16 && sizeof(D3DXKEY_QUATERNION) == 20);

enum D3DXPLAYBACK_TYPE { D3DXPLAY_LOOP = 0, D3DXPLAY_ONCE = 1, D3DXPLAY_PINGPONG = 2 };
enum D3DXPRIORITY_TYPE { D3DXPRIORITY_LOW = 0, D3DXPRIORITY_HIGH = 1 };

struct D3DXTRACK_DESC {
    D3DXPRIORITY_TYPE Priority;
    float Weight;
    float Speed;
    double Position;
    BOOL Enable;
};
using LPD3DXTRACK_DESC = D3DXTRACK_DESC*;

class ID3DXAnimationSet : public IUnknown {
public:
    LPCSTR GetName() const { return name.c_str(); }
    UINT GetNumAnimations() const { return static_cast<UINT>(animations.size()); }
    // The frame name that animation `index` drives. D3DERR_INVALIDCALL for an index out of range.
    HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* out) const;

    // Layer-internal.
    struct Animation {
        std::string name;
        std::vector<D3DXKEY_VECTOR3> scaleKeys;
        std::vector<D3DXKEY_QUATERNION> rotationKeys;
        std::vector<D3DXKEY_VECTOR3> translationKeys;
    };

protected:
    ID3DXAnimationSet(std::string name, std::vector<Animation> animations)
        : name(std::move(name)), animations(std::move(animations)) {}
    ~ID3DXAnimationSet() override = default;
    std::string name;
    std::vector<Animation> animations;
};
using LPD3DXANIMATIONSET = ID3DXAnimationSet*;

// Key times are the file's ticks. Rotation keys are the file's quaternions as written (w, x, y, z
// in the file); matrix keys come decomposed into scale, rotation (in the same convention as the
// file's rotation keys) and translation keys at the same times.
class ID3DXKeyframedAnimationSet : public ID3DXAnimationSet {
public:
    double GetSourceTicksPerSecond() const { return ticksPerSecond; }
    D3DXPLAYBACK_TYPE GetPlaybackType() const { return D3DXPLAY_LOOP; }
    // Key counts of animation `animation`; 0 for an index out of range.
    UINT GetNumScaleKeys(UINT animation) const;
    UINT GetNumRotationKeys(UINT animation) const;
    UINT GetNumTranslationKeys(UINT animation) const;
    // Copies every key of the channel into `keys`, which holds the count above.
    HRESULT GetScaleKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) const;
    HRESULT GetRotationKeys(UINT animation, LPD3DXKEY_QUATERNION keys) const;
    HRESULT GetTranslationKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) const;

    // Layer-internal.
    ID3DXKeyframedAnimationSet(std::string name, double ticksPerSecond, std::vector<Animation> animations)
        : ID3DXAnimationSet(std::move(name), std::move(animations)), ticksPerSecond(ticksPerSecond) {}

private:
    ~ID3DXKeyframedAnimationSet() override = default;
    double ticksPerSecond;
};
using LPD3DXKEYFRAMEDANIMATIONSET = ID3DXKeyframedAnimationSet*;

// The loader's controller has two tracks: track 0 enabled with the first set, track 1 disabled;
// both weight 1, speed 1, position 0, low priority. Sets are in file order.
class ID3DXAnimationController : public IUnknown {
public:
    UINT GetMaxNumTracks() const { return static_cast<UINT>(tracks.size()); }
    HRESULT GetTrackDesc(UINT track, LPD3DXTRACK_DESC desc) const;
    UINT GetNumAnimationSets() const { return static_cast<UINT>(sets.size()); }
    // The set with a reference of its own for the caller. D3DERR_INVALIDCALL out of range.
    HRESULT GetAnimationSet(UINT index, LPD3DXANIMATIONSET* set) const;

    // Layer-internal: takes over one reference to each set.
    ID3DXAnimationController(std::vector<ID3DXKeyframedAnimationSet*> sets, UINT trackCount);

private:
    ~ID3DXAnimationController() override;
    std::vector<ID3DXKeyframedAnimationSet*> sets;
    std::vector<D3DXTRACK_DESC> tracks;
};
using LPD3DXANIMATIONCONTROLLER = ID3DXAnimationController*;
