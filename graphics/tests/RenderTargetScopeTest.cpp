// The render-target scope on the null device: however a pass leaves, the outer target, depth surface
// and viewport are bound again and no surface keeps a reference the pass took.
#include <memory>
#include <stdexcept>
#include <tuple>

#include "graphics/RenderTargetScope.h"
#include "graphics/TextureLoader.h"
#include "graphics/tests/NullDevice.h"

namespace {

using dxlib::RenderTargetScope;
using dxlib::Texture;

// What is bound before the pass: the device's own back buffer, a texture with its own depth
// surface, or a texture without one, which leaves no depth surface bound.
enum class Outer { BackBuffer, TargetWithDepth, TargetWithoutDepth };
// The order matches what a pass yields: 0 at the end, 1 on early return, and 2 for a caught throw,
// so the test compares the enum cast to int.
enum class Leave { AtTheEnd, EarlyReturn, Throw };

class RenderTargetScopeTest : public GraphicsDeviceTest {
protected:
    // The smart pointer drops the reference that GetRenderTarget added, so the raw pointer holds
    // none. Reference counts read later are then not inflated, and the pointer stays valid only
    // while the device still holds the surface.
    IDirect3DSurface9* BoundTarget() {
        dxlib::D3DComPtr<IDirect3DSurface9> bound;
        device->GetRenderTarget(0, bound.Fill());
        return bound.get();
    }
    // Null when no depth surface is bound, as with a target made without depth.
    IDirect3DSurface9* BoundDepth() {
        dxlib::D3DComPtr<IDirect3DSurface9> bound;
        device->GetDepthStencilSurface(bound.Fill());
        return bound.get();
    }
    D3DVIEWPORT9 BoundViewport() {
        D3DVIEWPORT9 viewport{};
        device->GetViewport(&viewport);
        return viewport;
    }
    // D3DVIEWPORT9 has no operator==, so the six fields go into a tuple. A mismatch then prints
    // every field.
    static void ExpectSameViewport(const D3DVIEWPORT9& expected, const D3DVIEWPORT9& actual) {
        const auto fields = [](const D3DVIEWPORT9& v) {
            return std::tuple(v.X, v.Y, v.Width, v.Height, v.MinZ, v.MaxZ);
        };
        EXPECT_EQ(fields(expected), fields(actual));
    }

    dxlib::TextureLoader loader;
};

// A pass that draws into `inner` and leaves the way it is told; 1 for an early return.
int Pass(IDirect3DDevice9* device, const Texture& inner, Leave leave) {
    // The scope has to put the outer state back on all three ways out of this function, including
    // the throw.
    const RenderTargetScope scope(device);
    scope.Use(inner);
    // The single clear of the pass. The test checks that it reached the inner surface.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    if (leave == Leave::EarlyReturn) return 1;
    if (leave == Leave::Throw) throw std::runtime_error("the pass failed");
    return 0;
}

TEST_F(RenderTargetScopeTest, EveryWayOut_RestoresTheOuterTargetAndLeaksNoReference) {
    std::unique_ptr<Texture> inner(loader.CreateRenderTarget(16, 16, true));
    ASSERT_TRUE(inner);
    // The device's original target and depth surface, rebound after each case.
    IDirect3DSurface9* const backBuffer = BoundTarget();
    IDirect3DSurface9* const autoDepth = BoundDepth();
    for (const Outer outer : {Outer::BackBuffer, Outer::TargetWithDepth, Outer::TargetWithoutDepth}) {
        for (const Leave leave : {Leave::AtTheEnd, Leave::EarlyReturn, Leave::Throw}) {
            SCOPED_TRACE(testing::Message()
                         << "outer " << static_cast<int>(outer) << ", leave " << static_cast<int>(leave));
            std::unique_ptr<Texture> outerTexture;
            if (outer != Outer::BackBuffer) {
                // The outer target is 32×32 against the inner 16×16, so an unrestored viewport or
                // target shows.
                outerTexture.reset(loader.CreateRenderTarget(32, 32, outer == Outer::TargetWithDepth));
                ASSERT_TRUE(outerTexture);
                device->SetRenderTarget(0, outerTexture->surface);
                device->SetDepthStencilSurface(outerTexture->depthSurface);
            }
            // This viewport neither covers the whole target nor uses the default depth range, so a
            // restore that resets to the target's size fails.
            const D3DVIEWPORT9 outerViewport{2, 3, 20, 10, 0.25f, 0.75f};
            ASSERT_EQ(D3D_OK, device->SetViewport(&outerViewport));
            IDirect3DSurface9* const outerTarget = BoundTarget();
            IDirect3DSurface9* const outerDepth = BoundDepth();
            EXPECT_EQ(outer == Outer::TargetWithoutDepth, outerDepth == nullptr);
            // Counts taken before the pass. The same counts afterwards show that the scope
            // released every reference it took.
            const ULONG outerTargetCount = Count(outerTarget);
            const ULONG outerDepthCount = outerDepth != nullptr ? Count(outerDepth) : 0;
            const ULONG innerTargetCount = Count(inner->surface);
            const ULONG innerDepthCount = Count(inner->depthSurface);
            const std::size_t clears = driver->clears.size();

            int result = -1;
            try {
                // The throw is turned into result 2 here, so all three ways out reach the same
                // checks.
                result = Pass(device, *inner, leave);
            } catch (const std::runtime_error&) {
                result = 2;
            }
            EXPECT_EQ(static_cast<int>(leave), result);

            // Exactly one clear must have been recorded, and it is the pass's clear.
            ASSERT_EQ(clears + 1, driver->clears.size());
            EXPECT_EQ(inner->surface, driver->clears.back().renderTarget);
            EXPECT_EQ(outerTarget, BoundTarget());
            EXPECT_EQ(outerDepth, BoundDepth());
            ExpectSameViewport(outerViewport, BoundViewport());
            EXPECT_EQ(outerTargetCount, Count(outerTarget));
            EXPECT_EQ(outerDepthCount, outerDepth != nullptr ? Count(outerDepth) : 0);
            EXPECT_EQ(innerTargetCount, Count(inner->surface));
            EXPECT_EQ(innerDepthCount, Count(inner->depthSurface));

            // Rebinds the originals before outerTexture is destroyed at the end of the iteration,
            // so no destroyed surface stays bound into the next case.
            device->SetRenderTarget(0, backBuffer);
            device->SetDepthStencilSurface(autoDepth);
        }
    }
}

TEST_F(RenderTargetScopeTest, UseAndRestore_BindTheTextureOverItsSizeThenTheSavedState) {
    std::unique_ptr<Texture> withDepth(loader.CreateRenderTarget(16, 16, true));
    std::unique_ptr<Texture> withoutDepth(loader.CreateRenderTarget(8, 8, false));
    ASSERT_TRUE(withDepth && withoutDepth);
    const D3DVIEWPORT9 outerViewport{1, 1, 30, 20, 0.0f, 1.0f};
    ASSERT_EQ(D3D_OK, device->SetViewport(&outerViewport));
    IDirect3DSurface9* const outerTarget = BoundTarget();
    IDirect3DSurface9* const outerDepth = BoundDepth();

    // The scope lives to the end of the test, so its destructor runs after the explicit Restore
    // below.
    const RenderTargetScope scope(device);
    // The viewport saved at construction, before any Use.
    ExpectSameViewport(outerViewport, scope.SavedViewport());
    scope.Use(*withDepth);
    EXPECT_EQ(withDepth->surface, BoundTarget());
    EXPECT_EQ(withDepth->depthSurface, BoundDepth());
    // Use sets a viewport at the origin over the texture's level size, with depth range 0 to 1.
    ExpectSameViewport({0, 0, withDepth->levelDesc.Width, withDepth->levelDesc.Height, 0.0f, 1.0f},
                       BoundViewport());
    // A second Use in the same scope replaces the first. A texture without depth leaves no depth
    // surface bound.
    scope.Use(*withoutDepth);
    EXPECT_EQ(withoutDepth->surface, BoundTarget());
    EXPECT_EQ(nullptr, BoundDepth());
    ExpectSameViewport({0, 0, 8, 8, 0.0f, 1.0f}, BoundViewport());
    // Restore returns to the state saved at construction, not to the first Use.
    scope.Restore();
    EXPECT_EQ(outerTarget, BoundTarget());
    EXPECT_EQ(outerDepth, BoundDepth());
    ExpectSameViewport(outerViewport, BoundViewport());
}

}  // namespace
