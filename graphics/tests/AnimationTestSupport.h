// Small builders shared by the animation tests.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/AnimationSet.h"

namespace animation_test {

struct Channels {
    std::vector<d3dx::KeyVector3> scale;
    std::vector<d3dx::KeyQuaternion> rotation;
    std::vector<d3dx::KeyVector3> translation;
};

inline d3dx::KeyVector3 V(float time, float x, float y, float z) {
    return {time, D3DXVECTOR3(x, y, z)};
}
inline d3dx::KeyQuaternion Q(float time, float x, float y, float z, float w) {
    return {time, D3DXQUATERNION(x, y, z, w)};
}
// A rotation of `degrees` about the y axis.
inline d3dx::KeyQuaternion YawKey(float time, double degrees) {
    const double half = degrees * 3.14159265358979323846 / 360.0;
    return Q(time, 0.0f, static_cast<float>(std::sin(half)), 0.0f, static_cast<float>(std::cos(half)));
}

// Adds one animation for `frame` to `set`.
inline void AddTrack(d3dx::KeyframedAnimationSet& set, const std::string& frame, const Channels& c) {
    std::uint32_t index;
    set.BuildTrack(frame, static_cast<std::uint32_t>(c.scale.size()),
                   static_cast<std::uint32_t>(c.rotation.size()),
                   static_cast<std::uint32_t>(c.translation.size()), c.scale.data(), c.rotation.data(),
                   c.translation.data(), &index);
}

inline std::shared_ptr<d3dx::KeyframedAnimationSet> MakeSet(
    const std::string& name, double ticksPerSecond,
    const std::vector<std::pair<std::string, Channels>>& tracks) {
    std::shared_ptr<d3dx::KeyframedAnimationSet> set;
    d3dx::KeyframedAnimationSet::Create(name, ticksPerSecond, 0, &set);
    for (const auto& [frame, channels] : tracks) AddTrack(*set, frame, channels);
    return set;
}

struct Sample {
    D3DXVECTOR3 scale;
    D3DXQUATERNION rotation;
    D3DXVECTOR3 translation;
};

inline Sample SampleAt(const d3dx::AnimationSet& set, double seconds, std::uint32_t animation = 0) {
    Sample s;
    set.GetSRT(seconds, animation, &s.scale, &s.rotation, &s.translation);
    return s;
}

}  // namespace animation_test
