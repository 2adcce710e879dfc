/*
 * Holds text helpers for the network scene. They build the name alphabet once, turn a typed
 * address into fixed-width fields, step digits and name characters for cursor editing, vet a
 * stored name, and parse ports and address-list entries. The alphabet is the only shared state: it
 * is built on first use and read by both the stepping and the vetting helpers.
 */
#include "game/scenes/NetworkEntry.h"

#include <cstdio>
#include <cstdlib>

namespace game::scenes {

namespace {

constexpr char kDefaultName[] = "NO NAME     ";

}  // namespace

std::string_view NameCharacters() {
    // The static local is built once, on the first call. The order is letters, digits, then the
    // remaining punctuation from '!' to '~', with the space last. StepNameCharacter relies on the
    // space being the last index.
    static const std::string characters = [] {
        std::string all = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (char c = '!'; c <= '~'; ++c) {
            const bool alphanumeric =
                (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!alphanumeric) all += c;
        }
        return all + ' ';
    }();
    return characters;
}

bool ToFixedAddress(const char* text, std::string& fixed) {
    int f[5];
    if (std::sscanf(text, "%d.%d.%d.%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4]) != 5) return false;
    for (int i = 0; i < 4; ++i)
        if (f[i] < 0 || f[i] > 999) return false;
    if (f[4] < 0 || f[4] > 99999) return false;
    char buffer[kAddressTextLength + 1];
    std::snprintf(buffer, sizeof buffer, "%03d.%03d.%03d.%03d:%05d", f[0], f[1], f[2], f[3], f[4]);
    fixed = buffer;
    return true;
}

int AddressDigitPosition(int digit) {
    // Character indices 3, 7, 11 and 15, the dots and the colon, are left out.
    static constexpr int kPositions[kAddressDigits] = {0,  1,  2,  4,  5,  6,  8,  9, 10,
                                                       12, 13, 14, 16, 17, 18, 19, 20};
    return kPositions[digit];
}

char TurnDigit(char digit, int step) {
    // Adding 10 keeps the operand non-negative for a step of -1, so '0' turns to '9'.
    return static_cast<char>('0' + ((digit - '0') + step + 10) % 10);
}

char StepNameCharacter(char c, int step) {
    const std::string_view set = NameCharacters();
    std::size_t at = set.find(c);
    if (at == std::string_view::npos) at = set.size() - 1;
    const int n = static_cast<int>(set.size());
    // The double modulo wraps negative steps. From index 0, a step of -1 reaches n - 1, the space.
    return set[static_cast<std::size_t>(((static_cast<int>(at) + step) % n + n) % n)];
}

std::string CheckedName(const std::string& stored) {
    std::string name = stored.substr(0, kNameLength);
    // Only the first 12 characters are checked, and an empty stored name pads to all spaces, which
    // falls back to the default.
    if (name.find_first_not_of(NameCharacters()) != std::string::npos) return kDefaultName;
    name.resize(kNameLength, ' ');
    return name == std::string(kNameLength, ' ') ? kDefaultName : name;
}

std::string TrimmedName(const std::string& padded) {
    // An all-space name gives npos + 1, which is 0, so the result is empty.
    return padded.substr(0, padded.find_last_not_of(' ') + 1);
}

int ValidPort(const std::string& text) {
    const long port = std::strtol(text.c_str(), nullptr, 10);
    // Text without leading digits parses to 0 and is rejected along with out-of-range ports.
    return port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
}

bool SplitListEntry(const std::string& entry, std::string& host, int& port) {
    // The entry is split at the last colon, so any colons in the host stay part of the host.
    const std::size_t colon = entry.rfind(':');
    if (colon == std::string::npos || colon + 1 == entry.size()) return false;
    port = ValidPort(entry.substr(colon + 1));
    if (port == 0) return false;
    host = entry.substr(0, colon);
    return true;
}

}  // namespace game::scenes
