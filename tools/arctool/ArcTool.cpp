/*
 * Implements the arctool commands behind Run, which picks Pack, List, Extract or Cat by the first
 * argument and the argument count. Pack walks a folder, turns each relative path into a
 * backslash-separated name that must survive a round trip through the narrow code page, and builds
 * a directory of names and sizes. It then writes a 4-byte directory size with the low byte first,
 * the scrambled directory, and each file's bytes scrambled with a seed taken from the entry's
 * index. The other three commands open the archive through OpenArchive and read its directory or
 * entries; Extract writes only entries that pass IsSafeEntryName, and every name sent to the
 * terminal goes through Shown.
 */
#include "tools/arctool/ArcTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

#include "framework/ArchiveFile.h"
#include "framework/ArchiveLoader.h"
#include "framework/DataFileError.h"
#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/HostPath.h"

namespace arctool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: arctool pack OUT.arc DIR | list ARC | extract ARC DIR | cat ARC NAME\n";

// Opens an archive named by a host path; null after writing why to `err`.
std::unique_ptr<gmlib::CArchiveLoader> OpenArchive(const std::string& hostPath, std::ostream& err) {
    std::wstring error;
    // The host path is made absolute before conversion, so a relative argument resolves against
    // the current folder.
    std::unique_ptr<gmlib::CArchiveLoader> loader(
        gmlib::CArchiveLoader::Open(platform::FromHostPath(fs::absolute(hostPath).string()), false, &error));
    // When Open leaves `error` empty the message falls back to "no such file"; otherwise Open's
    // wide message is converted to UTF-8.
    if (!loader) {
        err << "arctool: " << (error.empty() ? hostPath + ": no such file" : platform::WideToUtf8(error))
            << '\n';
    }
    return loader;
}

// An entry's name for the terminal, in UTF-8: a damaged archive may hold any bytes in its names, so
// control bytes and bytes of no well-formed character are written \xNN.
std::string Shown(const std::wstring& name) {
    std::string narrow;
    // A name that ToNarrow cannot convert is shown as a single "?" and not partly.
    return gmlib::ToNarrow(name.c_str(), narrow) == 0 ? gmlib::TerminalText(narrow) : "?";
}

// An entry name that extract may turn into a file below its folder: canonical, relative, and
// never climbing out or naming a drive.
bool IsSafeEntryName(const std::wstring& name) {
    // A name that canonicalising would alter is refused, so the text checked here is the text the
    // loader stores and looks up. ".." alone, a leading "..\" and any colon are also refused, e.g.
    // "..\escape.txt" and "Z:\abs.txt", while "sub\z" passes.
    return !name.empty() && gmlib::CanonicalizePath(name) == name && !gmlib::IsAbsolutePath(name) &&
           name != L".." && name.rfind(L"..\\", 0) != 0 && name.find(L':') == std::wstring::npos;
}

// Returns 0, or 1 after writing the reason to `err`; on a failure once writing has begun the
// partial OUT.arc is removed.
int Pack(const std::string& outPath, const std::string& dir, std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << "arctool: " << dir << ": not a folder\n";
        return 1;
    }
    std::vector<fs::path> files;
    // The walk stops at the first iteration error, which is then reported below.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // An older OUT.arc inside DIR is not packed into the new one.
        if (it->is_regular_file() && !fs::equivalent(it->path(), outPath, ec)) files.push_back(it->path());
        // equivalent sets `ec` when OUT.arc does not exist yet; clearing it keeps that from ending
        // the walk or being reported as an iteration failure.
        ec.clear();
    }
    if (ec) {
        err << "arctool: " << dir << ": " << ec.message() << '\n';
        return 1;
    }
    // Sorting fixes the entry order, and with it each entry's scramble seed index, whatever order
    // the folder walk produced.
    std::sort(files.begin(), files.end());

    gmlib::ArchiveDirectory directory;
    std::uint64_t total = 0;
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, dir).generic_string();
        std::wstring name = platform::Utf8ToWide(relative);
        // "sub/dir/テスト.txt" becomes L"sub\dir\テスト.txt" here.
        std::replace(name.begin(), name.end(), L'/', L'\\');
        std::string narrow;
        std::wstring back;
        // Stored names must come back unchanged, and be found by the canonicalising lookup.
        if (gmlib::ToNarrow(name.c_str(), narrow) != 0 || gmlib::ToWide(narrow.c_str(), back) != 0 ||
            back != name || !IsSafeEntryName(name)) {
            err << "arctool: " << relative << ": this name cannot be stored in an archive\n";
            return 1;
        }
        const std::uint64_t size = fs::file_size(file, ec);
        total += size;
        // Entry sizes are stored as 32-bit values, so a larger file is refused. `total` is 64-bit
        // and cannot wrap while summing.
        if (ec || size > std::numeric_limits<std::uint32_t>::max()) {
            err << "arctool: " << relative << ": cannot read its size\n";
            return 1;
        }
        directory.entries.push_back({narrow, static_cast<std::uint32_t>(size)});
    }
    std::vector<std::uint8_t> header = gmlib::SerializeArchiveDirectory(directory);
    // The 4 counts the size field. For example, a 100-byte directory plus 4294967200 bytes of
    // files gives 4294967304, above 4294967295, so packing stops before anything is written.
    if (4 + header.size() + total > std::numeric_limits<std::uint32_t>::max()) {
        err << "arctool: " << dir << ": an archive must stay below 4 GiB\n";
        return 1;
    }
    const auto directorySize = static_cast<std::uint32_t>(header.size());
    // The directory and the entries use different seeds; entry i below gets ArchiveEntrySeed(i),
    // matching its position in the directory.
    gmlib::ScrambleArchiveBytes(gmlib::ArchiveDirectorySeed(), header.data(), header.size());

    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    // The directory size goes out low byte first: 0x00000123 is written 23 01 00 00.
    const std::uint8_t sizeField[4] = {
        static_cast<std::uint8_t>(directorySize), static_cast<std::uint8_t>(directorySize >> 8),
        static_cast<std::uint8_t>(directorySize >> 16), static_cast<std::uint8_t>(directorySize >> 24)};
    out.write(reinterpret_cast<const char*>(sizeField), 4);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    std::vector<std::uint8_t> data;
    // The loop ends as soon as `out` fails; that failure is caught by the check after close.
    for (std::uint32_t i = 0; i < files.size() && out; ++i) {
        std::ifstream in(files[i], std::ios::binary);
        data.assign(directory.entries[i].size, 0);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Exactly the size recorded in the directory is read. A short read fails `in` and a file
        // that grew leaves bytes before end of file, so any change since sizing stops the archive
        // from disagreeing with its directory.
        if (!in || in.peek() != std::ifstream::traits_type::eof()) {
            out.close();
            fs::remove(outPath, ec);
            err << "arctool: " << files[i].string() << ": cannot be read whole (did it change?)\n";
            return 1;
        }
        gmlib::ScrambleArchiveBytes(gmlib::ArchiveEntrySeed(i), data.data(), data.size());
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
    out.close();
    // close flushes the stream, so a write error that only shows on flush is still caught here.
    if (!out) {
        fs::remove(outPath, ec);
        err << "arctool: " << outPath << ": cannot be written\n";
        return 1;
    }
    return 0;
}

int List(const std::string& arcPath, std::ostream& out, std::ostream& err) {
    auto loader = OpenArchive(arcPath, err);
    if (!loader) return 1;
    // One "name<TAB>size" line per entry, in the order GetDirectory yields them.
    for (const auto& [name, entry] : loader->GetDirectory()) out << Shown(name) << '\t' << entry.size << '\n';
    return 0;
}

// A bad entry is reported and skipped and the rest are still extracted; the result is 1 if any
// entry failed.
int Extract(const std::string& arcPath, const std::string& dir, std::ostream& err) {
    auto loader = OpenArchive(arcPath, err);
    if (!loader) return 1;
    int result = 0;
    std::vector<std::uint8_t> data;
    for (const auto& [name, entry] : loader->GetDirectory()) {
        // A copy is taken because its separators are rewritten below, while `name` is still needed
        // for messages.
        std::wstring relative = name;
        if (!IsSafeEntryName(relative)) {
            err << "arctool: " << arcPath << ": entry \"" << Shown(name)
                << "\" skipped: unsafe or unreadable name\n";
            result = 1;
            continue;
        }
        if (loader->Load(data, name, 0, 0) != 0) {
            err << "arctool: " << arcPath << ": entry \"" << Shown(name) << "\" cannot be read\n";
            result = 1;
            continue;
        }
        std::replace(relative.begin(), relative.end(), L'\\', L'/');
        // Forward slashes and UTF-8 let fs::path split the name into folders below `dir`.
        const fs::path target = fs::path(dir) / platform::WideToUtf8(relative);
        std::error_code ec;
        // An error here is not reported on its own; the ofstream below then fails and its failure
        // is reported instead.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        out.close();
        if (!out) {
            err << "arctool: " << target.string() << ": cannot be written\n";
            result = 1;
        }
    }
    return result;
}

int Cat(const std::string& arcPath, const std::string& name, std::ostream& out, std::ostream& err) {
    auto loader = OpenArchive(arcPath, err);
    if (!loader) return 1;
    std::vector<std::uint8_t> data;
    const common::LoadResult result = loader->Load(data, platform::Utf8ToWide(name), 0, 0);
    // A result of 5 is reported as unreadable; every other non-zero result as a missing entry.
    if (result != 0) {
        err << "arctool: " << arcPath << ": " << name
            << (result == 5 ? ": cannot be read\n" : ": no such entry\n");
        return 1;
    }
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Checking the stream after the write turns a failed output into status 1.
    return out ? 0 : 1;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string command = args.empty() ? "" : args[0];
    // A known command with the wrong number of arguments falls through to the usage text and
    // status 2, like an unknown or missing command.
    if (command == "pack" && args.size() == 3) return Pack(args[1], args[2], err);
    if (command == "list" && args.size() == 2) return List(args[1], out, err);
    if (command == "extract" && args.size() == 3) return Extract(args[1], args[2], err);
    if (command == "cat" && args.size() == 3) return Cat(args[1], args[2], out, err);
    err << kUsage;
    return 2;
}

}  // namespace arctool
