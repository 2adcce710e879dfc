/*
 * Chooses the audio back end: the hand-driven null one only when TORNELIX_DSOUND is exactly
 * "null"; any other value, or none, goes to outputBackend, and no back end when that is empty.
 */
#include "platform/dsound/Backend.h"

#include <cstdlib>
#include <cstring>

#include "platform/dsound/null/NullBackend.h"

namespace dsound {

std::unique_ptr<Backend> MakeBackend() {
    const char* choice = std::getenv("TORNELIX_DSOUND");
    if (choice != nullptr && std::strcmp(choice, "null") == 0)
        return std::make_unique<dsoundnull::NullBackend>();
    return outputBackend != nullptr ? outputBackend() : nullptr;
}

}  // namespace dsound
