// The 4x4 matrix product under MatrixMultiply*: every element the sum, in double and from the left,
// of the four products of a row of `a` and a column of `b`, rounded to float once. Where the
// processor has AVX a row's four elements go four lanes at a time with the same operations in the
// same order, so both forms give the same bits; the posing of every figure runs through it.
// Every form writes `out`, which may be `a` or `b`.
#pragma once

#include "platform/d3dx9/D3DXMath.h"

namespace dxlib::matrix_product {

// One element at a time, on any processor.
void Portable(D3DXMATRIX* out, const D3DXMATRIX& a, const D3DXMATRIX& b);
// Four lanes at a time; only where WideAvailable(). All of `b` and each row of `a` are read before
// that row of `out` is written.
void Wide(D3DXMATRIX* out, const D3DXMATRIX& a, const D3DXMATRIX& b);
// Whether the processor has AVX (asked once).
bool DetectWide();
inline bool WideAvailable() {
    static const bool available = DetectWide();
    return available;
}

// The product the program uses: the wide form where the processor has it. Inline, so that a
// product costs one call.
inline void Product(D3DXMATRIX* out, const D3DXMATRIX& a, const D3DXMATRIX& b) {
    if (WideAvailable())
        Wide(out, a, b);
    else
        Portable(out, a, b);
}

}  // namespace dxlib::matrix_product
