#include "game/characters/WeaponIdTable.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "framework/DataFileError.h"
#include "framework/StringUtil.h"
#include "game/characters/SystemText.h"
#include "graphics/ErrorBox.h"

namespace game {

namespace {

// The box, after a line on standard error that names the file in the archive and the line (0: the
// whole file). The file's text is shown escaped, so that a damaged file cannot drive the terminal or
// a box.
void Report(const std::string& file, int line, const std::string& text, const wchar_t* caption) {
    const std::string captionText = SystemText(caption);
    gmlib::ReportFileError(file, line, captionText, text);
    dxlib::ShowErrorBox(gmlib::PrintableText(text).c_str(), captionText.c_str());
}

constexpr const wchar_t* kDuplicate = L"多重登録エラー";
constexpr const wchar_t* kUnknown = L"不明なWeaponID";
constexpr const wchar_t* kUnset = L"未設定のWeaponIDがあります";
constexpr const wchar_t* kUnreadable = L"ファイルが読めません";

// A line of a table and its number in the file.
struct Line {
    int number;
    std::string text;
};

// The file's lines, each cut at its first "/" and trimmed; blank results are left out. False when
// the file is missing or empty (after a box naming it).
bool ReadLines(common::IFileLoader* loader, const std::string& name, std::vector<Line>& lines) {
    lines.clear();
    std::vector<std::uint8_t> bytes;
    const std::wstring wide(name.begin(), name.end());  // the names are ASCII
    if (loader == nullptr || loader->Load(bytes, wide, 0, 0) != 0 || bytes.empty()) {
        Report(name, 0, name, kUnreadable);
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    int number = 0;
    for (const std::string& raw : SplitString(text, '\n')) {
        ++number;
        std::string line = TrimString(raw.substr(0, raw.find('/')));
        if (!line.empty()) lines.push_back({number, std::move(line)});
    }
    return true;
}

struct Names {
    std::map<std::string, int> ids;
    // Numbers used up, duplicates included: the table's size, so that every id has its row.
    int count = 0;
};

bool ReadNames(common::IFileLoader* loader, int character, Names& names) {
    std::vector<Line> lines;
    const std::string file = FormatString("player/%02d/weapon/wid.txt", character);
    const bool read = ReadLines(loader, file, lines);
    // A damaged list shows only as unknown names in the other files: its first line with bytes that
    // are no text is named, without a box, and the names are numbered as they are.
    const auto damaged = std::find_if(lines.begin(), lines.end(), [](const Line& line) {
        return gmlib::PrintableText(line.text) != line.text;
    });
    if (damaged != lines.end())
        gmlib::ReportFileError(file, damaged->number, "", "a weapon name that is not text");
    for (const auto& [number, name] : lines) {
        if (!names.ids.emplace(name, names.count).second) Report(file, number, name, kDuplicate);
        ++names.count;
    }
    return read;
}

bool ReadInteractions(common::IFileLoader* loader, int own, int other, const Names& ownNames,
                      const Names& otherNames, WeaponIdMatrix& matrix) {
    matrix.assign(ownNames.count, std::vector<int>(otherNames.count, 0));
    std::vector<Line> lines;
    const std::string file = FormatString("player/%02d/weapon/%02d.txt", own, other);
    const bool read = ReadLines(loader, file, lines);

    std::set<std::string> setNames;  // own weapons that a "$" line gave
    std::vector<int> rows;
    // A group's members as a set: a group named inside itself (or twice) adds nothing, so hostile
    // files cannot make a group grow without bound.
    std::map<std::string, std::set<int>> groups;
    std::set<int>* group = nullptr;
    // After a "$" line with an unknown name, the lines up to the next "$" or "&" line belong to a
    // block that cannot be used.
    bool skipping = false;

    for (const auto& [number, line] : lines) {
        if (line[0] == '$') {
            rows.clear();
            skipping = false;
            for (const std::string& part : SplitString(line.substr(1), ',')) {
                const std::string name = TrimString(part);
                const auto found = ownNames.ids.find(name);
                if (found == ownNames.ids.end()) {
                    Report(file, number, line, kUnknown);
                    skipping = true;
                    continue;
                }
                setNames.insert(name);
                rows.push_back(found->second);
            }
            if (skipping) rows.clear();
            continue;
        }
        if (line[0] == '&') {
            const std::string name = TrimString(line.substr(1));
            auto [entry, added] = groups.try_emplace(name);
            if (!added) Report(file, number, line, kDuplicate);
            rows.clear();
            skipping = false;
            group = &entry->second;
            continue;
        }
        if (skipping) continue;

        std::vector<int> ids;
        if (const auto weapon = otherNames.ids.find(line); weapon != otherNames.ids.end()) {
            ids.push_back(weapon->second);
        } else if (const auto named = groups.find(line); named != groups.end()) {
            ids.assign(named->second.begin(), named->second.end());
        } else {
            Report(file, number, line, kUnknown);
            continue;
        }
        if (!rows.empty()) {
            for (int row : rows)
                for (int column : ids) matrix[row][column] = 1;
        } else if (group != nullptr) {
            group->insert(ids.begin(), ids.end());
        } else {
            // Before any "$" or "&" line the name has nowhere to go.
            Report(file, number, line, kUnknown);
        }
    }

    // Only known names count, so an unknown name in a "$" line cannot hide an unset weapon.
    if (setNames.size() != ownNames.ids.size())
        Report(file, 0, FormatString("chrId=%d, %d", own, other), kUnset);
    return read;
}

}  // namespace

bool WeaponIdTable::Load(std::array<WeaponIdMatrix, 2>& result, common::IFileLoader* loader, int c0, int c1) {
    const int characters[2] = {c0, c1};
    Names names[2];
    bool read = true;
    for (int s = 0; s < 2; ++s) read = ReadNames(loader, characters[s], names[s]) && read;
    for (int s = 0; s < 2; ++s)
        read =
            ReadInteractions(loader, characters[s], characters[1 - s], names[s], names[1 - s], result[s]) &&
            read;
    return read;
}

}  // namespace game
