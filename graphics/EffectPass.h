// One effect pass over one subset of a mesh, the step every effect-drawn model repeats.
#pragma once

#include "platform/d3dx9/D3DXEffect.h"
#include "platform/d3dx9/D3DXMesh.h"

namespace dxlib {

// Begin, CommitChanges, BeginPass(pass), DrawSubset(subset), EndPass, End on the device thread;
// the effect's parameters are those set before the call.
void RunPass(ID3DXEffect* effect, ID3DXMesh* mesh, UINT pass, DWORD subset);

}  // namespace dxlib
