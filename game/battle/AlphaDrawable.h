// Something with a translucent part that the battle draws in its back-to-front pass.
#pragma once

namespace game {

class IAlphaDrawable {
public:
    virtual ~IAlphaDrawable() = default;
    // Draws the translucent part; called by the battle later in the frame it was queued in.
    virtual void DrawAlpha() = 0;
};

}  // namespace game
