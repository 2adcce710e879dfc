// Naming a damaged model, effect or animation image for its author.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/FileLoader.h"

namespace dxlib {

// After a .x load of `name` (read through `loader`, which may be null for a plain file) failed:
// when the data was malformed, one line on standard error naming the file in the archives, the line
// and the reason (gmlib::ReportFileError). Nothing for other failures. The loading thread.
void ReportModelError(const common::IFileLoader* loader, std::wstring_view name);

// After an effect made from the file `name` (read through `loader`, which also served its
// "#include" lines) failed: when its source was malformed, one line on standard error naming the
// file in the archives that holds the fault (`name` or an included file), the line and the reason.
// Nothing for other failures. The thread that made the effect.
void ReportEffectError(const common::IFileLoader* loader, std::wstring_view name);

// After the animation image `bytes` of the file `name` (read through `loader`) was refused: one
// line on standard error naming the file in the archives and what is wrong with it.
void ReportAnimationImageError(const common::IFileLoader* loader, std::wstring_view name,
                               const std::vector<std::uint8_t>& bytes);

}  // namespace dxlib
