// The program's animation controller: named outputs (the local transforms of a figure's frames),
// animation sets, and tracks that play sets with weights. AdvanceTime blends every enabled track
// into the outputs. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/AnimationSet.h"
#include "graphics/Frame.h"
#include "platform/d3dx9/D3DXMath.h"

class ID3DXAnimationController;

namespace d3dx {

// One track, laid out as D3DXTRACK_DESC. Priority and speed are stored only.
struct AnimationTrack {
    std::uint32_t priority = 0;
    float weight = 0.0f;
    float speed = 0.0f;
    double position = 0.0;  // seconds
    std::int32_t enable = 0;
};

class AnimationController {
public:
    // A controller with `trackCount` disabled tracks, no sets and no outputs. Returns 0.
    static int Create(std::uint32_t trackCount, std::shared_ptr<AnimationController>* out);
    // The program's controller from the keys of a loaded D3DX controller: its tracks' descriptions,
    // and each keyframed set with every animation bound to the transform of the frame of the same
    // name (found depth first from frame 0; an animation that names no frame stays unbound).
    // `frames` must outlive the controller. Returns 0, or 1 with an empty `out` for a null `source`.
    [[nodiscard]] static int Load(ID3DXAnimationController* source, std::vector<FRAME>& frames,
                                  std::shared_ptr<AnimationController>* out);
    // A member-wise copy: it shares the sets and writes the same output matrices. Returns 0.
    static int Clone(const AnimationController& source, std::shared_ptr<AnimationController>* out);

    // Binds `name` to `matrix`, which must outlive the controller and its clones. A new name gets
    // the next output index and every set resolves its animations again; a known name is re-pointed.
    void RegisterOutput(const std::string& name, D3DXMATRIX* matrix);
    // The output index of `name`, or -1.
    std::int32_t FindOutput(const std::string& name) const;
    std::uint32_t GetNumOutputs() const { return static_cast<std::uint32_t>(outputs.size()); }

    // Appends `set` and resolves its outputs.
    void AddAnimationSet(const std::shared_ptr<AnimationSet>& set);
    std::uint32_t GetNumAnimationSets() const { return static_cast<std::uint32_t>(sets.size()); }
    // Set `index`, below GetNumAnimationSets.
    const std::shared_ptr<AnimationSet>& GetAnimationSet(std::uint32_t index) const;

    // Track accessors; `track` must be below GetMaxNumTracks.
    std::uint32_t GetMaxNumTracks() const { return static_cast<std::uint32_t>(tracks.size()); }
    const AnimationTrack& GetTrackDesc(std::uint32_t track) const;
    void SetTrackDesc(std::uint32_t track, const AnimationTrack& desc);
    // The track's set, or an empty pointer.
    const std::shared_ptr<AnimationSet>& GetTrackAnimationSet(std::uint32_t track) const;
    void SetTrackAnimationSet(std::uint32_t track, const std::shared_ptr<AnimationSet>& set);
    void SetTrackWeight(std::uint32_t track, float weight);
    void SetTrackSpeed(std::uint32_t track, float speed);
    void SetTrackPosition(std::uint32_t track, double position);
    void SetTrackEnable(std::uint32_t track, bool enable);

    // Moves every enabled track on by `elapsed` seconds (speed is not applied), then blends the
    // enabled tracks in track order into the outputs they drive. Outputs no track drives keep their
    // matrices. Returns 0. Allocates nothing once the outputs are registered.
    int AdvanceTime(double elapsed);

private:
    AnimationController() = default;
    AnimationTrack& Track(std::uint32_t track);

    // Per-output accumulation of one AdvanceTime; written in the pass whose number is `pass`.
    struct Blend {
        D3DXQUATERNION rotation;
        D3DXVECTOR3 scale;
        D3DXVECTOR3 translation;
        float weight;
        std::uint32_t pass;
    };

    std::map<std::string, std::uint32_t> outputNames;
    std::vector<D3DXMATRIX*> outputs;
    std::vector<std::shared_ptr<AnimationSet>> sets;
    std::vector<AnimationTrack> tracks;
    std::vector<std::shared_ptr<AnimationSet>> trackSets;
    std::vector<Blend> blends;             // one per output, reused
    std::vector<AnimationSample> samples;  // one track's set at a time, reused
    // The outputs the running AdvanceTime wrote, and its number: a figure registers all its frames,
    // but its motions drive few of them, so the passes visit only these.
    std::vector<std::uint32_t> written;
    std::uint32_t pass = 0;
};

}  // namespace d3dx
