#include "graphics/AnimationManager.h"

#include <cassert>
#include <cmath>

#include "graphics/AnimationImage.h"

namespace dxlib {

namespace {

constexpr double kFramesPerSecond = 60.0;
constexpr float kPhaseLimit = 0.9999f;

std::uint32_t SetLength(const d3dx::AnimationController& controller, std::uint32_t set) {
    return d3dx::TruncateToUnsigned(controller.GetAnimationSet(set)->GetPeriod() * kFramesPerSecond);
}

Vector2 Difference(const Vector2& a, const Vector2& b) {
    return Vector2(static_cast<float>(static_cast<double>(a.x) - b.x),
                   static_cast<float>(static_cast<double>(a.y) - b.y));
}

double Length(const Vector2& v) {
    return std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y);
}

// v divided by its length; two equal neighbouring points give a zero vector instead of a division
// by zero.
Vector2 Normalize(const Vector2& v) {
    const double length = Length(v);
    if (length == 0.0) return Vector2(0.0f, 0.0f);
    return Vector2(static_cast<float>(v.x / length), static_cast<float>(v.y / length));
}

float Clamp(float v) {
    return v < 0.0f ? 0.0f : (v > kPhaseLimit ? kPhaseLimit : v);
}

}  // namespace

void AnimationManager::CopyFrom(const AnimationManager& other) {
    if (&other == this) return;
    // A clone of a figure without animation has none either (it must not keep a controller whose
    // clips it no longer has).
    controller.reset();
    if (other.controller) d3dx::AnimationController::Clone(*other.controller, &controller);
    weights = other.weights;
    time = other.time;
    current = other.current;
    fadeLength = other.fadeLength;
    fadeCounter = other.fadeCounter;
    clips = other.clips;
}

void AnimationManager::Bind(std::shared_ptr<d3dx::AnimationController> bound) {
    current = 0;
    // Without sets there is no motion 0 to start, so such a controller is treated like none.
    if (!bound || bound->GetMaxNumTracks() == 0 || bound->GetNumAnimationSets() == 0) {
        controller.reset();
        clips.clear();
        weights.clear();
        return;
    }
    controller = std::move(bound);
    time = 0;
    fadeLength = 0;
    fadeCounter = 0;
    weights.assign(controller->GetMaxNumTracks(), 0.0f);
    clips.assign(controller->GetNumAnimationSets(), AnimationClip{});
    for (std::uint32_t s = 0; s < clips.size(); ++s) clips[s].length = SetLength(*controller, s);
    SetAnimation(0, 0, 0);
}

void AnimationManager::SetTrackLength(std::uint32_t set, std::uint32_t frames) {
    assert(controller && set < clips.size());
    clips[set].length = frames != 0 ? frames : SetLength(*controller, set);
}

void AnimationManager::SetTimeCurve(std::uint32_t set, std::uint32_t count, const Vector2* points) {
    assert(set < clips.size());
    AnimationClip& clip = clips[set];
    clip.points.resize(count);
    clip.tangents.resize(count);
    if (count == 1) {
        // A single point is kept too, so that no earlier curve's point lingers in its place.
        clip.points[0] = points[0];
        clip.tangents[0] = Vector2(0.0f, 0.0f);
    }
    if (count <= 1) return;
    std::vector<Vector2>& p = clip.points;
    std::vector<Vector2>& t = clip.tangents;
    p.assign(points, points + count);
    t[0] = Normalize(Difference(p[1], p[0]));
    for (std::uint32_t i = 1; i + 1 < count; ++i)
        t[i] = Normalize(
            Difference(Normalize(Difference(p[i + 1], p[i])), Normalize(Difference(p[i - 1], p[i]))));
    t[count - 1] = Normalize(t[count - 2]);
}

void AnimationManager::SetAnimation(std::uint32_t set, std::uint32_t startTime, std::uint32_t fadeFrames) {
    fadeLength = fadeFrames + 1;
    time = startTime;
    fadeCounter = 1;
    current = set;
    if (!controller) return;
    assert(set < controller->GetNumAnimationSets());
    for (std::uint32_t k = controller->GetMaxNumTracks() - 1; k >= 1; --k) {
        const d3dx::AnimationTrack desc = controller->GetTrackDesc(k - 1);
        controller->SetTrackDesc(k, desc);
        if (!desc.enable) continue;
        const std::shared_ptr<d3dx::AnimationSet>& older = controller->GetTrackAnimationSet(k - 1);
        if (older) {
            controller->SetTrackAnimationSet(k, older);
            weights[k] = weights[k - 1];
        } else {
            controller->SetTrackEnable(k, false);
            weights[k] = 0.0f;
        }
    }
    controller->SetTrackAnimationSet(0, controller->GetAnimationSet(set));
    controller->SetTrackPosition(0, 0.0);
    controller->SetTrackSpeed(0, 1.0f);
    controller->SetTrackWeight(0, 0.0f);
    controller->SetTrackEnable(0, true);
    Update(0);
}

void AnimationManager::Advance(std::int32_t step) {
    std::uint32_t advance = static_cast<std::uint32_t>(step);
    if (step < 0 && current < clips.size()) advance += clips[current].length;
    time += advance;
    if (advance != 0) ++fadeCounter;
    if (!controller) return;

    const std::uint32_t trackCount = controller->GetMaxNumTracks();
    if (fadeCounter < fadeLength) {
        const float w = static_cast<float>(static_cast<double>(fadeCounter) / fadeLength);
        weights[0] = w;
        controller->SetTrackWeight(0, w);
        float rest = static_cast<float>(1.0 - w);
        for (std::uint32_t k = 1; k < trackCount && controller->GetTrackDesc(k).enable; ++k) {
            controller->SetTrackWeight(k, static_cast<float>(static_cast<double>(weights[k]) * rest));
            rest = static_cast<float>(static_cast<double>(rest) * (1.0 - weights[k]));
        }
    } else {
        weights[0] = 1.0f;
        controller->SetTrackWeight(0, 1.0f);
        for (std::uint32_t k = 1; k < trackCount; ++k) controller->SetTrackEnable(k, false);
        fadeLength = 0;
    }
    if (controller->GetTrackDesc(0).enable) {
        const float phase = EvaluateTimeCurve(current, time).y;
        controller->SetTrackPosition(0, phase * controller->GetAnimationSet(current)->GetPeriod());
    }
}

void AnimationManager::Pose() {
    if (controller) controller->AdvanceTime(0.0);
}

Vector2 AnimationManager::EvaluateTimeCurve(std::uint32_t set, std::uint32_t t) const {
    assert(set < clips.size());
    const AnimationClip& clip = clips[set];
    const std::uint32_t length = clip.length;
    // A clip of length 0 stays at its start.
    const float x = length == 0 ? 0.0f : static_cast<float>(static_cast<double>(t % length) / length);
    const std::vector<Vector2>& p = clip.points;
    const std::size_t n = p.size();
    if (n == 0) return Vector2(x, x);
    if (x < p[0].x) return Vector2(x, static_cast<float>(static_cast<double>(x) * p[0].y / p[0].x));
    const Vector2& last = p[n - 1];
    if (x >= last.x) {
        const double remaining = 1.0 - last.x;
        // A last point at x = 1 holds its phase (x reaches 1 only by rounding on huge clips).
        if (remaining == 0.0) return Vector2(x, last.y);
        return Vector2(
            x, static_cast<float>(last.y + (static_cast<double>(x) - last.x) * (1.0 - last.y) / remaining));
    }
    std::size_t k = 1;
    while (k < n - 1 && !(x <= p[k].x)) ++k;
    const Vector2& p0 = p[k - 1];
    const Vector2& p1 = p[k];
    const double span = static_cast<double>(p1.x) - p0.x;
    // Two points at the same x: the later one wins, as at the end of any segment.
    const float s = span == 0.0 ? 1.0f : static_cast<float>((static_cast<double>(x) - p0.x) / span);
    const float d = static_cast<float>(Length(Difference(p1, p0)));
    const Vector2 t0(static_cast<float>(static_cast<double>(d) * clip.tangents[k - 1].x),
                     static_cast<float>(static_cast<double>(d) * clip.tangents[k - 1].y));
    const Vector2 t1(static_cast<float>(static_cast<double>(d) * clip.tangents[k].x),
                     static_cast<float>(static_cast<double>(d) * clip.tangents[k].y));
    Vector2 out;
    Vec2Hermite(&out, &p0, &t0, &p1, &t1, s);
    return Vector2(x, Clamp(out.y));
}

int AnimationManager::LoadForFrames(std::vector<d3dx::FRAME>& frames, const std::uint8_t* bytes,
                                    std::size_t size) {
    std::shared_ptr<d3dx::AnimationController> built;
    if (BuildKeyframedSet(&built, bytes, size) != 0) return 1;
    for (d3dx::FRAME& frame : frames) built->RegisterOutput(frame.name, &frame.transform);
    Bind(std::move(built));
    return 0;
}

int AnimationManager::BuildKeyframedSet(std::shared_ptr<d3dx::AnimationController>* out,
                                        const std::uint8_t* bytes, std::size_t size) {
    AnimationImage image;
    if (!AnimationImage::Read(bytes, size, &image)) return 4;
    std::shared_ptr<d3dx::AnimationController> built;
    d3dx::AnimationController::Create(image.trackCount, &built);
    for (const AnimationImage::Set& source : image.sets) {
        std::shared_ptr<d3dx::KeyframedAnimationSet> set;
        d3dx::KeyframedAnimationSet::Create(source.name, AnimationImage::kTicksPerSecond, 0, &set);
        for (const AnimationImage::Animation& a : source.animations) {
            std::uint32_t index;
            set->BuildTrack(a.name, static_cast<std::uint32_t>(a.scaleKeys.size()),
                            static_cast<std::uint32_t>(a.rotationKeys.size()),
                            static_cast<std::uint32_t>(a.translationKeys.size()), a.scaleKeys.data(),
                            a.rotationKeys.data(), a.translationKeys.data(), &index);
        }
        built->AddAnimationSet(set);
    }
    *out = std::move(built);
    return 0;
}

}  // namespace dxlib
