// The checked Direct3D 9 API on the null back end: references, loss and reset, argument checks,
// draws and read-back.
#include <bit>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/d3d9/null/NullDevice.h"
#include "platform/d3d9/tests/TestDevices.h"

namespace {

using DeviceTest = NullDeviceTest;

// Layout for FVF 0x144: position with rhw, diffuse colour and one texture coordinate pair. That is
// seven 4-byte fields, 28 bytes, the stride the draw test checks.
struct Vertex2D {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

TEST_F(DeviceTest, References_ResourcesHoldTheDeviceAndSurfacesCountOnTheirContainer) {
    // At the start only the fixture holds the device.
    EXPECT_EQ(1u, Count(device));
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK,
              device->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    // A level count of 0 asks for the whole chain; 16x16 halves down to 1x1, which gives five
    // levels.
    EXPECT_EQ(5u, texture->GetLevelCount());  // 16, 8, 4, 2, 1
    // A live texture holds one reference on the device.
    EXPECT_EQ(2u, Count(device));

    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(2, &level));
    // Getting a level adds to the texture's count, not to a count of the level's own. The level's
    // Release then answers the container's count, going from 2 back to 1.
    EXPECT_EQ(2u, Count(texture));
    D3DSURFACE_DESC desc{};
    level->GetDesc(&desc);
    EXPECT_EQ(4u, desc.Width);
    EXPECT_EQ(1u, level->Release());

    ASSERT_EQ(D3D_OK, device->SetTexture(0, texture));
    // Binding with SetTexture takes a reference on the texture, so its count is 2 while it is
    // bound.
    EXPECT_EQ(2u, Count(texture));
    EXPECT_EQ(1u, texture->Release());  // the device still holds it
    ASSERT_EQ(D3D_OK, device->SetTexture(0, nullptr));
    // Unbinding drops the last reference and destroys the texture, and with it the texture's
    // reference on the device.
    EXPECT_EQ(1u, Count(device));

    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    EXPECT_EQ(2u, Count(device)) << "the back buffer counts on the device";
    back->Release();
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(D3D_OK, device->GetDepthStencilSurface(&depth));
    EXPECT_EQ(2u, Count(depth)) << "so does the automatic depth surface";
    depth->Release();
    // With both surfaces released, the device is back to the fixture's single reference.
    EXPECT_EQ(1u, Count(device));
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(D3D_OK, device->GetSwapChain(0, &chain));
    D3DPRESENT_PARAMETERS p{};
    chain->GetPresentParameters(&p);
    // 64 is the width of the fixture's device, also used by the scissor test below.
    EXPECT_EQ(64u, p.BackBufferWidth);
    chain->Release();
    // Only swap chain 0 exists. A refused Get still writes null to the out pointer.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetSwapChain(1, &chain));
    EXPECT_EQ(nullptr, chain);
}

TEST_F(DeviceTest, Loss_GoesThroughLostAndNotResetAndNeedsDefaultPoolReleased) {
    IDirect3DTexture9* target = nullptr;
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &target, nullptr));
    ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr));
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    // These fields script the null back end: one Present fails, then two TestCooperativeLevel
    // calls answer lost before not-reset is reported.
    driver->presentFailures = 1;
    driver->lostChecks = 2;
    // Only the first Present reaches the back end and fails. The second is answered by the device
    // itself once it is lost, so presents stays at 1.
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICELOST, device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, driver->presents) << "a lost device does not reach the back end";
    EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, device->TestCooperativeLevel());
    // After the two scripted lost answers, the device reports that it can be reset.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());

    // Drawing calls on a lost device succeed and do nothing.
    EXPECT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
    EXPECT_TRUE(driver->clears.empty());

    // A size of 0x0 asks Reset to keep the current back-buffer size, with a D16 depth surface.
    D3DPRESENT_PARAMETERS p = WindowedParameters(0, 0, D3DFMT_D16);
    // Reset is refused while any D3DPOOL_DEFAULT resource is alive. The refusal comes before the
    // back end is reached, so resets stays empty.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&p)) << "a default-pool texture is still alive";
    EXPECT_TRUE(driver->resets.empty());
    target->Release();
    // One scripted back-end failure: that Reset answers lost, the device stays not-reset, and the
    // next Reset succeeds.
    driver->resetFailures = 1;
    EXPECT_EQ(D3DERR_DEVICELOST, device->Reset(&p));
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device->TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, device->Reset(&p));
    EXPECT_EQ(D3D_OK, device->TestCooperativeLevel());
    // Reset writes the size it used back into p, so the 0 width becomes the current 64.
    EXPECT_EQ(64u, p.BackBufferWidth) << "a size of 0 keeps the current one";

    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // The cull mode set to NONE before the loss is back at the default CCW after Reset.
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), cull) << "Reset restores the default state";
    D3DLOCKED_RECT locked{};
    // Managed textures survive a reset and can still be locked.
    EXPECT_EQ(D3D_OK, managed->LockRect(0, &locked, nullptr, 0)) << "managed resources survive";
    managed->UnlockRect(0);
    managed->Release();
    // After a successful reset, Present reaches the back end again.
    EXPECT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
}

// Each call in the table runs while the array is built, in listed order. Only the results are
// compared, with the case name in the message.
TEST_F(DeviceTest, ArgumentChecks_RefuseBadCallsWithInvalidCall) {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    struct Case {
        const char* name;
        HRESULT result;
    };
    const Case cases[] = {
        {"zero-sized texture",
         device->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)},
        {"texture wider than the adapter allows",
         device->CreateTexture(4097, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)},
        {"managed render target", device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                        D3DPOOL_MANAGED, &texture, nullptr)},
        {"managed dynamic", device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                  &texture, nullptr)},
        {"depth format texture",
         device->CreateTexture(8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &texture, nullptr)},
        {"index buffer of vertex format",
         device->CreateIndexBuffer(12, 0, D3DFMT_VERTEXDATA, D3DPOOL_MANAGED, nullptr, nullptr)},
        {"empty vertex buffer", device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr)},
        {"render state out of range", device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(500), 0)},
        {"stage out of range", device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE)},
        {"texture transform", device->SetTransform(D3DTS_TEXTURE0, nullptr)},
        {"viewport past the target",
         [&] {
             // The fields are X, Y, Width, Height, MinZ and MaxZ. X 60 plus width 8 reaches 68,
             // past the 64-pixel-wide back buffer.
             D3DVIEWPORT9 v{60, 0, 8, 8, 0, 1};
             return device->SetViewport(&v);
         }()},
        {"no scissor rectangle", device->SetScissorRect(nullptr)},
        {"scissor rectangle past the target",
         [&] {
             // A right edge of 65 is one past the 64-pixel width. A right edge of 64 is allowed,
             // as the scissor test shows.
             const RECT r{0, 0, 65, 32};
             return device->SetScissorRect(&r);
         }()},
        {"scissor rectangle before the target",
         [&] {
             // A negative left edge starts before the target.
             const RECT r{-1, 0, 8, 8};
             return device->SetScissorRect(&r);
         }()},
        {"scissor rectangle inside out",
         [&] {
             // left 8 is greater than right 4.
             const RECT r{8, 0, 4, 8};
             return device->SetScissorRect(&r);
         }()},
        {"draw outside a scene", device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, "x", 4)},
        {"end without begin", device->EndScene()},
        {"present rectangles",
         device->Present(reinterpret_cast<const RECT*>(&texture), nullptr, nullptr, nullptr)},
        {"clear nothing", device->Clear(0, nullptr, 0, 0, 1, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(D3DERR_INVALIDCALL, c.result) << c.name;
    // Refused creates leave their out pointers null, so the refused cases leave nothing to
    // release.
    EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(nullptr, buffer);
}

TEST_F(DeviceTest, Locks_GiveMemoryWithPitchAndRefuseWhatThePlatformRefuses) {
    IDirect3DTexture9* target = nullptr;
    IDirect3DTexture9* dynamic = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &target, nullptr));
    ASSERT_EQ(D3D_OK, device->CreateTexture(5, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &dynamic, nullptr));
    D3DLOCKED_RECT locked{};
    // A DEFAULT-pool render target cannot be locked; only the 5x3 dynamic texture is locked below.
    EXPECT_EQ(D3DERR_INVALIDCALL, target->LockRect(0, &locked, nullptr, 0))
        << "render targets are not lockable";
    ASSERT_EQ(D3D_OK, dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD));
    // The pitch is 5 pixels times 4 bytes for A8R8G8B8, with no padding.
    EXPECT_EQ(20, locked.Pitch);
    // A second lock of a level that is already locked is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, dynamic->LockRect(0, &locked, nullptr, 0)) << "already locked";
    EXPECT_EQ(D3D_OK, dynamic->UnlockRect(0));
    // The address of the whole level is kept; the check below relies on the level keeping the same
    // memory from one lock to the next.
    void* const whole = locked.pBits;
    // RECT is left, top, right, bottom. `inside` ends at x 5, the width; `outside` ends at 6.
    const RECT inside{1, 2, 5, 3}, outside{1, 2, 6, 3};
    EXPECT_EQ(D3DERR_INVALIDCALL, dynamic->LockRect(0, &locked, &outside, 0));
    ASSERT_EQ(D3D_OK, dynamic->LockRect(0, &locked, &inside, 0));
    // A rectangle lock points at the rectangle's top-left pixel: row 2 times pitch 20 plus column
    // 1 times 4 is 44 bytes in.
    EXPECT_EQ(static_cast<BYTE*>(whole) + 2 * 20 + 1 * 4, locked.pBits);
    EXPECT_EQ(D3D_OK, dynamic->UnlockRect(0));
    // Unlocking a level that is not locked is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, dynamic->UnlockRect(0));
    // The texture was created with one level, so level 1 does not exist.
    EXPECT_EQ(D3DERR_INVALIDCALL, dynamic->LockRect(1, &locked, nullptr, 0));

    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(D3D_OK,
              device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    void* data = nullptr;
    // Offset 60 plus 8 bytes reaches 68, past the 64-byte buffer. 60 plus 4 ends exactly at 64 and
    // is allowed.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(60, 8, &data, 0)) << "past the end";
    EXPECT_EQ(D3D_OK, buffer->Lock(60, 4, &data, 0));
    EXPECT_EQ(D3D_OK, buffer->Unlock());
    buffer->Release();
    target->Release();
    dynamic->Release();
}

// On a device that keeps no texture pixels a texture level takes its bytes at its first lock: zeroed,
// with the usual pitch, and kept from one lock to the next.
TEST(HeadlessDevice, TextureLevelsTakeZeroedMemoryAtTheirFirstLock) {
    // Made directly, without the fixture, so this test owns the only reference and checks at the
    // end that it reaches 0.
    IDirect3DDevice9* headless = d3d9null::CreateHeadlessDevice();
    ASSERT_NE(nullptr, headless);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3D_OK,
              headless->CreateTexture(5, 3, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, 0));
        // Every level's pitch is exactly width times 4, with no row padding.
        EXPECT_EQ(static_cast<INT>(desc.Width * 4), locked.Pitch);
        const std::size_t size = static_cast<std::size_t>(locked.Pitch) * desc.Height;
        std::vector<BYTE> bytes(static_cast<BYTE*>(locked.pBits), static_cast<BYTE*>(locked.pBits) + size);
        EXPECT_EQ(std::vector<BYTE>(size, 0), bytes) << "level " << level;
        // Fills the level with a marker byte; reading the last byte under a read-only lock then
        // shows the bytes were kept.
        std::memset(locked.pBits, 0x5A, size);
        ASSERT_EQ(D3D_OK, texture->UnlockRect(level));
        ASSERT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        EXPECT_EQ(0x5A, static_cast<BYTE*>(locked.pBits)[size - 1]);
        ASSERT_EQ(D3D_OK, texture->UnlockRect(level));
    }
    texture->Release();
    EXPECT_EQ(0u, headless->Release());
}

TEST(VertexFormats, FvfCodes_TranslateToDeclarationsAndSizes) {
    struct Case {
        DWORD fvf;
        UINT size;
        std::vector<BYTE> usages;
    };
    // Each size is the sum of its fields: 0x144 is 16 (x, y, z, rhw) + 4 (colour) + 8 (uv) = 28.
    // The skinned case is 12 + 8 for two weights + 4 for the UBYTE4 indices + 12 for the normal +
    // 8 = 44. A format without a position gives size 0 and no elements.
    const Case cases[] = {
        {0x144, 28, {D3DDECLUSAGE_POSITIONT, D3DDECLUSAGE_COLOR, D3DDECLUSAGE_TEXCOORD}},
        {0x142, 24, {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_COLOR, D3DDECLUSAGE_TEXCOORD}},
        {0x102, 20, {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_TEXCOORD}},
        {0x112, 32, {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TEXCOORD}},
        {D3DFVF_XYZ, 12, {D3DDECLUSAGE_POSITION}},
        {D3DFVF_XYZ | D3DFVF_DIFFUSE, 16, {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_COLOR}},
        {D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1,
         44,
         {D3DDECLUSAGE_POSITION, D3DDECLUSAGE_BLENDWEIGHT, D3DDECLUSAGE_BLENDINDICES, D3DDECLUSAGE_NORMAL,
          D3DDECLUSAGE_TEXCOORD}},
        {D3DFVF_DIFFUSE, 0, {}},  // no position
    };
    for (const Case& c : cases) {
        // The FVF is printed in hex so a failing case can be found in the table.
        EXPECT_EQ(c.size, FvfVertexSize(c.fvf)) << std::hex << c.fvf;
        std::vector<BYTE> usages;
        for (const auto& e : DeclarationFromFvf(c.fvf)) usages.push_back(e.Usage);
        EXPECT_EQ(c.usages, usages) << std::hex << c.fvf;
    }
}

TEST_F(DeviceTest, Draws_ReachTheBackEndWithStateAndCheckedIndices) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Room for 10 vertices of 12 bytes each (D3DFVF_XYZ) and 6 16-bit indices.
    ASSERT_EQ(D3D_OK,
              device->CreateVertexBuffer(10 * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vertices, nullptr));
    ASSERT_EQ(D3D_OK,
              device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
    WORD* index = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0));
    const WORD list[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(index, list, sizeof list);
    indices->Unlock();
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, vertices, 0, 12);
    device->SetIndices(indices);
    // A non-default blend state, set so the test can check that each draw carries the device state
    // with it.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);

    ASSERT_EQ(D3D_OK, device->BeginScene());
    // Base vertex 6 leaves vertices 6..9 readable: indices up to 3 are fine.
    EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 6, 0, 4, 0, 2));
    // Base 7 plus index 3 is vertex 10, one past the buffer.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 7, 0, 4, 0, 2))
        << "index 3 past the buffer's end";
    // Start index 3 plus 2 triangles times 3 indices needs 9 indices, but the buffer holds 6.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2))
        << "indices past the index buffer's end";
    // A strip of 6 triangles needs 8 vertices. From vertex 2 it ends at vertex 9; from vertex 3 it
    // would need vertex 10.
    EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 6));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 3, 6));

    const Vertex2D quad[4] = {};
    device->SetFVF(0x144);
    EXPECT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)));
    ASSERT_EQ(D3D_OK, device->EndScene());

    // Refused draws never reach the back end, so only the three accepted ones are recorded.
    ASSERT_EQ(3u, driver->draws.size());
    EXPECT_TRUE(driver->draws[0].indexed);
    // 6 is the number of indices drawn (2 triangles times 3), not the 4 passed as NumVertices.
    EXPECT_EQ(6u, driver->draws[0].vertexCount);
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_DESTALPHA), driver->draws[0].state.renderStates[D3DRS_DESTBLEND]);
    // A 6-triangle strip draws 8 vertices.
    EXPECT_EQ(8u, driver->draws[1].vertexCount);
    EXPECT_EQ(0x144u, driver->draws[2].fvf);
    EXPECT_EQ(28u, driver->draws[2].stride);
    // The index buffer is still bound, so the count is the test's reference plus the device's.
    EXPECT_EQ(2u, Count(indices));
    EXPECT_EQ(1u, Count(vertices)) << "a draw from user memory unbinds stream 0";
    device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
}

// The scissor rectangle starts as the whole back buffer, reaches the back end with each draw, and
// goes back to the whole of render target 0 whenever that is set, as the viewport does.
TEST_F(DeviceTest, ScissorRect_ReachesDrawsAndFollowsTheRenderTarget) {
    // The rectangle starts at -1 everywhere, so a Get that writes nothing cannot pass for a real
    // answer.
    auto scissor = [&] {
        RECT r{-1, -1, -1, -1};
        EXPECT_EQ(D3D_OK, device->GetScissorRect(&r));
        return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
    };
    EXPECT_EQ((std::vector<LONG>{0, 0, 64, 32}), scissor()) << "a new device";
    const RECT part{3, 4, 20, 10};
    ASSERT_EQ(D3D_OK, device->SetScissorRect(&part));
    // An empty rectangle whose edges sit at the far corner (64,32) is accepted, because edges
    // equal to the size are in bounds.
    const RECT empty{64, 32, 64, 32};
    EXPECT_EQ(D3D_OK, device->SetScissorRect(&empty)) << "an empty rectangle at the far corner";
    // The real rectangle is set again, so the draw below sees 3,4 to 20,10.
    ASSERT_EQ(D3D_OK, device->SetScissorRect(&part));
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    const Vertex2D triangle[3] = {};
    device->SetFVF(0x144);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex2D)));
    ASSERT_EQ(1u, driver->draws.size());
    const d3d9::DeviceState& drawn = driver->draws[0].state;
    EXPECT_EQ(static_cast<DWORD>(TRUE), drawn.renderStates[D3DRS_SCISSORTESTENABLE]);
    EXPECT_EQ((std::vector<LONG>{3, 4, 20, 10}),
              (std::vector<LONG>{drawn.scissor.left, drawn.scissor.top, drawn.scissor.right,
                                 drawn.scissor.bottom}));

    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &target, nullptr));
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, surface));
    // Setting a render target resets the scissor to that target's full 16x8.
    EXPECT_EQ((std::vector<LONG>{0, 0, 16, 8}), scissor()) << "a render-target texture";
    const RECT wide{0, 0, 20, 8};
    // The bounds check now uses the 16-wide texture, not the 64-wide back buffer.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->SetScissorRect(&wide)) << "wider than the texture";
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, back));
    // Setting the back buffer again resets the scissor to the full 64x32, even inside a scene.
    EXPECT_EQ((std::vector<LONG>{0, 0, 64, 32}), scissor()) << "the back buffer again";
    ASSERT_EQ(D3D_OK, device->EndScene());
    back->Release();
    surface->Release();
    target->Release();
}

TEST_F(DeviceTest, GetRenderTargetData_CopiesRowsHonouringThePitch) {
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* copy = nullptr;
    IDirect3DSurface9* wrongSize = nullptr;
    // 6x4 in A8R8G8B8 gives a 24-byte pitch in the copy.
    ASSERT_EQ(D3D_OK, device->CreateTexture(6, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            &target, nullptr));
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, &surface));
    ASSERT_EQ(D3D_OK,
              device->CreateOffscreenPlainSurface(6, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr));
    // One row taller than the source, for the size-mismatch case.
    ASSERT_EQ(D3D_OK, device->CreateOffscreenPlainSurface(6, 5, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                          &wrongSize, nullptr));

    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, surface));
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(6u, viewport.Width) << "setting a render target resets the viewport";
    // 0x80FF2010 is alpha 0x80, red 0xFF, green 0x20 and blue 0x10.
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF2010, 1.0f, 0));

    // Source and destination sizes must match.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetRenderTargetData(surface, wrongSize));
    // The reversed pair, a system-memory surface as source and a render target as destination, is
    // refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetRenderTargetData(copy, surface));
    ASSERT_EQ(D3D_OK, device->GetRenderTargetData(surface, copy));
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(D3D_OK, copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    ASSERT_EQ(24, locked.Pitch);
    const auto* bytes = static_cast<const BYTE*>(locked.pBits);
    // The last pixel is at row 3 times pitch 24 plus column 5 times 4, which is 92 bytes in.
    const BYTE* lastPixel = bytes + 3 * locked.Pitch + 5 * 4;
    EXPECT_EQ((std::vector<BYTE>{0x10, 0x20, 0xFF, 0x80}), std::vector<BYTE>(lastPixel, lastPixel + 4))
        << "B, G, R, A in memory";
    copy->UnlockRect();

    IDirect3DSurface9* back = nullptr;
    // Render target 0 goes back to the back buffer before the texture and its surface are released
    // below.
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    device->SetRenderTarget(0, back);
    back->Release();
    surface->Release();
    target->Release();
    copy->Release();
    wrongSize->Release();
}

// Resources made, filled and dropped on a loading thread while this thread draws.
TEST_F(DeviceTest, Threads_ResourcesFromAnotherThreadWhileDrawing) {
    // The loader makes 200 textures. Each is locked, filled with the byte i, bound to stage 1 and
    // released, so the stage-1 binding keeps the latest one alive while this thread draws.
    std::thread loader([this] {
        for (int i = 0; i < 200; ++i) {
            IDirect3DTexture9* texture = nullptr;
            // An ASSERT inside the lambda returns only from the lambda, not from the test.
            ASSERT_EQ(D3D_OK, device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                                    nullptr));
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
            // The fill writes 16*16*4 = 1024 bytes, the whole level given a pitch of 64. The value
            // i is stored as a byte.
            std::memset(locked.pBits, i, 16 * 16 * 4);
            texture->UnlockRect(0);
            device->SetTexture(1, texture);
            texture->Release();
        }
    });
    const Vertex2D quad[4] = {};
    device->SetFVF(0x144);
    // Scene, draw and Present repeat 200 times, in the same order the game uses, while the loader
    // runs.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(D3D_OK, device->BeginScene());
        ASSERT_EQ(D3D_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)));
        ASSERT_EQ(D3D_OK, device->EndScene());
        ASSERT_EQ(D3D_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
    }
    // Joined before unbinding, so no SetTexture from the loader can come after the unbind.
    loader.join();
    // Unbinding stage 1 releases the last loaded texture before the fixture checks the device's
    // count.
    device->SetTexture(1, nullptr);
}

}  // namespace

namespace {

// The back end is picked from the environment once; only SDK version 32 is accepted.
TEST(Direct3DCreate9, TakesTheBackEndFromTheEnvironment) {
    // The last argument 1 overwrites any value already set, so the null back end is chosen
    // whatever the environment named.
    setenv("TORNELIX_D3D9", "null", 1);
    // Any SDK version other than D3D_SDK_VERSION answers null.
    EXPECT_EQ(nullptr, Direct3DCreate9(31));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    // GetAdapter exposes the back-end adapter; the dynamic_cast shows it is the null one.
    EXPECT_NE(nullptr, dynamic_cast<d3d9null::NullAdapter*>(&d3d->GetAdapter()));
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(D3D_OK, d3d->GetAdapterDisplayMode(0, &mode));
    EXPECT_EQ(D3DFMT_X8R8G8B8, mode.Format);
    // Only adapter 0 exists.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d->GetAdapterDisplayMode(1, &mode));
    // The test holds the only reference, so Release answers 0.
    EXPECT_EQ(0u, d3d->Release());
}

}  // namespace
