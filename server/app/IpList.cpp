/*
 * Converts between dotted addresses and 32-bit keys, loads any list file into a set and saves the
 * refused-address set. Loading goes through ParseIpKey and saving through FormatIpKey, so a saved
 * file reloads to the same keys.
 */
#include "server/app/IpList.h"

#include <cstdio>

#include "framework/StringUtil.h"

namespace game {

std::string FormatIpKey(std::uint32_t key) {
    return FormatString("%d.%d.%d.%d", static_cast<int>(key >> 24), static_cast<int>((key >> 16) & 0xFF),
                        static_cast<int>((key >> 8) & 0xFF), static_cast<int>(key & 0xFF));
}

bool ParseIpKey(const char* text, std::uint32_t& key) {
    int a, b, c, d;
    if (std::sscanf(text, "%d.%d.%d.%d", &a, &b, &c, &d) != 4) return false;
    for (int n : {a, b, c, d}) {
        if (n < 0 || n > 255) return false;
    }
    key = MakeIpKey(a, b, c, d);
    return true;
}

void LoadIPList(const char* fileName, IpSet& set) {
    set.clear();
    std::FILE* file = std::fopen(fileName, "r");
    if (file == nullptr) return;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::uint32_t key;
        if (ParseIpKey(line, key)) set.insert(key);
    }
    std::fclose(file);
}

bool SaveNGIPList(const IpSet& set) {
    // Truncating "NGIP.txt" in place would lose the whole list when the write then fails.
    static const char kTemporary[] = "NGIP.txt.tmp";
    std::FILE* file = std::fopen(kTemporary, "w");
    if (file == nullptr) return false;
    bool written = true;
    for (std::uint32_t key : set)
        written = written && std::fprintf(file, "%s\n", FormatIpKey(key).c_str()) > 0;
    // fclose runs even after a failed write, so the file is closed before either the rename or the
    // remove.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(kTemporary, "NGIP.txt") != 0) {
        std::remove(kTemporary);
        return false;
    }
    return true;
}

}  // namespace game
