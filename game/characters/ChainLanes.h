// Four floats a register for the chains' sub-steps (SSE2, the x86-64 floating point): each lane
// does the one IEEE operation its scalar form does, rounded alike, so four chains stepped side by
// side, one a lane, keep the bits of each stepped alone.
#pragma once

#include <emmintrin.h>

namespace game::lanes {

struct F4 {
    __m128 v;
};

inline F4 Splat(float s) {
    return {_mm_set1_ps(s)};
}
inline F4 Load(const float* p) {
    return {_mm_loadu_ps(p)};
}
inline void Store(float* p, F4 a) {
    _mm_storeu_ps(p, a.v);
}
inline F4 operator+(F4 a, F4 b) {
    return {_mm_add_ps(a.v, b.v)};
}
inline F4 operator-(F4 a, F4 b) {
    return {_mm_sub_ps(a.v, b.v)};
}
inline F4 operator*(F4 a, F4 b) {
    return {_mm_mul_ps(a.v, b.v)};
}
inline F4 operator/(F4 a, F4 b) {
    return {_mm_div_ps(a.v, b.v)};
}
inline F4 Sqrt(F4 a) {
    return {_mm_sqrt_ps(a.v)};
}

// All bits set in the lanes where a < b (Less) or a == b (Equal), none for NaN; Bits gives those lanes
// as bits 0 to 3.
inline F4 Less(F4 a, F4 b) {
    return {_mm_cmplt_ps(a.v, b.v)};
}
inline F4 Equal(F4 a, F4 b) {
    return {_mm_cmpeq_ps(a.v, b.v)};
}
inline int Bits(F4 mask) {
    return _mm_movemask_ps(mask.v);
}
// a in the lanes of mask, b in the others.
inline F4 Select(F4 mask, F4 a, F4 b) {
    return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))};
}

// dxlib::Vec3Normalize of the vectors in lanes 0 to count-1, two lanes at a time in double as it
// computes: the length's square root and reciprocal in double, zero below the float 0.000001, each
// product rounded to float. A count of two or less spares the high pair: lanes 2 and 3 then take
// lane 0's result (a lane past the chains repeats the first, and so keeps doing).
inline void Normalize(F4 (&v)[3], int count = 4) {
    const __m128d threshold = _mm_set1_pd(static_cast<double>(0.000001f));
    const __m128d one = _mm_set1_pd(1.0);
    auto half = [&](const __m128d(&c)[3], __m128d(&out)[3]) {
        const __m128d squares =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(c[0], c[0]), _mm_mul_pd(c[1], c[1])), _mm_mul_pd(c[2], c[2]));
        const __m128d length = _mm_sqrt_pd(squares);
        const __m128d tiny = _mm_cmplt_pd(length, threshold);
        const __m128d k = _mm_div_pd(one, length);
        for (int a = 0; a < 3; ++a) out[a] = _mm_andnot_pd(tiny, _mm_mul_pd(c[a], k));
    };
    __m128d low[3], lowOut[3];
    for (int a = 0; a < 3; ++a) low[a] = _mm_cvtps_pd(v[a].v);
    half(low, lowOut);
    if (count <= 2) {
        for (int a = 0; a < 3; ++a) {
            const __m128 pair = _mm_cvtpd_ps(lowOut[a]);
            v[a].v = _mm_shuffle_ps(pair, pair, _MM_SHUFFLE(0, 0, 1, 0));
        }
        return;
    }
    __m128d high[3], highOut[3];
    for (int a = 0; a < 3; ++a) high[a] = _mm_cvtps_pd(_mm_movehl_ps(v[a].v, v[a].v));
    half(high, highOut);
    for (int a = 0; a < 3; ++a) v[a].v = _mm_movelh_ps(_mm_cvtpd_ps(lowOut[a]), _mm_cvtpd_ps(highOut[a]));
}

// The lane count that covers the lanes in bits 0 to 3 of `lanes`, as Normalize takes it.
inline int CountCovering(int lanes) {
    return (lanes & 0xc) != 0 ? 4 : 2;
}

}  // namespace game::lanes
