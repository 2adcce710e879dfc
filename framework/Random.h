// The two random number generators. Replays, network matches, the encrypted byte stream and the
// archives all depend on these sequences bit for bit, so every step is the reference algorithm's.
// A generator belongs to one owner and is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gmlib {

class IRandom {
public:
    virtual ~IRandom() = default;
    // A value in [0, n); -1 for n < 1, without advancing the generator.
    virtual int NextInt(int n) = 0;
    // All 32 bits of one step: Next(32).
    virtual std::uint32_t Next32() { return Next(32); }
    // Restarts the sequence from `seed`.
    virtual void SetSeed(std::uint64_t seed) = 0;
    // One raw step of the generator, reduced to `bits` bits (each class says which bits).
    virtual std::uint32_t Next(int bits) = 0;
};

// MT19937, the 32-bit Mersenne Twister.
class CRandomMT : public IRandom {
public:
    static constexpr int N = 624;

    explicit CRandomMT(std::uint64_t seed) { SetSeed(seed); }

    // Rejection sampling on Next(31) with no shortcut for powers of two.
    int NextInt(int n) override;
    // init_by_array with the key {high 32 bits, low 32 bits}.
    void SetSeed(std::uint64_t seed) override;
    // The low `bits` bits of one tempered output; 0 and 32 both give all 32.
    std::uint32_t Next(int bits) override;
    // `count` outputs of Next(32) into `out`, tempered a whole state block at a time.
    void Fill(std::uint32_t* out, std::size_t count);

    // The reference seeding from a key of `length` >= 1 words.
    void InitByArray(const std::uint32_t* key, int length);

private:
    void InitGenrand(std::uint32_t seed);
    void Generate();

    std::uint32_t mt[N];
    int mti = N;
};

// The 48-bit linear congruential generator of java.util.Random: with the same seed, Next, Next32 and
// NextInt (n >= 1) answer what that class's next(bits), nextInt() and nextInt(n) answer.
class CRandom : public IRandom {
public:
    explicit CRandom(std::uint64_t seed) { SetSeed(seed); }

    // Powers of two take the top bits of Next(31); other bounds use rejection sampling.
    int NextInt(int n) override;
    // seed = (seed XOR 0x5DEECE66D) masked to 48 bits.
    void SetSeed(std::uint64_t seed) override;
    // Advances the state and answers its top `bits` of 48 bits (as Java's unsigned shift does).
    std::uint32_t Next(int bits) override;

private:
    std::uint64_t seed;
};

}  // namespace gmlib
