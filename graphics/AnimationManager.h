// The part of a figure that plays motions: time counted in frames of 1/60 s, cross-fades from
// whatever was playing, and per-motion time curves. Each Update poses the figure's frames through
// the animation controller. Used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/AnimationController.h"
#include "graphics/Frame.h"
#include "graphics/Math.h"

namespace dxlib {

// One motion: its length and its optional time curve.
struct AnimationClip {
    std::uint32_t length = 0;  // frames
    // Control points: x = fraction of the length, y = phase of the set's period; sorted by x.
    std::vector<Vector2> points;
    // Unit tangent at each point.
    std::vector<Vector2> tangents;
};

class AnimationManager {
public:
    AnimationManager() = default;
    virtual ~AnimationManager() = default;
    // Takes over `other`'s state, with a clone of its controller that writes the same frames.
    virtual void CopyFrom(const AnimationManager& other);

    // Binds `controller` and starts set 0 at once. A null controller, or one without tracks or
    // without sets, leaves the manager without animation (Update then only counts time).
    void Bind(std::shared_ptr<d3dx::AnimationController> controller);

    // Clip `set`'s length in frames; 0 restores the set's own length, trunc(period × 60). Needs a
    // controller; `set` below the set count.
    void SetTrackLength(std::uint32_t set, std::uint32_t frames);
    // Gives clip `set` the `count` points (sorted by x) as its time curve; 0 points play linearly.
    void SetTimeCurve(std::uint32_t set, std::uint32_t count, const Vector2* points);
    // Starts set `set` at `startTime` frames, cross-fading over `fadeFrames` further non-zero
    // Updates from the tracks that played before (0: switch at once).
    void SetAnimation(std::uint32_t set, std::uint32_t startTime, std::uint32_t fadeFrames);
    // Advances by `step` frames (a negative step wraps within the current clip) and poses the frames.
    void Update(std::int32_t step) {
        Advance(step);
        Pose();
    }
    // Update without the posing: the time, the fade and the tracks move on, the frames keep their
    // transforms. Any number of these and then one Pose pose the frames as the same Updates would.
    void Advance(std::int32_t step);
    // Poses the frames from the tracks as they stand (no time passes).
    void Pose();
    // (x, phase) of clip `set` at `time` frames: x the fraction of the clip, phase the fraction of
    // the set's period to show.
    Vector2 EvaluateTimeCurve(std::uint32_t set, std::uint32_t time) const;

    // Builds a controller from an animation image, registers every frame's transform as an output
    // (in index order; `frames` must outlive the controller), and binds it. Returns 0, or 1 when the
    // image is refused (the manager is left as it was).
    [[nodiscard]] int LoadForFrames(std::vector<d3dx::FRAME>& frames, const std::uint8_t* bytes,
                                    std::size_t size);
    // A controller with the image's tracks and sets (4800 ticks per second, playback type 0) and
    // no outputs. Returns 0, or 4 when the image is refused (`out` is untouched then).
    [[nodiscard]] static int BuildKeyframedSet(std::shared_ptr<d3dx::AnimationController>* out,
                                               const std::uint8_t* bytes, std::size_t size);

    std::uint32_t GetTime() const { return time; }
    std::uint32_t GetCurrent() const { return current; }
    std::uint32_t GetFadeLength() const { return fadeLength; }
    std::uint32_t GetFadeCounter() const { return fadeCounter; }
    const std::vector<AnimationClip>& GetClips() const { return clips; }
    const std::vector<float>& GetWeights() const { return weights; }
    const std::shared_ptr<d3dx::AnimationController>& GetController() const { return controller; }

private:
    std::uint32_t time = 0;
    std::uint32_t current = 0;
    std::uint32_t fadeLength = 0;  // fade frames + 1; 0 when no fade runs
    std::uint32_t fadeCounter = 0;
    std::vector<AnimationClip> clips;
    std::vector<float> weights;  // per track: its weight when it was the newest
    std::shared_ptr<d3dx::AnimationController> controller;
};

}  // namespace dxlib
