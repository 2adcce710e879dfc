// Naming a damaged model for its author.
#pragma once

#include <string_view>

#include "framework/FileLoader.h"

namespace dxlib {

// After a .x load of `name` (read through `loader`, which may be null for a plain file) failed:
// when the data was malformed, one line on standard error naming the file in the archives, the line
// and the reason (gmlib::ReportFileError). Nothing for other failures. The loading thread.
void ReportModelError(const common::IFileLoader* loader, std::wstring_view name);

}  // namespace dxlib
