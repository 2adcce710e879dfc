// Code above the layer includes D3D9.h only: the back-end seam must stay out of its reach. Checked
// when this file compiles, so it includes nothing else.
#include <type_traits>

#include "platform/d3d9/D3D9.h"

namespace {

template <class T, class = void>
struct IsComplete : std::false_type {};
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type {};

static_assert(!IsComplete<d3d9::Driver>::value, "D3D9.h must not pull in the driver header");
static_assert(!IsComplete<d3d9::Adapter>::value, "D3D9.h must not pull in the driver header");

template <class Device>
concept ReachesTheDriver = requires(Device& device) {
    device.GetDriver();
};
template <class Device>
concept ReachesTheState = requires(const Device& device) {
    device.State();
};
static_assert(!ReachesTheDriver<IDirect3DDevice9>, "the device's back end is layer-internal");
static_assert(!ReachesTheState<IDirect3DDevice9>, "the device's draw state is layer-internal");

}  // namespace
