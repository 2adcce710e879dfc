// Telling a content author which data file cannot be used: one line on standard error that names
// the file (its path in the archives) and the line, with the file's own bytes made harmless for a
// terminal. What the player sees (message boxes) is the callers' own business.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FileLoader.h"

namespace gmlib {

// A single-byte character that a caller writes another way, such as a double quote written \" in
// quoted text.
struct ShownAs {
    char byte;
    std::string_view text;
};

// `text` (code page 932, as data files and the program's messages are) with every byte that is a
// control character or no part of a well-formed character written as \xNN, and each character of
// `shown` that stands alone (never the second byte of a double-byte character) written as it says.
// The result is still code page 932, so it may go to a message box as well.
std::string PrintableText(std::string_view text, std::span<const ShownAs> shown = {});

// PrintableText in UTF-8, for a terminal.
std::string TerminalText(std::string_view text, std::span<const ShownAs> shown = {});

// The path in the archives of the file `name` read through `loader`: the loader's current folder
// when it keeps a path stack (gmlib::IPathManager), then `name`; folders separated by '/'. In the
// program's code page.
std::string ArchivePath(const common::IFileLoader* loader, std::wstring_view name);

// UTF-8 text (a path named on the host, a tool's own list) in the program's code page, "?" for a
// character that it cannot hold, so that it can be reported beside a file's own texts. A NUL byte
// stays a NUL byte.
std::string NarrowFromUtf8(std::string_view text);

// "FILE(LINE): WHAT: DETAIL" in UTF-8; "FILE: ..." when `line` is 0 and no "WHAT: " when `what` is
// empty. All three texts are code page 932 and pass through PrintableText.
std::string FileErrorLine(std::string_view file, int line, std::string_view what, std::string_view detail);

// FileErrorLine of a file named on the host and a detail in UTF-8 (a tool's source files and its
// own words), both taken to the program's code page first (NarrowFromUtf8).
std::string HostFileErrorLine(std::string_view file, int line, std::string_view detail);

// Writes FileErrorLine and a line feed on standard error. Any thread.
void ReportFileError(std::string_view file, int line, std::string_view what, std::string_view detail);

// "FILE: cannot be read" on standard error, FILE the path in the archives of `name` read through
// `loader` (ArchivePath): a file the content needs is missing or cannot be read.
void ReportUnreadable(const common::IFileLoader* loader, std::wstring_view name);

// "FILE: empty" on standard error, FILE as ReportUnreadable names it: a file the content needs read
// as no bytes at all.
void ReportEmpty(const common::IFileLoader* loader, std::wstring_view name);

// ReportUnreadable when `name` cannot be read through `loader`; nothing when it can (a file that
// reads but does not load is reported where it is parsed). For a file the content needs that did
// not load.
void ReportIfUnreadable(common::IFileLoader* loader, std::wstring_view name);

// Reads the whole data file `name` through `loader` into `bytes`. Returns 0, or the loader's result
// (2 without a loader) after ReportUnreadable. What the player is shown is the caller's business.
common::LoadResult LoadDataFile(common::IFileLoader* loader, std::wstring_view name,
                                std::vector<std::uint8_t>& bytes);

}  // namespace gmlib
