// Telling a content author which data file cannot be used: one line on standard error that names
// the file (its path in the archives) and the line, with the file's own bytes made harmless for a
// terminal. What the player sees (message boxes) is the callers' own business.
#pragma once

#include <string>
#include <string_view>

#include "framework/FileLoader.h"

namespace gmlib {

// `text` (code page 932, as data files and the program's messages are) with every byte that is a
// control character or no part of a well-formed character written as \xNN. The result is still
// code page 932, so it may go to a message box as well.
std::string PrintableText(std::string_view text);

// The path in the archives of the file `name` read through `loader`: the loader's current folder
// when it keeps a path stack (gmlib::IPathManager), then `name`; folders separated by '/'. In the
// program's code page.
std::string ArchivePath(const common::IFileLoader* loader, std::wstring_view name);

// UTF-8 text (a path named on the host, a tool's own list) in the program's code page, "?" for a
// character that it cannot hold, so that it can be reported beside a file's own texts.
std::string NarrowFromUtf8(std::string_view text);

// "FILE(LINE): WHAT: DETAIL" in UTF-8; "FILE: ..." when `line` is 0 and no "WHAT: " when `what` is
// empty. All three texts are code page 932 and pass through PrintableText.
std::string FileErrorLine(std::string_view file, int line, std::string_view what, std::string_view detail);

// Writes FileErrorLine and a line feed on standard error. Any thread.
void ReportFileError(std::string_view file, int line, std::string_view what, std::string_view detail);

}  // namespace gmlib
