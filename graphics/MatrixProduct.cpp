#include "graphics/MatrixProduct.h"

#include <immintrin.h>

namespace dxlib::matrix_product {

void Portable(D3DXMATRIX* out, const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = static_cast<float>(
                static_cast<double>(a.m[i][0]) * b.m[0][j] + static_cast<double>(a.m[i][1]) * b.m[1][j] +
                static_cast<double>(a.m[i][2]) * b.m[2][j] + static_cast<double>(a.m[i][3]) * b.m[3][j]);
        }
    }
    *out = r;
}

__attribute__((target("avx"))) void Wide(D3DXMATRIX* out, const D3DXMATRIX& a, const D3DXMATRIX& b) {
    const __m256d b0 = _mm256_cvtps_pd(_mm_loadu_ps(b.m[0]));
    const __m256d b1 = _mm256_cvtps_pd(_mm_loadu_ps(b.m[1]));
    const __m256d b2 = _mm256_cvtps_pd(_mm_loadu_ps(b.m[2]));
    const __m256d b3 = _mm256_cvtps_pd(_mm_loadu_ps(b.m[3]));
    for (int i = 0; i < 4; ++i) {
        const __m256d p0 = _mm256_mul_pd(_mm256_set1_pd(a.m[i][0]), b0);
        const __m256d p1 = _mm256_mul_pd(_mm256_set1_pd(a.m[i][1]), b1);
        const __m256d p2 = _mm256_mul_pd(_mm256_set1_pd(a.m[i][2]), b2);
        const __m256d p3 = _mm256_mul_pd(_mm256_set1_pd(a.m[i][3]), b3);
        _mm_storeu_ps(out->m[i],
                      _mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(_mm256_add_pd(p0, p1), p2), p3)));
    }
}

bool DetectWide() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}

}  // namespace dxlib::matrix_product
