// The last 600 words of one input device; place 0 is the newest.
#pragma once

#include <array>
#include <cstdint>

#include "framework/ui/InputDevice.h"

namespace gmlib {

class IVirtualKey {
public:
    virtual ~IVirtualKey() = default;
    // The device is not owned; it must live while Update is called.
    virtual void SetDevice(IInputDevice* device) = 0;
    // Moves every word one place older (the oldest drops out) and stores a fresh Poll at place 0.
    virtual void Update() = 0;
    // The word stored `place` updates ago; place must be below 600 (not checked).
    virtual std::uint32_t Get(std::uint32_t place) = 0;
};

class CVirtualKey : public IVirtualKey {
public:
    static constexpr std::uint32_t kHistory = 600;

    void SetDevice(IInputDevice* value) override { device = value; }
    void Update() override;
    std::uint32_t Get(std::uint32_t place) override { return history[place]; }

private:
    IInputDevice* device = nullptr;
    // Places no update has filled read as 0.
    std::array<std::uint32_t, kHistory> history{};
};

}  // namespace gmlib
