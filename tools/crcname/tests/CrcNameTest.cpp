/*
 * Tests the crcname tool against the framework's CRC-32. NameForKey must turn each key the game
 * reads into a lowercase identifier that starts with the author's hint and an underscore and
 * hashes back to that key. FindWordNames must name keys only by joining the given words with
 * underscores, up to a word limit. SolveSuffix must return a lowercase suffix of the asked length
 * that completes a prefix to a key, give the same answer each time, and give nothing when the
 * length is zero, too short or too long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "framework/Crc32.h"
#include "tools/crcname/CrcName.h"

namespace {

// True only for a non-empty string of lowercase letters, digits and underscores, so an uppercase
// letter or a space fails; the lambda takes unsigned char because islower and isdigit are
// undefined for negative char values.
bool IsIdentifier(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '_';
    });
}

// Keys that the game reads from its scripts, with the hint a content author would give.
struct KeyCase {
    std::uint32_t key;
    const char* hint;
};
// Each hint is the start the generated name must carry; the tests check the whole name against the
// key, never the hint alone.
constexpr KeyCase kGameKeys[] = {
    {0x01611C7Fu, "stand"},        {0x9A185F49u, "turn_right"},       {0x6017622Au, "turn_left"},
    {0x54BDD1EAu, "walk_front"},   {0x23BAE17Cu, "walk_front_right"}, {0x7A08C13Eu, "cw_side_right"},
    {0xD00109B5u, "cw_side_left"}, {0xEC462584u, "model_scale"},      {0x19CD3EFEu, "life"},
    {0xFB50DF0Cu, "gravity"},      {0x9464770Au, "vertical_speed"},   {0x4F64FAB6u, "hit_frames"},
    {0xE5FA831Bu, "spin"},         {0x0BF4E237u, "turn_rate"},        {0x7CF3D2A1u, "pitch_rate"},
    {0x0DD6A472u, "yaw_window"},   {0x0460E859u, "pitch_min"},        {0x6ED0C8ABu, "pitch_max"},
    {0x3DE73088u, "lifetime"},     {0xA9B6FCD1u, "chain_nodes"},
};

TEST(CrcName, NameForKey_VerifiesWithTheFrameworkCrc_ForKeysTheGameReads) {
    for (const auto& c : kGameKeys) {
        const std::string name = crcname::NameForKey(c.key, c.hint, std::nullopt);
        SCOPED_TRACE(name);
        ASSERT_TRUE(IsIdentifier(name));
        // rfind with position 0 tests "starts with", so the name must be the hint, an underscore,
        // and then a generated tail.
        EXPECT_EQ(name.rfind(std::string(c.hint) + "_", 0), 0u);
        // Checked with gmlib::Crc32 rather than anything in crcname, so both tools must agree on
        // the same CRC.
        EXPECT_EQ(gmlib::Crc32(name), c.key);
    }
}

TEST(CrcName, FindWordNames_NamesKeysByWords_FewerWordsFirst) {
    const std::vector<std::string> words = {"scale", "life", "walk", "rw", "hit", "frames"};
    const std::set<std::uint32_t> keys = {0xEC462584u, 0x19CD3EFEu, gmlib::Crc32("walk_rw"),
                                          gmlib::Crc32("hit_frames_rw"), 0x01611C7Fu};
    // A limit of one word allows only single-word names, so the two-word "walk_rw" cannot be found
    // yet and only two keys get a name.
    const auto one = crcname::FindWordNames(words, keys, 1);
    EXPECT_EQ(one.size(), 2u);
    EXPECT_EQ(one.at(0xEC462584u), "scale");
    EXPECT_EQ(one.at(0x19CD3EFEu), "life");

    // Three words allow "hit_frames_rw"; the last key in the set stays unnamed because no joining
    // of these six words hashes to it.
    const auto three = crcname::FindWordNames(words, keys, 3);
    EXPECT_EQ(three.at(gmlib::Crc32("walk_rw")), "walk_rw");
    EXPECT_EQ(three.at(gmlib::Crc32("hit_frames_rw")), "hit_frames_rw");
    EXPECT_FALSE(three.count(0x01611C7Fu));
    // A word name is taken as it is.
    EXPECT_EQ(crcname::NameForKey(0xEC462584u, "model_scale", std::string("scale")), "scale");
}

TEST(CrcName, SolveSuffix_GivesLettersOnly_AndNothingWhenTooShort) {
    // The keys include all-zero and all-one bits, and each must get an eight-letter answer.
    for (std::uint32_t key : {0x00000000u, 0xFFFFFFFFu, 0x80000001u, 0x12345678u, 0xDEADBEEFu}) {
        const auto suffix = crcname::SolveSuffix("key_", key, 8);
        ASSERT_TRUE(suffix.has_value()) << std::hex << key;
        EXPECT_EQ(suffix->size(), 8u);
        EXPECT_TRUE(std::all_of(suffix->begin(), suffix->end(), [](char c) { return c >= 'a' && c <= 'z'; }));
        EXPECT_EQ(gmlib::Crc32("key_" + *suffix), key);
        EXPECT_EQ(crcname::SolveSuffix("key_", key, 8), suffix);  // the same answer every time
    }
    // Two letters carry 10 bits: they cannot reach most of the 2^32 keys.
    int solved = 0;
    // Sixty-four keys spread over the 32-bit range by a wrapping unsigned multiply, each tried
    // with a two-letter suffix.
    for (std::uint32_t key = 0; key < 64; ++key)
        solved += crcname::SolveSuffix("x", key * 0x9E3779B9u, 2) ? 1 : 0;
    EXPECT_LT(solved, 2);
    // A zero-length suffix gives nothing, even for key zero.
    EXPECT_FALSE(crcname::SolveSuffix("x", 0, 0));
    EXPECT_FALSE(crcname::SolveSuffix("x", 0, 13));  // past 64 unknown bits
}

}  // namespace
