// The record of a compiled effect, kept across device resets.
#pragma once

#include "graphics/Direct3D.h"
#include "platform/d3dx9/D3DXEffect.h"

namespace dxlib {

// The default constructor registers the object for reset callbacks; a copy shares the same
// ID3DXEffect and is not registered; assignment replaces the effect (AddRef new, Release old).
// So a long-lived Effect is default-constructed and then assigned a loader's result.
struct Effect : public ICallbackResetDirect3D {
    Effect();
    Effect(const Effect& other);
    Effect& operator=(const Effect& other);
    // Releases `effect` and leaves the reset list.
    ~Effect() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    ID3DXEffect* effect = nullptr;
};

}  // namespace dxlib
