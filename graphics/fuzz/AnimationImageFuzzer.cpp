// libFuzzer entry for the animation image reader: the input is an ".xa" image. Also compiled into
// the graphics tests, which replay the checked-in corpus through it. Accepted images are written
// back, loaded onto frames named after their animations and played.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "graphics/AnimationImage.h"
#include "graphics/AnimationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dxlib::AnimationImage image;
    const bool read = dxlib::AnimationImage::Read(data, size, &image);
    std::shared_ptr<d3dx::AnimationController> built;
    if (read != (dxlib::AnimationManager::BuildKeyframedSet(&built, data, size) == 0)) std::abort();
    if (!read) return 0;

    const std::vector<std::uint8_t> written = image.Write();
    dxlib::AnimationImage again;
    if (!dxlib::AnimationImage::Read(written.data(), written.size(), &again) || again.Write() != written)
        std::abort();

    std::set<std::string> names = {"root"};
    for (const auto& set : image.sets)
        for (const auto& animation : set.animations)
            if (names.size() < 64) names.insert(animation.name);
    std::vector<d3dx::FRAME> frames;
    for (const std::string& name : names) {
        frames.emplace_back();
        frames.back().name = name;
        frames.back().index = static_cast<std::uint32_t>(frames.size() - 1);
    }
    dxlib::AnimationManager manager;
    if (manager.LoadForFrames(frames, data, size) != 0) std::abort();
    if (!manager.GetController()) return 0;
    const std::uint32_t sets = manager.GetController()->GetNumAnimationSets();
    for (std::uint32_t s = 0; s < sets && s < 8; ++s) {
        manager.SetAnimation(s, s * 7, 3);
        for (std::int32_t step : {1, -1, 1000, 0, -7}) manager.Update(step);
    }
    return 0;
}
