// The wide matrix product against the portable one, bit for bit (NaNs aside): posing and replays
// depend on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "graphics/MatrixProduct.h"

namespace {

namespace product = dxlib::matrix_product;

// Builds a matrix with the same value in all sixteen elements, so every term of every dot product
// in the product sees that value.
D3DXMATRIX Filled(float v) {
    D3DXMATRIX m;
    for (auto& row : m.m)
        for (float& x : row) x = v;
    return m;
}

// The same bits in every element, except that any two NaNs match: which NaN a sum of two NaNs
// keeps depends on the order in which the compiler puts the operands, in the portable loop too.
::testing::AssertionResult SameElements(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    // Walks the elements in row-major order, so i = 6 reads m[1][2].
    for (int i = 0; i < 16; ++i) {
        const float x = a.m[i / 4][i % 4], y = b.m[i / 4][i % 4];
        // Only NaN compares unequal to itself, so only a pair of NaNs is skipped; a NaN against a
        // number still fails below.
        if (x != x && y != y) continue;
        // Comparing bits rather than values makes 0.0f against -0.0f a mismatch, which == would
        // let through.
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << "element " << i << ": " << x << " against " << y;
    }
    return ::testing::AssertionSuccess();
}

TEST(MatrixProduct, WideGivesThePortableBitsForOrdinaryAndSpecialElements) {
    if (!product::WideAvailable()) GTEST_SKIP() << "no AVX on this processor";
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    constexpr float kHuge = std::numeric_limits<float>::max();
    // Elements that round, cancel, overflow float, underflow to a denormal or zero, and carry signs of zero.
    const float specials[] = {0.0f,   -0.0f, 1.0f, -1.0f,       1e-30f,      -3e-25f, kTiny, -kTiny, 1e30f,
                              -kHuge, kHuge, 0.1f, 1.0f / 3.0f, 16777217.0f, kInf,    -kInf, kNaN};
    // The 17 one-value matrices come first and the loop adds 200 more, which gives the 217 checked
    // at the end.
    std::vector<D3DXMATRIX> matrices;
    for (float v : specials) matrices.push_back(Filled(v));
    // The fixed seed gives the same matrices on every run, so a failing pair number names the same
    // pair each time.
    std::mt19937 random(57);
    std::uniform_real_distribution<float> ordinary(-4.0f, 4.0f);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(specials) - 1);
    // Every fourth matrix (n = 0, 4, 8, …) takes each element from the specials, and the other 150
    // take ordinary values in [-4, 4).
    for (int n = 0; n < 200; ++n) {
        D3DXMATRIX m;
        for (auto& row : m.m)
            for (float& x : row) x = n % 4 == 0 ? specials[pick(random)] : ordinary(random);
        matrices.push_back(m);
    }
    int compared = 0;
    // Every ordered pair is taken, a matrix with itself included, because the product depends on
    // operand order.
    for (const D3DXMATRIX& a : matrices) {
        for (const D3DXMATRIX& b : matrices) {
            D3DXMATRIX wide, portable;
            product::Wide(&wide, a, b);
            product::Portable(&portable, a, b);
            // The first mismatch ends the test, and its pair number is the index of a times 217
            // plus the index of b.
            ASSERT_TRUE(SameElements(wide, portable)) << "pair " << compared;
            ++compared;
        }
    }
    EXPECT_EQ(217 * 217, compared);
    D3DXMATRIX chosen, portable;
    // Indices 20 and 30 come from n = 3 and n = 13, neither a multiple of 4, so both hold only
    // ordinary elements and need no NaN allowance. This checks whichever form Product picks.
    product::Product(&chosen, matrices[20], matrices[30]);
    product::Portable(&portable, matrices[20], matrices[30]);
    EXPECT_EQ(0, std::memcmp(&chosen, &portable, sizeof chosen)) << "ordinary elements";
}

TEST(MatrixProduct, EveryFormMayWriteOverEitherInput) {
    using Form = void (*)(D3DXMATRIX*, const D3DXMATRIX&, const D3DXMATRIX&);
    struct Case {
        const char* name;
        Form form;
    };
    // Portable and Product run on every processor, and Wide is added only where it can run.
    std::vector<Case> forms = {{"portable", product::Portable}, {"chosen", product::Product}};
    if (product::WideAvailable()) forms.push_back({"wide", product::Wide});
    std::mt19937 random(58);
    std::uniform_real_distribution<float> element(-4.0f, 4.0f);
    D3DXMATRIX a, b;
    for (auto* m : {&a, &b})
        for (auto& row : m->m)
            for (float& x : row) x = element(random);
    // Both expected results come from Portable into separate outputs, before any call that writes
    // over its own input.
    for (const Case& c : forms) {
        D3DXMATRIX apart, square;
        product::Portable(&apart, a, b);
        product::Portable(&square, a, a);
        D3DXMATRIX over = a;
        // The output is also the first input here, so a form that writes part of the result before
        // it has read all of a gives different bits.
        c.form(&over, over, b);
        EXPECT_EQ(0, std::memcmp(&over, &apart, sizeof over)) << c.name << ": out is a";
        over = b;
        c.form(&over, a, over);
        EXPECT_EQ(0, std::memcmp(&over, &apart, sizeof over)) << c.name << ": out is b";
        over = a;
        // Output and both inputs are one matrix, so the result must equal a times a.
        c.form(&over, over, over);
        EXPECT_EQ(0, std::memcmp(&over, &square, sizeof over)) << c.name << ": out is a and b";
    }
}

}  // namespace
