/*
 * SolveSuffix treats each suffix letter as five unknown bits, measures how flipping each bit
 * changes the CRC of the prefix followed by placeholder letters, and builds one GF(2) equation per
 * CRC bit. It reduces that system and tries settings of the free unknowns until every letter's
 * five bits fall in 1..26. FindWordNames hashes word combinations of one, two and then three words
 * and keeps the first hit for each key. NameForKey takes the word name when there is one, and
 * otherwise asks the solver for 7, then 8 letters after the hint.
 */
#include "tools/crcname/CrcName.h"

#include <array>

#include "framework/Crc32.h"

namespace crcname {

namespace {

// A suffix letter is 0x60 ^ x with x of 5 bits, so each letter adds five free bits; 'a'..'z' are
// the x values 1..26.
constexpr int kBitsPerLetter = 5;
// With x = 0 the letter is 0x60 '`', the placeholder; 0x60 ^ 1 is 'a' and 0x60 ^ 26 is 0x7A, 'z'.
constexpr char kLetterBase = 0x60;
// At most 2^12 solutions are tried before giving up; 8 letters leave 2^8.
constexpr int kMaxFreeBits = 12;

bool IsLetter(unsigned x) {
    return x >= 1 && x <= 26;
}

}  // namespace

std::optional<std::string> SolveSuffix(std::string_view prefix, std::uint32_t key, int length) {
    const int unknowns = length * kBitsPerLetter;
    // Each row keeps its unknowns in one 64-bit mask, so at most 12 letters (60 bits) are
    // accepted; 13 letters would need 65.
    if (length <= 0 || unknowns > 64) return std::nullopt;

    std::string text(prefix);
    text.append(static_cast<std::size_t>(length), kLetterBase);
    // `base` is the CRC with every x equal to 0.
    const std::uint32_t base = gmlib::Crc32(text);
    // column[j]: how flipping unknown bit j changes the CRC.
    std::vector<std::uint32_t> column(static_cast<std::size_t>(unknowns));
    for (int j = 0; j < unknowns; ++j) {
        std::string flipped = text;
        // Unknown j is bit j % 5 of suffix letter j / 5: j = 7 flips bit 2 of the second letter.
        // For messages of equal length the CRC difference depends only on the flipped bits, so any
        // set of flips changes the CRC by the XOR of their columns.
        flipped[prefix.size() + static_cast<std::size_t>(j / kBitsPerLetter)] ^=
            static_cast<char>(1 << (j % kBitsPerLetter));
        column[static_cast<std::size_t>(j)] = gmlib::Crc32(flipped) ^ base;
    }

    // One equation per CRC bit: the unknowns that flip it, and whether it must flip.
    struct Row {
        std::uint64_t vars = 0;
        bool rhs = false;
    };
    std::array<Row, 32> rows{};
    // The chosen flips must change the CRC by exactly key ^ base.
    const std::uint32_t target = key ^ base;
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < unknowns; ++j) {
            if ((column[static_cast<std::size_t>(j)] >> i) & 1u)
                rows[static_cast<std::size_t>(i)].vars |= 1ull << j;
        }
        rows[static_cast<std::size_t>(i)].rhs = (target >> i) & 1u;
    }

    // Gauss-Jordan elimination; pivotOfRow[r] is the unknown that row r determines.
    std::vector<int> pivotOfRow;
    std::uint64_t pivots = 0;
    std::size_t rank = 0;
    // After each pivot its column is cleared from every other row, so each row holds its own pivot
    // and otherwise only free unknowns. The rank is at most 32.
    for (int j = 0; j < unknowns && rank < rows.size(); ++j) {
        std::size_t r = rank;
        while (r < rows.size() && !((rows[r].vars >> j) & 1u)) ++r;
        if (r == rows.size()) continue;
        std::swap(rows[r], rows[rank]);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            if (k != rank && ((rows[k].vars >> j) & 1u)) {
                rows[k].vars ^= rows[rank].vars;
                rows[k].rhs ^= rows[rank].rhs;
            }
        }
        pivotOfRow.push_back(j);
        pivots |= 1ull << j;
        ++rank;
    }
    for (std::size_t r = rank; r < rows.size(); ++r) {
        // Rows below the rank have no unknowns left, so a set right-hand side would mean 0 = 1.
        if (rows[r].rhs) return std::nullopt;  // inconsistent: no suffix of this length
    }
    std::vector<int> freeVars;
    for (int j = 0; j < unknowns; ++j) {
        if (!((pivots >> j) & 1u)) freeVars.push_back(j);
    }
    // With 7 letters there are 35 unknowns and at least 3 free; this cap keeps the tries at 4096
    // or fewer.
    if (freeVars.size() > kMaxFreeBits) freeVars.resize(kMaxFreeBits);  // the rest stay 0

    for (std::uint64_t choice = 0; choice < (1ull << freeVars.size()); ++choice) {
        std::uint64_t solution = 0;
        for (std::size_t f = 0; f < freeVars.size(); ++f) {
            if ((choice >> f) & 1u) solution |= 1ull << freeVars[f];
        }
        for (std::size_t r = 0; r < rank; ++r) {
            const std::uint64_t others = rows[r].vars & ~(1ull << pivotOfRow[r]);
            // The pivot is whatever makes the row's parity equal its right-hand side; only free
            // unknowns are already set in `solution`, so row order does not matter.
            const bool value = rows[r].rhs ^ (__builtin_popcountll(others & solution) & 1);
            if (value) solution |= 1ull << pivotOfRow[r];
        }
        std::string suffix;
        bool ok = true;
        for (int c = 0; c < length && ok; ++c) {
            const unsigned x = static_cast<unsigned>((solution >> (c * kBitsPerLetter)) & 0x1Fu);
            // Five bits of 0 or 27..31 are no letter, so this choice is rejected and the next one
            // is tried.
            ok = IsLetter(x);
            suffix += static_cast<char>(kLetterBase ^ x);
        }
        if (ok) return suffix;
    }
    return std::nullopt;
}

std::map<std::uint32_t, std::string> FindWordNames(const std::vector<std::string>& words,
                                                   const std::set<std::uint32_t>& keys, int maxWords) {
    std::map<std::uint32_t, std::string> found;
    const auto visit = [&](const std::string& name) {
        const std::uint32_t crc = gmlib::Crc32(name);
        // The found.count test keeps the first name for a key, so later combinations never replace
        // it.
        if (keys.count(crc) && !found.count(crc)) found.emplace(crc, name);
    };
    for (const auto& a : words) visit(a);
    if (maxWords >= 2) {
        for (const auto& a : words) {
            // Two words cost words² CRCs and three words words³.
            for (const auto& b : words) visit(a + "_" + b);
        }
    }
    if (maxWords >= 3) {
        std::string name;
        for (const auto& a : words) {
            for (const auto& b : words) {
                const std::string head = a + "_" + b + "_";
                for (const auto& c : words) {
                    // The buffer is reused across the innermost loop and `head` is built once per
                    // pair.
                    name.assign(head).append(c);
                    visit(name);
                }
            }
        }
    }
    return found;
}

std::string NameForKey(std::uint32_t key, std::string_view hint, const std::optional<std::string>& wordName) {
    if (wordName) return *wordName;
    // An empty hint with 7 letters gives "key_" followed by 7 letters.
    const std::string prefix = std::string(hint.empty() ? "key" : hint) + "_";
    for (int length : {7, 8}) {
        if (auto suffix = SolveSuffix(prefix, key, length)) return prefix + *suffix;
    }
    return {};
}

}  // namespace crcname
