// libFuzzer entry for the outline and time-curve file reader: the input is the file's bytes, read
// onto a stand-in model with four materials and three clips. Also compiled into the character
// tests, which replay the checked-in corpus through it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/characters/ProfileLine.h"
#include "game/characters/tests/ProfileLineTestModel.h"
#include "graphics/ErrorBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int boxes = 0;
    dxlib::SetErrorBoxHook([&boxes](const std::string&, const std::string& caption) {
        if (caption != "Error") std::abort();
        ++boxes;
    });
    profile_line_test::TestModel model;
    const int result = game::LoadProfileLine(data, size, model.View());
    dxlib::SetErrorBoxHook(nullptr);

    // One box exactly when the text was refused; the model's lists keep their sizes and hold only
    // outline classes 0 and 1.
    if (result != (boxes == 0 ? 0 : 1) || boxes > 1) std::abort();
    if (model.outlineClass.size() != profile_line_test::TestModel::kMaterials) std::abort();
    for (int c : model.outlineClass)
        if (c != 0 && c != 1) std::abort();
    const auto& clips = model.animation.GetClips();
    if (clips.size() != profile_line_test::TestModel::kClips) std::abort();
    for (std::uint32_t clip = 0; clip < clips.size(); ++clip) {
        // A curve that was set has both ends completed.
        if (clips[clip].points.size() == 1) std::abort();
        // The curves are played at once by the model; they must not break playback.
        for (std::uint32_t time = 0; time <= 60; time += 5)
            (void)model.animation.EvaluateTimeCurve(clip, time);
        model.animation.SetAnimation(clip, 0, 0);
        model.animation.Update(7);
    }
    return 0;
}
