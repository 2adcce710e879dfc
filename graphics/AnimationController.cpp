/*
 * Plays keyframed animation sets on weighted tracks and writes the blended pose into registered
 * frame matrices. Load copies a D3DX controller's track descriptions and keyframed sets,
 * registering the transform of each animated frame it finds as an output. AddAnimationSet then has
 * each set resolve its animations to output indices. AdvanceTime samples every enabled track's
 * set, gathers the samples into per-output Blend records stamped with the current pass number, and
 * rebuilds only the matrices it wrote. The blends, samples and written buffers are sized as
 * outputs and sets are added, so AdvanceTime can reuse them.
 */
#include "graphics/AnimationController.h"

#include <algorithm>
#include <cassert>

#include "graphics/Figure.h"
#include "graphics/Math.h"
#include "platform/d3dx9/D3DXAnimation.h"

namespace d3dx {

int AnimationController::Create(std::uint32_t trackCount, std::shared_ptr<AnimationController>* out) {
    std::shared_ptr<AnimationController> controller(new AnimationController());
    // Both vectors are indexed by track number and must stay the same length; a default
    // AnimationTrack has enable 0.
    controller->tracks.resize(trackCount);
    controller->trackSets.resize(trackCount);
    *out = std::move(controller);
    return 0;
}

int AnimationController::Load(ID3DXAnimationController* source, std::vector<FRAME>& frames,
                              std::shared_ptr<AnimationController>* out) {
    // Cleared first so that the null-source failure leaves no earlier controller in `out`.
    out->reset();
    if (source == nullptr) return 1;
    std::shared_ptr<AnimationController> built;
    Create(source->GetMaxNumTracks(), &built);
    for (UINT t = 0; t < source->GetMaxNumTracks(); ++t) {
        D3DXTRACK_DESC desc{};
        source->GetTrackDesc(t, &desc);
        built->SetTrackDesc(t, AnimationTrack{static_cast<std::uint32_t>(desc.Priority), desc.Weight,
                                              desc.Speed, desc.Position, desc.Enable});
    }
    // Key buffers are shared by every animation and resized for each one, so they reallocate only
    // when an animation has more keys than any before it.
    std::vector<KeyVector3> scales, translations;
    std::vector<KeyQuaternion> rotations;
    for (UINT s = 0; s < source->GetNumAnimationSets(); ++s) {
        ID3DXAnimationSet* base = nullptr;
        if (FAILED(source->GetAnimationSet(s, &base))) continue;
        const dxlib::D3DComPtr<ID3DXAnimationSet> held(base);
        const auto* keyed = dynamic_cast<const ID3DXKeyframedAnimationSet*>(base);
        // Sets that are not keyframed are skipped, so the result may hold fewer sets than the
        // source.
        if (keyed == nullptr) continue;
        std::shared_ptr<KeyframedAnimationSet> set;
        KeyframedAnimationSet::Create(keyed->GetName(), keyed->GetSourceTicksPerSecond(),
                                      static_cast<std::uint32_t>(keyed->GetPlaybackType()), &set);
        for (UINT a = 0; a < keyed->GetNumAnimations(); ++a) {
            const char* name = nullptr;
            keyed->GetAnimationNameByIndex(a, &name);
            const UINT scaleCount = keyed->GetNumScaleKeys(a);
            const UINT rotationCount = keyed->GetNumRotationKeys(a);
            const UINT translationCount = keyed->GetNumTranslationKeys(a);
            std::vector<D3DXKEY_VECTOR3> scaleKeys(scaleCount), translationKeys(translationCount);
            std::vector<D3DXKEY_QUATERNION> rotationKeys(rotationCount);
            if (scaleCount > 0) keyed->GetScaleKeys(a, scaleKeys.data());
            if (rotationCount > 0) keyed->GetRotationKeys(a, rotationKeys.data());
            if (translationCount > 0) keyed->GetTranslationKeys(a, translationKeys.data());
            scales.resize(scaleCount);
            rotations.resize(rotationCount);
            translations.resize(translationCount);
            for (UINT k = 0; k < scaleCount; ++k) scales[k] = {scaleKeys[k].Time, scaleKeys[k].Value};
            for (UINT k = 0; k < rotationCount; ++k)
                rotations[k] = {rotationKeys[k].Time, rotationKeys[k].Value};
            for (UINT k = 0; k < translationCount; ++k)
                translations[k] = {translationKeys[k].Time, translationKeys[k].Value};
            std::uint32_t index = 0;
            set->BuildTrack(name, scaleCount, rotationCount, translationCount, scales.data(),
                            rotations.data(), translations.data(), &index);
            // The stored pointer addresses an element of `frames`, so that vector must not
            // reallocate while the controller lives.
            FRAME* frame = frames.empty() ? nullptr : dxlib::CFigure::FindFrame(frames, frames.data(), name);
            // Registering here rebinds only the sets already added; the set being built is bound
            // once AddAnimationSet runs below.
            if (frame != nullptr) built->RegisterOutput(name, &frame->transform);
        }
        built->AddAnimationSet(set);
    }
    *out = std::move(built);
    return 0;
}

int AnimationController::Clone(const AnimationController& source, std::shared_ptr<AnimationController>* out) {
    out->reset(new AnimationController(source));
    (*out)->written.reserve((*out)->outputs.size());
    return 0;
}

void AnimationController::RegisterOutput(const std::string& name, D3DXMATRIX* matrix) {
    const auto [it, added] = outputNames.emplace(name, static_cast<std::uint32_t>(outputs.size()));
    if (!added) {
        // A known name keeps its index, so no set needs to rebind.
        outputs[it->second] = matrix;
        return;
    }
    outputs.push_back(matrix);
    blends.resize(outputs.size());
    written.reserve(outputs.size());
    // Sets added earlier may hold animations naming this output that were unbound until now.
    for (const auto& set : sets) set->BindOutputs(*this);
}

std::int32_t AnimationController::FindOutput(const std::string& name) const {
    const auto it = outputNames.find(name);
    return it == outputNames.end() ? -1 : static_cast<std::int32_t>(it->second);
}

void AnimationController::AddAnimationSet(const std::shared_ptr<AnimationSet>& set) {
    sets.push_back(set);
    set->BindOutputs(*this);
    // Growing samples to the largest set lets AdvanceTime sample any added set without allocating.
    if (samples.size() < set->GetNumAnimations()) samples.resize(set->GetNumAnimations());
}

const std::shared_ptr<AnimationSet>& AnimationController::GetAnimationSet(std::uint32_t index) const {
    assert(index < sets.size());
    return sets[index];
}

AnimationTrack& AnimationController::Track(std::uint32_t track) {
    assert(track < tracks.size());
    return tracks[track];
}

const AnimationTrack& AnimationController::GetTrackDesc(std::uint32_t track) const {
    assert(track < tracks.size());
    return tracks[track];
}

void AnimationController::SetTrackDesc(std::uint32_t track, const AnimationTrack& desc) {
    Track(track) = desc;
}

const std::shared_ptr<AnimationSet>& AnimationController::GetTrackAnimationSet(std::uint32_t track) const {
    assert(track < trackSets.size());
    return trackSets[track];
}

void AnimationController::SetTrackAnimationSet(std::uint32_t track,
                                               const std::shared_ptr<AnimationSet>& set) {
    assert(track < trackSets.size());
    trackSets[track] = set;
}

void AnimationController::SetTrackWeight(std::uint32_t track, float weight) {
    Track(track).weight = weight;
}
void AnimationController::SetTrackSpeed(std::uint32_t track, float speed) {
    Track(track).speed = speed;
}
void AnimationController::SetTrackPosition(std::uint32_t track, double position) {
    Track(track).position = position;
}
void AnimationController::SetTrackEnable(std::uint32_t track, bool enable) {
    Track(track).enable = enable ? 1 : 0;
}

int AnimationController::AdvanceTime(double elapsed) {
    for (AnimationTrack& track : tracks) {
        // Disabled tracks keep their position, and speed is not applied.
        if (track.enable) track.position += elapsed;
    }
    // Pass numbers mark the outputs written; after a wrap, no blend may keep an old one.
    if (++pass == 0) {
        for (Blend& blend : blends) blend.pass = 0;
        pass = 1;
    }
    written.clear();
    bool inOrder = true;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const AnimationTrack& track = tracks[t];
        const AnimationSet* set = trackSets[t].get();
        // A track needs both the enable flag and a set; otherwise it affects nothing.
        if (!track.enable || set == nullptr) continue;
        const float w = track.weight;
        const std::uint32_t count = set->GetNumAnimations();
        // Only a set that was never added can be larger.
        if (samples.size() < count) samples.resize(count);
        set->GetAllSRT(track.position, samples.data());
        for (std::uint32_t a = 0; a < count; ++a) {
            const AnimationSample& sample = samples[a];
            const std::int32_t o = sample.target;
            // A set shared with another controller may carry that controller's output numbers.
            if (o < 0 || static_cast<std::size_t>(o) >= blends.size()) continue;
            const D3DXVECTOR3& scale = sample.scale;
            const D3DXVECTOR3& translation = sample.translation;
            D3DXQUATERNION rotation = sample.rotation;
            // The negated w is stored in the blend and used to build the matrix below.
            rotation.w = -rotation.w;
            Blend& blend = blends[static_cast<std::size_t>(o)];
            // The first track to reach an output in this pass copies its sample, even at weight 0.
            // Later tracks mix in only when their weight is positive.
            if (blend.pass != pass) {
                blend.rotation = rotation;
                blend.scale = scale;
                blend.translation = translation;
                blend.weight = w;
                blend.pass = pass;
                // Outputs are appended in the order tracks reach them. If any index is lower than
                // the one before it, the list is sorted before the matrices are written.
                if (!written.empty() && written.back() > static_cast<std::uint32_t>(o)) inOrder = false;
                written.push_back(static_cast<std::uint32_t>(o));
            } else if (w > 0.0f) {
                // f is the new track's share of the running total weight. For example, three
                // tracks of weight 1 give f = 1/2 and then 1/3 for the rotation slerp. Each
                // track's share of the rotation then ends at one third.
                const float f =
                    static_cast<float>(static_cast<double>(w) / (static_cast<double>(blend.weight) + w));
                dxlib::QuaternionSlerp(&blend.rotation, &blend.rotation, &rotation, f);
                dxlib::Vec3Lerp(&blend.scale, &scale, &blend.scale, f);
                dxlib::Vec3Lerp(&blend.translation, &translation, &blend.translation, f);
                // Summed in double and stored as float, so the next track's f uses the total so
                // far.
                blend.weight = static_cast<float>(static_cast<double>(blend.weight) + w);
            }
        }
    }
    // In output order, as when every output was visited: two outputs may share a matrix.
    if (!inOrder) std::sort(written.begin(), written.end());
    for (const std::uint32_t o : written) {
        const Blend& blend = blends[o];
        // An output registered with a null matrix still blends but is never written.
        if (outputs[o] == nullptr) continue;
        D3DXMATRIX scaling, rotation;
        dxlib::MatrixScaling(&scaling, blend.scale.x, blend.scale.y, blend.scale.z);
        dxlib::MatrixRotationQuaternion(&rotation, &blend.rotation);
        D3DXMATRIX& out = *outputs[o];
        // The product of scaling then rotation gives the upper 3 x 3 block. Translation then goes
        // into the fourth row, as row vectors expect.
        dxlib::MatrixMultiplyOutOfPlace(&out, &scaling, &rotation);
        out._41 = blend.translation.x;
        out._42 = blend.translation.y;
        out._43 = blend.translation.z;
    }
    return 0;
}

}  // namespace d3dx
