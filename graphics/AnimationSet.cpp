#include "graphics/AnimationSet.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "graphics/AnimationController.h"
#include "graphics/Math.h"

namespace d3dx {

namespace {

using Bucket = KeyframedAnimationSet::Bucket;

// Above this many periods the looping subtraction gives way to fmod, so that a huge time cannot
// stall a frame. Below it (every time the game produces) the subtraction runs as written.
constexpr double kMaxLoopTurns = 1024.0;

// A bucket table larger than this many entries per key is built with a wider step instead. The
// samples do not change (the search still sees every key of the bucket and the one after), only
// the memory that widely spread key times could otherwise claim.
constexpr std::uint64_t kMaxBucketsPerKey = 16;
constexpr std::uint64_t kMinBucketLimit = 256;

bool SameValue(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameValue(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Builds the step and bucket table of one channel (see the header of TrackRecord).
template <class Key>
void BuildChannel(const std::vector<Key>& keys, std::uint32_t* stepOut, std::vector<Bucket>* buckets) {
    *stepOut = 0;
    buckets->clear();
    const std::size_t n = keys.size();
    if (n < 2) return;
    if (std::all_of(keys.begin() + 1, keys.end(),
                    [&](const Key& k) { return SameValue(k.value, keys[0].value); }))
        return;
    // The smallest difference of consecutive truncated times. Equal truncated times would give a
    // step of 0 for a varying channel; they are passed over (and all-equal times take step 1).
    std::uint32_t step = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t d = TruncateToUnsigned(keys[i].time) - TruncateToUnsigned(keys[i - 1].time);
        if (d != 0 && (step == 0 || d < step)) step = d;
    }
    if (step == 0) step = 1;
    const std::uint64_t last = TruncateToUnsigned(keys[n - 1].time);
    const std::uint64_t limit = std::max<std::uint64_t>(kMinBucketLimit, kMaxBucketsPerKey * n);
    std::uint64_t count = (last + step - 1) / step;
    while (count + 1 > limit) {
        step = step > 0x7FFFFFFFu ? 0xFFFFFFFFu : step * 2;
        count = (last + step - 1) / step;
    }
    *stepOut = step;
    buckets->resize(static_cast<std::size_t>(count + 1));
    std::size_t i = 0;
    // Buckets before the first key search key 0 alone: its value is the answer there. (With the
    // pair (0, 0) the search would fall back to the key before key 0.)
    Bucket pair{0, 1};
    for (std::uint64_t b = 0; b <= count; ++b) {
        const std::size_t start = i;
        const double end = static_cast<double>((b + 1) * step);
        while (i < n && keys[i].time < end) {
            pair.lo = static_cast<std::uint32_t>(start);
            pair.hi = static_cast<std::uint32_t>(std::min(i + 2, n));
            ++i;
        }
        (*buckets)[static_cast<std::size_t>(b)] = pair;
    }
}

D3DXVECTOR3 Interpolate(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float f) {
    D3DXVECTOR3 out;
    dxlib::Vec3Lerp(&out, &to, &from, f);
    return out;
}
D3DXQUATERNION Interpolate(const D3DXQUATERNION& from, const D3DXQUATERNION& to, float f) {
    D3DXQUATERNION out;
    dxlib::QuaternionSlerp(&out, &from, &to, f);
    return out;
}

// The channel's value at `ticks`; `none` for a channel without keys.
template <class Key, class Value>
Value SampleChannel(const std::vector<Key>& keys, std::uint32_t step, const std::vector<Bucket>& buckets,
                    float ticks, const Value& none) {
    if (keys.empty()) return none;
    if (step == 0) return keys[0].value;
    // Channels may end before the set's period; times past the table use its last bucket, which
    // holds the last key.
    const std::size_t b = std::min<std::size_t>(TruncateToUnsigned(ticks) / step, buckets.size() - 1);
    const Bucket& range = buckets[b];
    std::uint32_t first = range.lo;
    std::uint32_t count = range.hi - range.lo;
    while (count > 0) {
        const std::uint32_t half = count / 2;
        if (keys[first + half].time < ticks) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (first == range.hi) return keys[range.hi - 1].value;
    if (first == 0) return keys[0].value;
    const Key& p = keys[first - 1];
    const Key& n = keys[first];
    const double span = static_cast<double>(n.time) - p.time;
    // Only keys out of time order can get here without a positive span.
    if (!(span > 0.0)) return n.value;
    const float f = static_cast<float>((static_cast<double>(ticks) - p.time) / span);
    if (f == 1.0f) return n.value;
    if (f == 0.0f) return p.value;
    return Interpolate(p.value, n.value, f);
}

template <class Key>
double LastKeySeconds(const std::vector<Key>& keys, double ticksPerSecond) {
    return keys.empty() ? 0.0 : static_cast<double>(keys.back().time) / ticksPerSecond;
}

}  // namespace

std::uint32_t TruncateToUnsigned(double v) {
    if (!(v >= 1.0)) return 0;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
}

KeyframedAnimationSet::KeyframedAnimationSet(const std::string& name_, double ticksPerSecond_,
                                             std::uint32_t playbackType_)
    : name(name_), ticksPerSecond(ticksPerSecond_), playbackType(playbackType_) {}

int KeyframedAnimationSet::Create(const std::string& name, double ticksPerSecond, std::uint32_t playbackType,
                                  std::shared_ptr<KeyframedAnimationSet>* out) {
    out->reset(new KeyframedAnimationSet(name, ticksPerSecond, playbackType));
    return 0;
}

int KeyframedAnimationSet::BuildTrack(const std::string& trackName, std::uint32_t scaleKeyCount,
                                      std::uint32_t rotationKeyCount, std::uint32_t translationKeyCount,
                                      const KeyVector3* scaleKeys, const KeyQuaternion* rotationKeys,
                                      const KeyVector3* translationKeys, std::uint32_t* index) {
    TrackRecord track;
    track.name = trackName;
    if (scaleKeyCount != 0) track.scaleKeys.assign(scaleKeys, scaleKeys + scaleKeyCount);
    if (rotationKeyCount != 0) track.rotationKeys.assign(rotationKeys, rotationKeys + rotationKeyCount);
    if (translationKeyCount != 0)
        track.translationKeys.assign(translationKeys, translationKeys + translationKeyCount);
    BuildChannel(track.scaleKeys, &track.scaleStep, &track.scaleBuckets);
    BuildChannel(track.rotationKeys, &track.rotationStep, &track.rotationBuckets);
    BuildChannel(track.translationKeys, &track.translationStep, &track.translationBuckets);
    for (double last :
         {LastKeySeconds(track.scaleKeys, ticksPerSecond), LastKeySeconds(track.rotationKeys, ticksPerSecond),
          LastKeySeconds(track.translationKeys, ticksPerSecond)}) {
        if (last > period) period = last;
    }
    animations.push_back(std::move(track));
    *index = static_cast<std::uint32_t>(animations.size() - 1);
    return 0;
}

int KeyframedAnimationSet::BindOutputs(const AnimationController& controller) {
    for (TrackRecord& track : animations) {
        if (track.target == -1) track.target = controller.FindOutput(track.name);
    }
    return 0;
}

float KeyframedAnimationSet::TicksAt(double time) const {
    double t = time > 0.0 ? time : 0.0;  // NaN too
    // A set whose keys all sit at time 0 (period 0) shows that pose; the loop would never end.
    if (!(period > 0.0) || !std::isfinite(t)) {
        t = 0.0;
    } else {
        if (t / period > kMaxLoopTurns) t = std::fmod(t, period);
        while (period <= t) t -= period;
    }
    return static_cast<float>(t * ticksPerSecond);
}

void KeyframedAnimationSet::Sample(const TrackRecord& track, float ticks, D3DXVECTOR3* scale,
                                   D3DXQUATERNION* rotation, D3DXVECTOR3* translation) {
    // Channels without keys keep the frame's neutral value.
    *scale = SampleChannel(track.scaleKeys, track.scaleStep, track.scaleBuckets, ticks,
                           D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    *rotation = SampleChannel(track.rotationKeys, track.rotationStep, track.rotationBuckets, ticks,
                              D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
    *translation = SampleChannel(track.translationKeys, track.translationStep, track.translationBuckets,
                                 ticks, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

int KeyframedAnimationSet::GetSRT(double time, std::uint32_t animation, D3DXVECTOR3* scale,
                                  D3DXQUATERNION* rotation, D3DXVECTOR3* translation) const {
    Sample(GetAnimation(animation), TicksAt(time), scale, rotation, translation);
    return 0;
}

void KeyframedAnimationSet::GetAllSRT(double time, AnimationSample* out) const {
    const float ticks = TicksAt(time);
    for (const TrackRecord& track : animations) {
        out->target = track.target;
        Sample(track, ticks, &out->scale, &out->rotation, &out->translation);
        ++out;
    }
}

int KeyframedAnimationSet::GetAnimationNameByIndex(std::uint32_t index, const char** out) const {
    *out = GetAnimation(index).name.c_str();
    return 0;
}

std::int32_t KeyframedAnimationSet::GetTrackTarget(std::uint32_t animation) const {
    return GetAnimation(animation).target;
}

const KeyframedAnimationSet::TrackRecord& KeyframedAnimationSet::GetAnimation(std::uint32_t index) const {
    assert(index < animations.size());
    return animations[index];
}

}  // namespace d3dx
