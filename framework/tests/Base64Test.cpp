/*
 * Checks the library's Base64 encoder and decoder against fixed cases, against lenient decoding of
 * malformed text, and in round trips over every byte value. Each case in the first table is
 * checked in both directions, so its text must be exactly what the encoder writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Base64.h"

namespace {

// Copies the string's chars byte for byte, so embedded zeros survive when the string was built
// with an explicit length.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(Base64, Encode_PadsToWholeGroups) {
    struct Case {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},        {"M", "TQ=="},          {"Ma", "TWE="},
        {"Man", "TWFu"}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00\x01", 4), "//4AAQ=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, gmlib::Base64Encode(c.bytes.data(), c.bytes.size()));
        // The decode half proves that each encoding reverses to the same bytes, and that empty
        // text gives an empty vector.
        EXPECT_EQ(Bytes(c.bytes), gmlib::Base64Decode(c.text)) << c.text;
    }
}

TEST(Base64, Decode_RejectsWrongLengthsAndTreatsStrayCharactersAsZero) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"TWFuT", {}},                             // length 5
        {"TWE", {}},                               // length 3
        {"", {}},                                  //
        {"A=AA", {0, 0, 0}},                       // "=" away from the end counts as 0
        {"AA==", {0}},                             //
        {"AAA=", {0, 0}},                          //
        {"!!!!", {0, 0, 0}},                       // outside the alphabet: 0
        {"\xFF\x80\x01\x7F", {0, 0, 0}},           // every byte value stays inside the table
        {"TQ==TWFu", {'M', 0, 0, 'M', 'a', 'n'}},  // only the last group's padding drops bytes
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, gmlib::Base64Decode(c.text)) << c.text;
    // A null pointer decodes like the empty string, to no bytes.
    EXPECT_EQ(std::vector<std::uint8_t>{}, gmlib::Base64Decode(nullptr));
}

TEST(Base64, RoundTrip_EveryByteValueAndLength) {
    std::vector<std::uint8_t> all(256);
    // The bytes run from 255 down to 0, so the 256-byte prefix holds every value once and short
    // prefixes start with the high values.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(255 - i);
    for (std::size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 100, 254, 255, 256}) {
        const std::string text = gmlib::Base64Encode(all.data(), length);
        // Output always rounds up to whole groups of four characters. Length 1 gives 3/3*4 = 4
        // characters, and length 254 gives 256/3*4 = 85*4 = 340.
        EXPECT_EQ((length + 2) / 3 * 4, text.size());
        EXPECT_EQ(std::vector<std::uint8_t>(all.begin(), all.begin() + length),
                  gmlib::Base64Decode(text.c_str()));
    }
}

}  // namespace
