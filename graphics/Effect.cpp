#include "graphics/Effect.h"

namespace dxlib {

Effect::Effect() = default;

Effect::Effect(const Effect& other) : ICallbackResetDirect3D(Unregistered{}), effect(other.effect) {
    if (effect != nullptr) effect->AddRef();
}

Effect& Effect::operator=(const Effect& other) {
    if (other.effect != nullptr) other.effect->AddRef();
    if (effect != nullptr) effect->Release();
    effect = other.effect;
    return *this;
}

Effect::~Effect() {
    if (effect != nullptr) effect->Release();
}

void Effect::OnLostDevice() {
    if (effect != nullptr) effect->OnLostDevice();
}

void Effect::OnResetDevice() {
    if (effect != nullptr) effect->OnResetDevice();
}

}  // namespace dxlib
