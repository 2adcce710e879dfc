// What the layer's own parts (resources, back ends, effects, test hooks) reach inside a device.
// Layer-internal: code above platform/ never includes it.
#pragma once

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Driver.h"

namespace d3d9 {

struct DeviceAccess {
    // Call with the device's lock held.
    static Driver& DriverOf(IDirect3DDevice9& device) { return *device.driver; }
    static const DeviceState& StateOf(const IDirect3DDevice9& device) { return device.state; }
    static DeviceState& MutableStateOf(IDirect3DDevice9& device) { return device.state; }
    static ProgramHandle& NextProgram(IDirect3DDevice9& device) { return device.nextProgram; }
    static std::unordered_set<ProgramHandle>& Programs(IDirect3DDevice9& device) { return device.programs; }
};

}  // namespace d3d9
