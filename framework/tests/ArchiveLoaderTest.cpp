#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/ArchiveFile.h"
#include "framework/ArchiveLoader.h"
#include "framework/Random.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::test::TempDir;

// known.arc is written by fixtures/archive/make_known.py with a scrambler of its own, so these
// tests pin the format, not just agreement between our packer and our loader. Its root is
// "data\", it has an odd directory size with a trailing ignored byte, and a duplicate name.
const std::string kKnown = TEST_FIXTURES_DIR "/archive/known.arc";

std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes Seq() {
    Bytes b;
    for (int r = 0; r < 4; ++r) {
        for (int i = 0; i < 256; ++i) b.push_back(static_cast<std::uint8_t>(i));
    }
    b.push_back(1);
    b.push_back(2);
    return b;
}

std::unique_ptr<gmlib::CArchiveLoader> Open(const std::string& hostPath, bool preload,
                                            std::wstring* error = nullptr) {
    return std::unique_ptr<gmlib::CArchiveLoader>(
        gmlib::CArchiveLoader::Open(platform::FromHostPath(hostPath), preload, error));
}

TEST(ScrambleArchiveBytes, EqualsOneStreamWordPerFourBytesAtEveryBlockEdge) {
    // Lengths around the 624-word (2496-byte) blocks the scrambler draws its stream in.
    for (std::size_t size : {0, 1, 3, 4, 5, 8, 2492, 2495, 2496, 2497, 2500, 4992, 4995, 5003}) {
        Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 31 + 7);
        Bytes expected = data;
        gmlib::CRandomMT stream(gmlib::ArchiveEntrySeed(5));
        for (std::size_t i = 0; i < size; i += 4) {
            const std::uint32_t key = stream.Next(32);
            for (std::size_t b = 0; b < 4 && i + b < size; ++b)
                expected[i + b] ^= static_cast<std::uint8_t>(key >> (8 * b));
        }
        gmlib::ScrambleArchiveBytes(gmlib::ArchiveEntrySeed(5), data.data(), data.size());
        EXPECT_EQ(expected, data) << size << " bytes";
    }
}

TEST(CArchiveLoader, KnownArchive_EveryEntryWithAndWithoutPreload) {
    const struct {
        const wchar_t* name;
        Bytes bytes;
    } entries[] = {
        {L"data\\hello.txt", B("hello, archive\n")},  // the first of two entries with this name
        {L"data/empty.bin", {}},
        {L"data/sub/テスト.txt", B("\x93\xfa\x96\x7b\x8c\xea!")},  // CP932 bytes stored as they are
        {L"data\\.\\sub\\..\\seq.bin", Seq()},
    };
    for (bool preload : {false, true}) {
        auto loader = Open(kKnown, preload);
        ASSERT_TRUE(loader) << preload;
        EXPECT_EQ(4u, loader->GetDirectory().size());
        for (const auto& e : entries) {
            Bytes out = B("stale");
            EXPECT_EQ(0u, loader->Load(out, e.name, 0, 0)) << e.name;
            EXPECT_EQ(e.bytes, out) << e.name;
        }
    }
}

TEST(CArchiveLoader, Load_RangesMatchTheWholeEntryCut) {
    const Bytes seq = Seq();
    for (bool preload : {false, true}) {
        auto loader = Open(kKnown, preload);
        ASSERT_TRUE(loader);
        for (std::uint32_t offset : {0u, 1u, 3u, 4u, 5u, 1023u, 1025u, 1026u}) {
            for (std::uint32_t length : {0u, 1u, 3u, 4u, 7u, 5000u}) {
                Bytes out;
                ASSERT_EQ(0u, loader->Load(out, L"data\\seq.bin", offset, length)) << offset << "+" << length;
                const std::uint32_t n = length == 0 ? 1026 - offset : std::min(length, 1026 - offset);
                EXPECT_EQ(Bytes(seq.begin() + offset, seq.begin() + offset + n), out)
                    << offset << "+" << length;
            }
        }
    }
}

TEST(CArchiveLoader, Load_ResultCodes) {
    auto loader = Open(kKnown, false);
    ASSERT_TRUE(loader);
    const struct {
        const wchar_t* name;
        std::uint32_t offset;
        common::LoadResult result;
    } cases[] = {
        {L"data\\empty.bin", 0, 0},  {L"data\\hello.txt", 15, 0},
        {L"data\\hello.txt", 16, 4}, {L"C:data\\hello.txt", 0, 2},
        {L"DATA\\hello.txt", 0, 3},  // case counts
        {L"hello.txt", 0, 3},        {L"", 0, 3},
    };
    for (const auto& c : cases) {
        Bytes out = B("stale");
        EXPECT_EQ(c.result, loader->Load(out, c.name, c.offset, 0)) << c.name << "@" << c.offset;
        EXPECT_TRUE(out.empty()) << c.name;
    }
    // Canonicalising drops a single leading separator before the absolute test, so only a drive
    // name stays absolute.
    Bytes out;
    EXPECT_EQ(0u, loader->Load(out, L"/data/hello.txt", 0, 5));
    EXPECT_EQ(B("hello"), out);
}

TEST(CArchiveLoader, Open_RelativeNameAndMissingFile) {
    TempDir dir;
    std::filesystem::copy_file(kKnown, dir.Host("known.arc"));
    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(0, chdir(dir.Host().c_str()));
    auto loader = Open("known.arc", false);
    std::wstring error = L"untouched";
    auto missing = Open("absent.arc", false, &error);
    ASSERT_EQ(0, chdir(cwd.c_str()));
    ASSERT_TRUE(loader);
    EXPECT_EQ(dir.Win("known.arc"), loader->GetPath());
    // The path is kept absolute: loads work after the current directory changed.
    Bytes out;
    EXPECT_EQ(0u, loader->Load(out, L"data\\hello.txt", 0, 5));
    EXPECT_EQ(B("hello"), out);
    EXPECT_FALSE(missing);
    EXPECT_EQ(L"", error);  // an absent archive is not a damaged one
}

TEST(CArchiveLoader, Open_RefusesEveryTruncationAndNamesTheFile) {
    const std::string whole = ReadHost(kKnown);
    TempDir dir;
    for (size_t size = 0; size < whole.size(); ++size) {
        dir.Write("cut.arc", std::string_view(whole).substr(0, size));
        std::wstring error;
        for (bool preload : {false, true}) {
            EXPECT_FALSE(Open(dir.Host("cut.arc"), preload, &error)) << size;
            EXPECT_NE(std::wstring::npos, error.find(dir.Win("cut.arc"))) << size;
        }
    }
}

TEST(CArchiveLoader, Open_HostileDirectoryFieldsAreRefused) {
    // Each directory is scrambled as a real one would be, so only the field under test is wrong.
    auto archive = [](std::vector<std::uint8_t> directory, std::size_t dataBytes) {
        const auto d = static_cast<std::uint32_t>(directory.size());
        gmlib::ScrambleArchiveBytes(gmlib::ArchiveDirectorySeed(), directory.data(), directory.size());
        std::string bytes = {char(d), char(d >> 8), char(d >> 16), char(d >> 24)};
        bytes.append(directory.begin(), directory.end());
        bytes.append(dataBytes, 'x');
        return bytes;
    };
    auto words = [](std::initializer_list<std::uint32_t> values) {
        Bytes b;
        for (std::uint32_t v : values) {
            for (int s = 0; s < 32; s += 8) b.push_back(static_cast<std::uint8_t>(v >> s));
        }
        return b;
    };
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"directory size past the end", std::string("\xFF\xFF\xFF\x7F", 4)},
        {"root length past the directory", archive(words({0x7FFFFFFF}), 0)},
        {"huge entry count", archive(words({0, 0xFFFFFFFF}), 0)},
        {"name length past the directory", archive(words({0, 1, 0xFFFFFFF0, 0}), 0)},
        {"sizes missing", archive(words({0, 2, 0, 0, 5}), 5)},
        {"entry past the end of the file", archive(words({0, 1, 0, 11}), 10)},
        {"sizes wrapping 32 bits", archive(words({0, 2, 0, 0, 0xFFFFFFFF, 2}), 1)},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.Write("bad.arc", c.bytes);
        std::wstring error;
        EXPECT_FALSE(Open(dir.Host("bad.arc"), false, &error)) << c.label;
        EXPECT_NE(std::wstring::npos, error.find(L"damaged")) << c.label;
    }
    // The same shape with a correct entry opens: the cases above fail for their one field only.
    dir.Write("good.arc", archive(words({0, 1, 0, 10}), 10));
    auto good = Open(dir.Host("good.arc"), false);
    ASSERT_TRUE(good);
    Bytes out;
    EXPECT_EQ(0u, good->Load(out, L"", 0, 0));  // empty root and empty name: the empty key
    EXPECT_EQ(10u, out.size());
}

TEST(CArchiveLoader, Load_FileShortenedAfterOpenFailsWithFive) {
    TempDir dir;
    std::filesystem::copy_file(kKnown, dir.Host("a.arc"));
    auto loader = Open(dir.Host("a.arc"), false);
    auto preloaded = Open(dir.Host("a.arc"), true);
    ASSERT_TRUE(loader && preloaded);
    std::filesystem::resize_file(dir.Host("a.arc"), 200);
    Bytes out = B("stale");
    EXPECT_EQ(5u, loader->Load(out, L"data\\seq.bin", 0, 0));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(0u, preloaded->Load(out, L"data\\seq.bin", 0, 0));  // its image is its own
    EXPECT_EQ(Seq(), out);
}

}  // namespace
