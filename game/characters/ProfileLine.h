// The outline and time-curve file that lies beside a character's body model (the model's file name
// followed by "p"): which materials are outlined behind the body, and how the playback time of
// single animation clips is bent.
//
//   file  = { block }
//   block = "ProfileLine" "{" [ entry { "," entry } [ "," ] ] "}"
//         | "Spline" "{" [ curve { "," curve } [ "," ] ] "}"
//   entry = "{" int "," "BACKGROUND" "}"            outline class 1 for material int
//   curve = int "{" [ point { "," point } [ "," ] ] "}"   time curve of clip int
//   point = "{" number "," number "}"               (share of the clip passed, share of the motion)
//
// A curve is completed with (0, 0) in front when its first x is above 0 and (1, 1) behind when its
// last x is below 1; no points give the straight curve. Later definitions overwrite earlier ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "graphics/AnimationManager.h"

namespace game {

// What the file changes on a body model. Either pointer may be null, which makes every material or
// clip index out of range.
struct ProfileLineModel {
    // One entry per material of the model's first mesh container; the file sets entries to 1.
    std::vector<int>* outlineClass = nullptr;
    // The model's animation manager; the file sets time curves of its clips.
    dxlib::AnimationManager* animation = nullptr;
};

// Reads the file's text from `bytes` (up to the first zero byte) and applies it to `model`.
// Returns 0 when the whole text was read. On the first error (a token out of place, an unknown
// word, a material or clip index the model does not have) it shows "offset : message" in an error
// box (dxlib::ShowErrorBox, caption "Error") and returns 1; what was applied before stays applied.
int LoadProfileLine(const std::uint8_t* bytes, std::size_t count, const ProfileLineModel& model);

// Reads the file `name` (8-bit, Shift-JIS) whole through `loader`, or from disk when `loader` is
// null, and answers LoadProfileLine's result; -1 when the file cannot be read.
int LoadProfileLineFile(common::IFileLoader* loader, const std::string& name, const ProfileLineModel& model);

}  // namespace game
