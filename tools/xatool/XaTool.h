// The animation image tool's commands, callable in process:
//   info FILE.x          what the figure loader sees, one item per line (see README)
//   pack FILE.x OUT.xa   the animation sets of a .x file as an ".xa" image
//   dump FILE.xa         an image as text: tracks, sets, animations and every key
// Names are stored in the ANSI code page (CP932) and shown in UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/AnimationImage.h"
#include "graphics/AnimationSet.h"

namespace xatool {

// Runs one command (`args` without the program name). Output goes to `out`, messages to `err`.
// Returns 0 on success, 1 on a failure, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// What pack writes for the .x file in `bytes`: its sets as the figure loader builds them, with the
// D3DX controller's track count. False, with the reason in `error`, for a file the loader refuses,
// one without animation sets, or one the image cannot hold.
[[nodiscard]] bool PackFromX(const std::uint8_t* bytes, std::size_t size, dxlib::AnimationImage* image,
                             std::string* error);

// The writing half of pack: `trackCount` and the sets (at their own ticks per second) as an image,
// with every key time rescaled to the image's 4800 ticks per second. False, with the reason in
// `error`, when a name holds a 0 byte or a count does not fit the format.
[[nodiscard]] bool ImageFromSets(std::uint32_t trackCount,
                                 const std::vector<std::shared_ptr<d3dx::KeyframedAnimationSet>>& sets,
                                 dxlib::AnimationImage* image, std::string* error);

// The text that dump prints for `image`.
void Dump(const dxlib::AnimationImage& image, std::ostream& out);

}  // namespace xatool
