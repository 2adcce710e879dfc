#include "graphics/EffectPass.h"

namespace dxlib {

void RunPass(ID3DXEffect* effect, ID3DXMesh* mesh, UINT pass, DWORD subset) {
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->CommitChanges();
    effect->BeginPass(pass);
    mesh->DrawSubset(subset);
    effect->EndPass();
    effect->End();
}

}  // namespace dxlib
