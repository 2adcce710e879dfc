// Hostile shapes of script: each must end with a result or an error, never with a stack overflow
// or a hang.
#include <gtest/gtest.h>

#include <string>

#include "framework/Crc32.h"
#include "framework/Param.h"
#include "framework/tests/ParamTestSupport.h"

namespace {

using paramtest::Cat;
using paramtest::Load;

// Returns part repeated count times; a count of 0 gives "".
std::string Repeat(const std::string& part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += part;
    return out;
}

// The nesting message in Shift-JIS, the encoding the load reports it in.
const std::string kTooDeep = paramtest::Sjis("入れ子が深すぎます");

TEST(ParamLimits, DeepExpressionsFailCleanly) {
    const std::string scripts[] = {
        Cat("a ", Repeat("(", 100000), "1", Repeat(")", 100000)),
        Cat("v 0\na ", Repeat("v[", 100000), "0", Repeat("]", 100000)),
        Cat("s ", Repeat("(", 100000), "\"x\"", Repeat(")", 100000)),
    };
    for (const std::string& script : scripts) {
        std::string error;
        EXPECT_FALSE(Load(script, &error));
        // Deep nesting inside an expression gives the bare message, with no line prefix.
        EXPECT_EQ(kTooDeep, error);
    }
}

TEST(ParamLimits, DeepBlocksFailWithLine) {
    std::string script;
    for (int depth = 0; depth < 1000; ++depth) script += std::string(depth, '\t') + "$\n";
    std::string error;
    EXPECT_FALSE(Load(script, &error));
    EXPECT_EQ(Cat("(257) : ", kTooDeep), error);
}

TEST(ParamLimits, LongChainsOfOnDemandValues) {
    // chain(n) writes n lines, a100000 a100001 and onward, ending with the value 7. Reading
    // a100000 therefore follows n references before it reaches 7.
    auto chain = [](int length) {
        std::string script;
        for (int i = 0; i < length; ++i) {
            script += Cat("a", std::to_string(100000 + i), " a", std::to_string(100001 + i), "\n");
        }
        return Cat(script, "a", std::to_string(100000 + length), " 7\n");
    };
    auto ok = Load(chain(100));
    ASSERT_TRUE(ok);
    EXPECT_EQ(7, ok->GetIntByName("a100000"));
    std::string error;
    EXPECT_FALSE(Load(chain(100000), &error));
    EXPECT_EQ(kTooDeep, error);
}

TEST(ParamLimits, LongFlatExpressionsAndHugeArraysEvaluate) {
    // These stay flat rather than deep. 200001 unary minus signs on 3 give -3, and 1 minus 200000
    // ones gives -199999. big holds 1 + 999999 = 1000000 ones.
    auto root =
        Load(Cat("p 2", Repeat(" * 1", 200000), "\nm ", Repeat("-", 200001), "3\nq 1", Repeat(" - 1", 200000),
                 "\nbig 1", Repeat(", 1", 999999), "\ns \"", std::string(1 << 20, 'x'), "\"\nn $count(big)"));
    ASSERT_TRUE(root);
    EXPECT_EQ(2, root->GetIntByName("p"));
    EXPECT_EQ(-3, root->GetIntByName("m"));
    EXPECT_EQ(-199999, root->GetIntByName("q"));
    EXPECT_EQ(1000000u, root->GetFloatArrayByName("big").size());
    EXPECT_EQ(1000000, root->GetIntByName("n"));
    EXPECT_EQ(std::size_t{1} << 20, root->GetStringByName("s").size());
}

TEST(ParamLimits, LongBaseChainsAndPaths) {
    std::string script = "@s0\n\tx 1\n";
    for (int i = 1; i < 20000; ++i)
        script += Cat("@s", std::to_string(i), " : s", std::to_string(i - 1), "\n");
    // y's path passes 50001 global steps before reaching s19999, whose x comes through 19999 bases
    // from s0.
    script += Cat("y global", Repeat(".global", 50000), ".s19999.x\n");
    auto root = Load(script);
    ASSERT_TRUE(root);
    EXPECT_EQ(1, root->GetValue(gmlib::Crc32("s19999"))->GetInt(gmlib::Crc32("x")));
    EXPECT_EQ(1, root->GetIntByName("y"));
}

}  // namespace
