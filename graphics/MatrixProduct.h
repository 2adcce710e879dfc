// The 4x4 matrix product under MatrixMultiply*: every element the sum, in double and from the left,
// of the four products of a row of `a` and a column of `b`, rounded to float once. Where the
// processor has AVX a row's four elements go four lanes at a time with the same operations in the
// same order, so both forms give the same bits; the posing of every figure runs through it.
#pragma once

#include "platform/d3dx9/D3DXMath.h"

namespace dxlib::matrix_product {

// The product the program uses: the wide form where the processor has it.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b);
// One element at a time, on any processor.
D3DXMATRIX Portable(const D3DXMATRIX& a, const D3DXMATRIX& b);
// Four lanes at a time; only where WideAvailable().
D3DXMATRIX Wide(const D3DXMATRIX& a, const D3DXMATRIX& b);
bool WideAvailable();

}  // namespace dxlib::matrix_product
