// The seam between effect passes and the device's GLSL programs.
#include <atomic>
#include <mutex>

#include "platform/d3dx9/EffectData.h"

namespace d3dx9::fx {

namespace {
std::mutex observerLock;
BindingObserver observer = nullptr;
void* observerContext = nullptr;
}  // namespace

void SetBindingObserver(BindingObserver newObserver, void* context) {
    std::lock_guard guard(observerLock);
    observer = newObserver;
    observerContext = context;
}

// TODO(#13): hand the pass's GLSL (compiled once per pass, linked lazily on the drawing thread) and
// the constants to the device's program seam once it exists; until then passes draw with the
// device's built-in program. A null pass unbinds.
HRESULT BindProgram(IDirect3DDevice9*, const Binding& binding) {
    std::lock_guard guard(observerLock);
    if (observer != nullptr) observer(observerContext, binding);
    return D3D_OK;
}

}  // namespace d3dx9::fx
