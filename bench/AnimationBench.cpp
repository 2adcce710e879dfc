// Posing a 60-bone figure each frame: AnimationManager::Update with two blended tracks (a
// cross-fade in progress) followed by the combined-matrix pass over the hierarchy; and building a
// controller from an animation image of 110 motions, as loading a character does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/AnimationImage.h"
#include "graphics/AnimationManager.h"
#include "graphics/Math.h"

namespace {

constexpr int kBones = 60;
constexpr int kKeys = 31;  // one key every 160 ticks over one second

std::string BoneName(int b) {
    return "bone" + std::to_string(b);
}

// Motions whose every bone has kKeys keys on each channel, all varying.
dxlib::AnimationImage MakeImage(int motions) {
    dxlib::AnimationImage image;
    image.trackCount = 2;
    for (int s = 0; s < motions; ++s) {
        dxlib::AnimationImage::Set set{"motion" + std::to_string(s), {}};
        for (int b = 0; b < kBones; ++b) {
            dxlib::AnimationImage::Animation a{BoneName(b), {}, {}, {}};
            for (int k = 0; k < kKeys; ++k) {
                const float t = 160.0f * k;
                const float v = static_cast<float>((k * 7 + b * 3 + s) % 11) / 11.0f;
                a.rotationKeys.push_back({t, D3DXQUATERNION(v * 0.5f, 0.25f - v * 0.25f, 0.1f, 0.8f)});
                a.scaleKeys.push_back({t, D3DXVECTOR3(1.0f + v * 0.1f, 1.0f, 1.0f)});
                a.translationKeys.push_back({t, D3DXVECTOR3(v, 2.0f * v, 10.0f - v)});
            }
            set.animations.push_back(std::move(a));
        }
        image.sets.push_back(std::move(set));
    }
    return image;
}

void BM_UpdateAndCombine(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MakeImage(2).Write();
    std::vector<d3dx::FRAME> frames(kBones);
    for (int b = 0; b < kBones; ++b) {
        frames[b].name = BoneName(b);
        frames[b].index = b;
        frames[b].parent = b == 0 ? d3dx::FRAME::kNone : (b - 1) / 2;  // parents come first
    }
    dxlib::AnimationManager manager;
    if (manager.LoadForFrames(frames, bytes.data(), bytes.size()) != 0) {
        state.SkipWithError("image refused");
        return;
    }
    manager.SetAnimation(0, 0, 0);
    manager.SetAnimation(1, 0, 0xFFFFFFF0u);  // a fade that outlasts the run: both tracks blend
    std::vector<D3DXMATRIX> combined(kBones);
    for (auto _ : state) {
        manager.Update(1);
        combined[0] = frames[0].transform;
        for (int b = 1; b < kBones; ++b)
            dxlib::MatrixMultiply(&combined[b], &frames[b].transform, &combined[frames[b].parent]);
        benchmark::DoNotOptimize(combined.data());
    }
    state.counters["tracks"] = manager.GetController()->GetTrackDesc(1).enable ? 2 : 1;
}
BENCHMARK(BM_UpdateAndCombine)->Unit(benchmark::kMicrosecond);

void BM_BuildFromImage(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MakeImage(110).Write();
    for (auto _ : state) {
        std::shared_ptr<d3dx::AnimationController> controller;
        if (dxlib::AnimationManager::BuildKeyframedSet(&controller, bytes.data(), bytes.size()) != 0)
            state.SkipWithError("image refused");
        benchmark::DoNotOptimize(controller.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_BuildFromImage)->Unit(benchmark::kMillisecond);

}  // namespace
