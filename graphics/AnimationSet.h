// Keyframed animation: a set is one named motion made of per-frame animations, each with scale,
// rotation and translation keys. Sets are sampled in seconds and loop over their period.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DXMath.h"

namespace d3dx {

class AnimationController;

// A scale or translation key, laid out as D3DXKEY_VECTOR3 (16 bytes): time in ticks, value.
struct KeyVector3 {
    float time;
    D3DXVECTOR3 value;
};
// A rotation key, laid out as D3DXKEY_QUATERNION (20 bytes): time in ticks, quaternion x, y, z, w.
struct KeyQuaternion {
    float time;
    D3DXQUATERNION value;
};
static_assert(sizeof(KeyVector3) == 16 && sizeof(KeyQuaternion) == 20);

// trunc(v) as unsigned 32-bit; values outside the range (and NaN) are pinned to its ends so that
// hostile key times cannot make the conversion undefined.
std::uint32_t TruncateToUnsigned(double v);

// One animation of a set sampled at a time, and the controller output it writes.
struct AnimationSample {
    std::int32_t target;
    D3DXVECTOR3 scale;
    D3DXQUATERNION rotation;
    D3DXVECTOR3 translation;
};

class AnimationSet {
public:
    // Resolves every unresolved animation's output in `controller` by name. Returns 0.
    virtual int BindOutputs(const AnimationController& controller) = 0;
    virtual ~AnimationSet() = default;
    // The length in seconds; sampling wraps at it.
    virtual double GetPeriod() const = 0;
    // Samples animation `animation` (below GetNumAnimations) at `time` seconds. Returns 0.
    virtual int GetSRT(double time, std::uint32_t animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                       D3DXVECTOR3* translation) const = 0;
    // Every animation at `time` seconds into out[0 .. GetNumAnimations()), each as GetSRT and
    // GetTrackTarget give it: one call a set, its time wrapped once.
    virtual void GetAllSRT(double time, AnimationSample* out) const = 0;
    virtual std::uint32_t GetNumAnimations() const = 0;
    virtual const char* GetName() const = 0;
    // The name of the frame that animation `index` drives. Returns 0.
    virtual int GetAnimationNameByIndex(std::uint32_t index, const char** name) const = 0;
    // The controller output that animation `animation` writes, or -1 while unresolved.
    virtual std::int32_t GetTrackTarget(std::uint32_t animation) const = 0;
};

class KeyframedAnimationSet : public AnimationSet {
public:
    // Keys lo to hi - 1 hold the answer for every sample time that falls in one bucket.
    struct Bucket {
        std::uint32_t lo = 0;
        std::uint32_t hi = 0;
    };
    // One animated frame of the set.
    struct TrackRecord {
        std::string name;
        std::vector<KeyVector3> scaleKeys;
        std::vector<KeyQuaternion> rotationKeys;
        std::vector<KeyVector3> translationKeys;
        // Bucket width in ticks; 0 for a constant channel (no search, no table).
        std::uint32_t scaleStep = 0;
        std::uint32_t rotationStep = 0;
        std::uint32_t translationStep = 0;
        std::vector<Bucket> scaleBuckets;
        std::vector<Bucket> rotationBuckets;
        std::vector<Bucket> translationBuckets;
        std::int32_t target = -1;
    };

    // A new set with period 0 and no animations. Returns 0.
    static int Create(const std::string& name, double ticksPerSecond, std::uint32_t playbackType,
                      std::shared_ptr<KeyframedAnimationSet>* out);

    // Appends one animation for frame `name`, copying the keys (each array in time order), and
    // returns its index through `index`. The period grows to cover its last keys. Returns 0.
    int BuildTrack(const std::string& name, std::uint32_t scaleKeyCount, std::uint32_t rotationKeyCount,
                   std::uint32_t translationKeyCount, const KeyVector3* scaleKeys,
                   const KeyQuaternion* rotationKeys, const KeyVector3* translationKeys,
                   std::uint32_t* index);

    int BindOutputs(const AnimationController& controller) override;
    double GetPeriod() const override { return period; }
    int GetSRT(double time, std::uint32_t animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
               D3DXVECTOR3* translation) const override;
    void GetAllSRT(double time, AnimationSample* out) const override;
    std::uint32_t GetNumAnimations() const override { return static_cast<std::uint32_t>(animations.size()); }
    const char* GetName() const override { return name.c_str(); }
    int GetAnimationNameByIndex(std::uint32_t index, const char** out) const override;
    std::int32_t GetTrackTarget(std::uint32_t animation) const override;

    double GetSourceTicksPerSecond() const { return ticksPerSecond; }
    // Stored only: every set loops.
    std::uint32_t GetPlaybackType() const { return playbackType; }
    // Animation `index` (below GetNumAnimations) with its keys and tables.
    const TrackRecord& GetAnimation(std::uint32_t index) const;

private:
    KeyframedAnimationSet(const std::string& name, double ticksPerSecond, std::uint32_t playbackType);
    // `time` seconds wrapped into the period, in ticks.
    float TicksAt(double time) const;
    static void Sample(const TrackRecord& track, float ticks, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                       D3DXVECTOR3* translation);

    std::string name;
    double ticksPerSecond;
    std::uint32_t playbackType;
    double period = 0.0;
    std::vector<TrackRecord> animations;
};

}  // namespace d3dx
