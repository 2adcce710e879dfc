#include "framework/Random.h"

#include <algorithm>
#include <cassert>

namespace gmlib {

namespace {

constexpr int M = 397;
constexpr std::uint64_t lcgMultiplier = 0x5DEECE66Du;
constexpr std::uint64_t lcgMask = (std::uint64_t{1} << 48) - 1;

// Draws Next(31) until r - (r mod n) + (n - 1) fits a signed 32-bit value, so that every residue is
// equally likely. Computed unsigned: the overflow the test looks for is undefined in signed ints.
int RejectionSample(IRandom& random, int n) {
    const auto bound = static_cast<std::uint32_t>(n);
    for (;;) {
        std::uint32_t r = random.Next(31);
        std::uint32_t v = r % bound;
        if (static_cast<std::int32_t>(r - v + (bound - 1)) >= 0) return static_cast<int>(v);
    }
}

}  // namespace

int CRandomMT::NextInt(int n) {
    if (n < 1) return -1;
    return RejectionSample(*this, n);
}

void CRandomMT::SetSeed(std::uint64_t seed) {
    const std::uint32_t key[2] = {static_cast<std::uint32_t>(seed >> 32), static_cast<std::uint32_t>(seed)};
    InitByArray(key, 2);
}

namespace {

std::uint32_t Temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

std::uint32_t CRandomMT::Next(int bits) {
    if (mti >= N) Generate();
    return Temper(mt[mti++]) & (0xFFFFFFFFu >> ((32 - bits) & 31));
}

void CRandomMT::Fill(std::uint32_t* out, std::size_t count) {
    while (count > 0) {
        if (mti >= N) Generate();
        const std::size_t n = std::min(count, static_cast<std::size_t>(N - mti));
        // A loop without branches over the state: the compiler tempers several words per instruction.
        const std::uint32_t* state = mt + mti;
        for (std::size_t i = 0; i < n; ++i) out[i] = Temper(state[i]);
        out += n;
        count -= n;
        mti += static_cast<int>(n);
    }
}

void CRandomMT::InitGenrand(std::uint32_t seed) {
    mt[0] = seed;
    for (int i = 1; i < N; ++i) {
        mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
    mti = N;
}

void CRandomMT::InitByArray(const std::uint32_t* key, int length) {
    assert(key != nullptr && length >= 1);
    InitGenrand(19650218u);
    int i = 1;
    int j = 0;
    for (int k = (N > length ? N : length); k > 0; --k) {
        mt[i] =
            (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key[j] + static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= N) {
            mt[0] = mt[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = N - 1; k > 0; --k) {
        mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<std::uint32_t>(i);
        ++i;
        if (i >= N) {
            mt[0] = mt[N - 1];
            i = 1;
        }
    }
    mt[0] = 0x80000000u;
}

void CRandomMT::Generate() {
    // In place and in order: words from N - M on read words this pass has already regenerated. The
    // three loops only spare the index wrap-around of one loop over k with (k + 1) mod N and
    // (k + M) mod N.
    auto twist = [this](int k, int next, int far) {
        std::uint32_t y = (mt[k] & 0x80000000u) | (mt[next] & 0x7FFFFFFFu);
        // The odd words' constant by mask rather than branch, so that the loops vectorise.
        mt[k] = mt[far] ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908B0DFu);
    };
    int k = 0;
    for (; k < N - M; ++k) twist(k, k + 1, k + M);
    for (; k < N - 1; ++k) twist(k, k + 1, k + M - N);
    twist(N - 1, 0, M - 1);
    mti = 0;
}

int CRandom::NextInt(int n) {
    if (n < 1) return -1;
    if ((n & -n) == n) {
        return static_cast<int>((static_cast<std::int64_t>(n) * static_cast<std::int64_t>(Next(31))) >> 31);
    }
    return RejectionSample(*this, n);
}

void CRandom::SetSeed(std::uint64_t value) {
    seed = (value ^ lcgMultiplier) & lcgMask;
}

std::uint32_t CRandom::Next(int bits) {
    seed = (seed * lcgMultiplier + 0xBu) & lcgMask;
    // Java masks a long's shift count to six bits; so does this, for any `bits`.
    return static_cast<std::uint32_t>(seed >> ((48 - bits) & 63));
}

}  // namespace gmlib
