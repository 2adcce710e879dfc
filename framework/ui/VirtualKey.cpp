/*
 * Ages every history word by one place and stores a fresh poll at place 0.
 */
#include "framework/ui/VirtualKey.h"

#include <algorithm>

namespace gmlib {

void CVirtualKey::Update() {
    std::copy_backward(history.begin(), history.end() - 1, history.end());
    history[0] = device->Poll();
}

}  // namespace gmlib
