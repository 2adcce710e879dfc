/*
 * Tests CIniFile, which reads an INI file in one pass into case-insensitive sections of keys,
 * along with the getters of its sections. A table of files covers duplicates, quoting, empty
 * names, UTF-16 and input larger than the first buffer. A second test compares the load with the
 * Windows profile functions on awkward and random files. The remaining tests cover number parsing,
 * the shared null section and reloading.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/IniFile.h"
#include "platform/win32/Profile.h"
#include "platform/win32/tests/TempDir.h"

namespace {

using platform::test::TempDir;
using platform::test::Utf16LeWithMark;

// One file and what the getters answer for it. `section`/`key` empty in a check means "HasSection"
// only; `expected` null means the key is absent (GetString answers the default "<none>").
struct Check {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* expected;
};
struct FileCase {
    const char* label;
    std::string bytes;
    std::vector<Check> checks;
};

TEST(CIniFile, Load_TableOfFiles) {
    const std::string longValue(3000, 'v');
    const std::wstring longWide(longValue.begin(), longValue.end());
    std::string manySections;
    for (int i = 0; i < 300; ++i)
        manySections += "[Section" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    // Names match in any case. Of two matching keys, or two matching sections, the first in the
    // file wins, so "other" under [a] is not found. Blanks around key and value are trimmed; a
    // value's quotes are then removed only when they pair up, so "\"z" keeps its lone quote and "
    // x  " keeps its inner blanks.
    const FileCase cases[] = {
        {"case-insensitive names",
         "[View]\nWidth=640\n",
         {{L"VIEW", L"width", L"640"}, {L"view", L"WIDTH", L"640"}, {L"View", L"Width", L"640"}}},
        {"duplicates: first key and first section stay",
         "[A]\nk=1\nK=2\n[a]\nk=3\nother=4\n",
         {{L"A", L"k", L"1"}, {L"A", L"other", nullptr}}},
        {"quotes and blanks",
         "[Q]\n  k1 = \"  x  \" \nk2='y'\nk3=\"z\nk4=  \n",
         {{L"Q", L"k1", L"  x  "}, {L"Q", L"k2", L"y"}, {L"Q", L"k3", L"\"z"}, {L"Q", L"k4", L""}}},
        {"stray empty section and key names hide nothing after them",
         "[]\nk=0\n[A]\n=x\nk=1\n[B]\nk=2\n",
         {{L"A", L"k", L"1"}, {L"B", L"k", L"2"}}},
        {"missing sections and keys",
         "[Only]\nk=v\n",
         {{L"Other", L"k", nullptr}, {L"Only", L"missing", nullptr}}},
        {"UTF-16 with its mark",
         Utf16LeWithMark(u"[Lang]\r\nTitle=設定\r\n"),
         {{L"LANG", L"title", L"設定"}}},
        {"a value longer than the first buffer",
         "[L]\nk=" + longValue + "\n",
         {{L"L", L"k", longWide.c_str()}}},
        {"more section names than the first buffer holds",
         manySections,
         {{L"section0", L"k", L"0"}, {L"SECTION299", L"k", L"299"}}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        dir.Write("t.ini", c.bytes);
        gmlib::CIniFile ini;
        ASSERT_EQ(0, ini.Load(dir.Win("t.ini")));
        for (const Check& check : c.checks) {
            const gmlib::IIniFileSection& section = ini.GetSection(check.section);
            // HasKey and GetString must agree: a null expected means absent, so GetString falls
            // back to the default.
            EXPECT_EQ(check.expected != nullptr, section.HasKey(check.key))
                << check.section << L"/" << check.key;
            EXPECT_EQ(check.expected != nullptr ? check.expected : L"<none>",
                      section.GetString(check.key, L"<none>"))
                << check.section << L"/" << check.key;
        }
    }
}

// A zero-separated list from the profile functions, read with a buffer that holds it whole.
std::wstring Upper(std::wstring name) {
    // Folds ASCII letters only, which is enough to count names that the profile functions treat as
    // one.
    for (wchar_t& c : name)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return name;
}

template <typename Read>
std::vector<std::wstring> ProfileList(Read read) {
    // 64K characters must hold the whole list. The loop stops at the first empty name, and each
    // step skips a name and its terminating zero.
    std::vector<wchar_t> buffer(1 << 16, L'\0');
    read(buffer.data(), static_cast<DWORD>(buffer.size()));
    std::vector<std::wstring> names;
    for (const wchar_t* p = buffer.data(); *p != L'\0'; p += names.back().size() + 1) names.emplace_back(p);
    return names;
}

// The one-pass load answers every section and key as the profile functions do, one call at a time.
TEST(CIniFile, Load_AgreesWithTheProfileFunctions) {
    // The fixed seed gives the same noise on every run. About one character in 96 is a newline and
    // the rest are non-zero bytes, so the file parses as many random lines.
    std::mt19937 random(36);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() % 96 == 0 ? '\n' : 1 + random() % 255);
    // The first file has a key before any section, a line without '=', an empty section name and
    // sections that differ only in case. The second starts with a UTF-8 mark and has an unclosed
    // '[' line and a ';' line. The last opens one section whose name runs into the noise.
    const std::string files[] = {
        "orphan=1\n[A]\nk=1\nK = 2\nNoEquals\n[]\nhidden=1\n[a]\nk=3\nlater=4\n[B]\r\n=x\r\nq=\"v\"\r\n",
        "\xEF\xBB\xBF[S]\nname=\x93\xfa\x96\x7b\n[s]\n[T\nopen=[\n; c\n",
        Utf16LeWithMark(u"[U]\r\nk=値\r\n[u]\r\nk=other\r\n"),
        "[" + noise,
    };
    for (const std::string& bytes : files) {
        TempDir dir;
        dir.Write("t.ini", bytes);
        const std::wstring file = dir.Win("t.ini");
        gmlib::CIniFile ini;
        ASSERT_EQ(0, ini.Load(file));
        // Every listed section and key with its value; each distinct (case-folded) name once in the
        // one-pass read, so that the load holds nothing more.
        const std::vector<platform::ProfileSection> read = platform::ReadProfileSections(file.c_str());
        std::set<std::wstring> sectionNames;
        for (const std::wstring& name : ProfileList([&](wchar_t*buffer, DWORD size) {
                 return GetPrivateProfileSectionNamesW(buffer, size, file.c_str());
             })) {
            // Every listed name must be found, including repeats under another case.
            EXPECT_TRUE(ini.HasSection(name)) << name;
            // A repeat in another case is the same section, so its keys are checked only once.
            if (!sectionNames.insert(Upper(name)).second) continue;
            std::set<std::wstring> keyNames;
            for (const std::wstring& key : ProfileList([&](wchar_t*buffer, DWORD size) {
                     return GetPrivateProfileStringW(name.c_str(), nullptr, nullptr, buffer, size,
                                                     file.c_str());
                 })) {
                keyNames.insert(Upper(key));
                std::vector<wchar_t> value(1 << 16, L'\0');
                GetPrivateProfileStringW(name.c_str(), key.c_str(), L"", value.data(),
                                         static_cast<DWORD>(value.size()), file.c_str());
                // The profile function gives the value of the first matching key, and the load
                // must give the same.
                EXPECT_EQ(value.data(), ini.GetSection(name).GetString(key, L"<none>"))
                    << name << L"/" << key;
            }
            ASSERT_LE(sectionNames.size(), read.size());
            // The index is the count of distinct names so far, so read must hold one entry per
            // distinct section, in listing order, with the same number of distinct keys.
            EXPECT_EQ(keyNames.size(), read[sectionNames.size() - 1].keys.size()) << name;
        }
        // The load may hold no section beyond those the profile functions list.
        EXPECT_EQ(sectionNames.size(), read.size());
    }
}

TEST(CIniFileSection, NumberGetters_ParseLikeTheCLibrary) {
    TempDir dir;
    // Leading blanks and a sign are accepted and trailing text is ignored. Text with no number
    // gives 0, not the default; the default is used only for an absent key. "real" shows GetInt
    // stopping at the point. "big" shows GetInt clamping to INT_MAX while GetDouble keeps the full
    // value.
    dir.Write("n.ini", "[N]\nempty=\ntrail=12abc\nneg=-7\nword=abc\nreal=0.25\nbig=99999999999\nsp=  +3\n");
    gmlib::CIniFile ini;
    ASSERT_EQ(0, ini.Load(dir.Win("n.ini")));
    const gmlib::IIniFileSection& n = ini.GetSection(L"n");
    struct Case {
        const wchar_t* key;
        int asInt;
        double asDouble;
    } cases[] = {
        {L"empty", 0, 0.0}, {L"trail", 12, 12.0}, {L"neg", -7, -7.0},
        {L"word", 0, 0.0},  {L"real", 0, 0.25},   {L"big", 2147483647, 99999999999.0},
        {L"sp", 3, 3.0},    {L"absent", 42, 4.5},  // the defaults below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.asInt, n.GetInt(c.key, 42)) << c.key;
        EXPECT_EQ(c.asDouble, n.GetDouble(c.key, 4.5)) << c.key;
        // GetFloat must equal the double result narrowed to float.
        EXPECT_EQ(static_cast<float>(c.asDouble), n.GetFloat(c.key, 4.5f)) << c.key;
    }
}

TEST(CIniFile, MissingSectionAndFile_AnswerTheSharedNullSection) {
    TempDir dir;
    gmlib::CIniFile ini;
    // Loading a missing file still returns 0 and leaves no sections.
    EXPECT_EQ(0, ini.Load(dir.Win("absent.ini")));
    EXPECT_FALSE(ini.HasSection(L"VIEW"));
    const gmlib::IIniFileSection& a = ini.GetSection(L"VIEW");
    gmlib::CIniFile other;
    // Every missing section, even one from another CIniFile, is one shared object, so the
    // addresses are equal.
    EXPECT_EQ(&a, &other.GetSection(L"anything"));
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_FALSE(a.HasKey(L"k"));
    // A null default gives an empty string.
    EXPECT_EQ(L"", a.GetString(L"k", nullptr));
    EXPECT_EQ(L"d", a.GetString(L"k", L"d"));
    EXPECT_EQ(-3, a.GetInt(L"k", -3));
    EXPECT_EQ(1.5f, a.GetFloat(L"k", 1.5f));
    EXPECT_EQ(2.5, a.GetDouble(L"k", 2.5));
}

TEST(CIniFile, Load_ReplacesEarlierContentsAndSeesNoLaterChanges) {
    TempDir dir;
    dir.Write("a.ini", "[A]\nk=1\n");
    dir.Write("b.ini", "[B]\n");
    gmlib::CIniFile ini;
    ASSERT_EQ(0, ini.Load(dir.Win("a.ini")));
    dir.Write("a.ini", "[A]\nk=2\n");
    // Values are copied at load time, so k still reads 1 after the rewrite.
    EXPECT_EQ(1, ini.GetSection(L"A").GetInt(L"k", 0));
    ASSERT_EQ(0, ini.Load(dir.Win("b.ini")));
    // A second Load drops the first file's sections rather than merging them.
    EXPECT_FALSE(ini.HasSection(L"A"));
    EXPECT_TRUE(ini.HasSection(L"b"));
    EXPECT_TRUE(ini.GetSection(L"B").IsEmpty());
}

}  // namespace
