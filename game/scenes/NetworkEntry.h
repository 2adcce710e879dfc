// The texts that the network scene edits: the fixed-width server address, the twelve-character user
// name and the host:port entries of the address list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::scenes {

// "%03d.%03d.%03d.%03d:%05d", 21 characters.
constexpr std::size_t kAddressTextLength = 21;
constexpr std::size_t kNameLength = 12;
constexpr int kAddressDigits = 17;

// The printable ASCII characters the name is made of: letters, digits, punctuation, then the space.
std::string_view NameCharacters();

// Scans "a.b.c.d:port" (decimal fields, leading zeros allowed) into the fixed-width form: fields
// 0-999, port 0-99999. False for anything else.
bool ToFixedAddress(const char* text, std::string& fixed);

// The address text's character index of digit `digit` (0-16): the dots and the colon are skipped.
int AddressDigitPosition(int digit);

// A digit character turned by +1 or -1, wrapping between '0' and '9'.
char TurnDigit(char digit, int step);

// The name character `step` places after `c` in NameCharacters(), wrapping; a character outside the
// set counts as the space.
char StepNameCharacter(char c, int step);

// A stored name (8-bit text, any length): its first 12 characters padded with spaces, when all of
// them are name characters and not all spaces; "NO NAME" padded otherwise.
std::string CheckedName(const std::string& stored);
// The padded name with its trailing spaces removed.
std::string TrimmedName(const std::string& padded);

// A port between 1 and 65535 from decimal text, or 0.
int ValidPort(const std::string& text);

// An address-list entry split at its last ':' into host and port; false without a colon, with nothing
// after it, or with a port outside 1-65535.
bool SplitListEntry(const std::string& entry, std::string& host, int& port);

}  // namespace game::scenes
