// The effect-program seam, the second vertex stream and the layer's other extensions on the null
// back end, read through its records.
#include <bit>
#include <cstring>
#include <string>

#include "platform/d3d9/Program.h"
#include "platform/d3d9/tests/TestDevices.h"

namespace {

using ProgramTest = NullDeviceTest;

// 28 bytes per vertex: four floats of transformed position, a packed colour and two texture
// coordinates, used only as the stride and size of user-memory draws.
struct Vertex2D {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

// Only the fragment text varies, so a test can pass text that the null driver has been told to
// refuse; the vertex text declares the mWVP uniform.
d3d9::ProgramSource Source(const char* fragment = "vec4 PixelMain() { return vec4(1.0); }") {
    d3d9::ProgramSource source;
    source.vertex = "uniform mat4 mWVP;\nvoid VertexMain() { gl_Position = mWVP * inPosition; }\n";
    source.fragment = fragment;
    return source;
}

// A draw on the null back end with whatever program is set.
HRESULT DrawQuad(IDirect3DDevice9* device) {
    // Zeroed vertices are enough, since the tests only read the draw records, not any pixels.
    const Vertex2D quad[4] = {};
    device->SetFVF(0x144);
    // A strip of two triangles uses four vertices, which matches the array.
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D));
}

// Each draw record holds the program handle and the shared constant block committed at that
// moment, so a later commit does not change earlier records.
TEST_F(ProgramTest, Draws_RecordTheProgramAndTheConstantsCommittedBeforeThem) {
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, Source());
    ASSERT_NE(d3d9::kNoProgram, program);
    const D3DMATRIX wvp{{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
    const float colors[8] = {1, 0, 0, 1, 0, 1, 0, 1};
    auto first = std::make_shared<d3d9::ProgramConstants>();
    first->SetMatrices("mWVP", &wvp, 1);
    // Four floats per element and two elements give a count of 2; the second block below passes
    // one element starting at colors[4], giving a count of 1.
    first->SetFloats("vColors", colors, 4, 2);
    first->SetSampler("DecaleTex", 3);
    const INT type = 5;
    first->SetInts("DrawType", &type, 1, 1);
    // The copy starts with all four entries of the first block; replacing vColors changes only the
    // copy, so draws[0] keeps the original array.
    auto second = std::make_shared<d3d9::ProgramConstants>(*first);
    second->SetFloats("vColors", colors + 4, 4, 1);  // replaces the array

    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, d3d9::SetProgram(device, program));
    ASSERT_EQ(D3D_OK, d3d9::CommitConstants(device, first));
    ASSERT_EQ(D3D_OK, DrawQuad(device));
    ASSERT_EQ(D3D_OK, d3d9::CommitConstants(device, second));
    ASSERT_EQ(D3D_OK, DrawQuad(device));
    ASSERT_EQ(D3D_OK, d3d9::SetProgram(device, d3d9::kNoProgram));
    ASSERT_EQ(D3D_OK, DrawQuad(device));
    ASSERT_EQ(D3D_OK, device->EndScene());

    ASSERT_EQ(3u, driver->draws.size());
    EXPECT_EQ(program, driver->draws[0].program);
    // Comparing shared_ptrs checks identity: the draw keeps the committed block itself.
    ASSERT_EQ(first, driver->draws[0].constants);
    const d3d9::ProgramConstant* matrix = driver->draws[0].constants->Find("mWVP");
    ASSERT_NE(nullptr, matrix);
    EXPECT_EQ(d3d9::ConstantType::Matrix, matrix->type);
    EXPECT_EQ(16u, matrix->floats.size());
    // Index 4 holding 5 means the 16 values keep their declaration order, with no transpose.
    EXPECT_EQ(5.0f, matrix->floats[4]) << "stored row by row, as D3DMATRIX";
    EXPECT_EQ(2u, driver->draws[0].constants->Find("vColors")->count);
    EXPECT_EQ(3, driver->draws[0].constants->Find("DecaleTex")->ints[0]);
    EXPECT_EQ(5, driver->draws[0].constants->Find("DrawType")->ints[0]);
    // Find matches whole names, so "mW", a prefix of "mWVP", gives null.
    EXPECT_EQ(nullptr, driver->draws[0].constants->Find("mW"));
    const d3d9::ProgramConstant* replaced = driver->draws[1].constants->Find("vColors");
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(1u, replaced->count);
    // floats[1] is colors[5], which is 1.
    EXPECT_EQ(1.0f, replaced->floats[1]);
    // Replacing an entry does not add one, so the copy still holds four: mWVP, vColors, DecaleTex
    // and DrawType.
    EXPECT_EQ(4u, driver->draws[1].constants->Values().size());
    EXPECT_EQ(d3d9::kNoProgram, driver->draws[2].program);
    // The status is Linked without any upload call, so the draw that used the program built it.
    EXPECT_EQ(d3d9::ProgramStatus::Linked, d3d9::GetProgramStatus(device, program, nullptr));
    // The test forgets its own handles; the next test checks that forgetting empties the driver's
    // program list.
    d3d9::ForgetProgram(device, program);
}

TEST_F(ProgramTest, Programs_AreBuiltLazilyAndAFailedOneRefusesItsDraws) {
    // The null driver fails to build a program that carries this text, as a compile error would.
    driver->refusedProgramText = "broken";
    const d3d9::ProgramHandle good = d3d9::CreateProgram(device, Source());
    const d3d9::ProgramHandle bad = d3d9::CreateProgram(device, Source("broken"));
    EXPECT_EQ(d3d9::ProgramStatus::Pending, d3d9::GetProgramStatus(device, good, nullptr));
    // Creating a program only registers it; Pending lasts until a draw or the upload step builds
    // it.
    EXPECT_EQ(0u, driver->built.size()) << "nothing is built where the program is made";

    ASSERT_EQ(D3D_OK, device->BeginScene());
    // Selecting a program that will fail still succeeds; the failure only shows at the draw, which
    // is refused and leaves no record.
    ASSERT_EQ(D3D_OK, d3d9::SetProgram(device, bad));
    EXPECT_EQ(D3DERR_INVALIDCALL, DrawQuad(device));
    EXPECT_TRUE(driver->draws.empty());
    std::string log;
    EXPECT_EQ(d3d9::ProgramStatus::Failed, d3d9::GetProgramStatus(device, bad, &log));
    // The failed build leaves a non-empty log, which GetProgramStatus copies out when given a
    // string.
    EXPECT_FALSE(log.empty());
    ASSERT_EQ(D3D_OK, device->EndScene());

    // With 1 << 20 (1,048,576) as its argument, the call returns 0 and builds the good program,
    // which was still pending.
    EXPECT_EQ(0u, device->UploadPendingResources(1 << 20));
    EXPECT_EQ(d3d9::ProgramStatus::Linked, d3d9::GetProgramStatus(device, good, nullptr))
        << "the upload step builds waiting programs";
    d3d9::ForgetProgram(device, good);
    d3d9::ForgetProgram(device, bad);
    // Forgetting both handles, the failed one included, leaves the driver with no programs.
    EXPECT_TRUE(driver->programs.empty());
}

TEST_F(ProgramTest, ArgumentChecks_RefuseIncompleteSourcesAndUnknownHandles) {
    d3d9::ProgramSource noFragment = Source();
    noFragment.fragment.clear();
    d3d9::ProgramSource noVertex = Source();
    noVertex.vertex.clear();
    d3d9::ProgramSource pretransformedWithVertex = Source();
    pretransformedWithVertex.pretransformed = true;
    d3d9::ProgramSource pretransformed = noVertex;
    pretransformed.pretransformed = true;
    // A source needs fragment text and, unless pretransformed, vertex text; a pretransformed
    // source must have no vertex text; a null device is refused as well.
    EXPECT_EQ(d3d9::kNoProgram, d3d9::CreateProgram(device, noFragment));
    EXPECT_EQ(d3d9::kNoProgram, d3d9::CreateProgram(device, noVertex));
    EXPECT_EQ(d3d9::kNoProgram, d3d9::CreateProgram(device, pretransformedWithVertex));
    EXPECT_EQ(d3d9::kNoProgram, d3d9::CreateProgram(nullptr, Source()));
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, pretransformed);
    ASSERT_NE(d3d9::kNoProgram, program);
    // program + 1 was never returned, so it counts as unknown: SetProgram refuses it and its
    // status reads Failed.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d9::SetProgram(device, program + 1));
    EXPECT_EQ(d3d9::ProgramStatus::Failed, d3d9::GetProgramStatus(device, program + 1, nullptr));

    // Forgetting the current program returns the device to the fixed pipeline.
    ASSERT_EQ(D3D_OK, d3d9::SetProgram(device, program));
    d3d9::ForgetProgram(device, program);
    d3d9::ForgetProgram(device, program);  // a second time is ignored
    // A forgotten handle is treated like an unknown one.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d9::SetProgram(device, program));
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, DrawQuad(device));
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_EQ(d3d9::kNoProgram, driver->draws.back().program);
}

// A reset clears the current program and its constants, but registered programs stay usable
// afterwards.
TEST_F(ProgramTest, Reset_ReturnsToTheFixedPipelineWithoutConstants) {
    const d3d9::ProgramHandle program = d3d9::CreateProgram(device, Source());
    // Return values go unchecked here; these calls only give the reset some state to clear.
    d3d9::SetProgram(device, program);
    d3d9::CommitConstants(device, std::make_shared<d3d9::ProgramConstants>());
    D3DPRESENT_PARAMETERS p = WindowedParameters(64, 32);
    ASSERT_EQ(D3D_OK, device->Reset(&p));
    ASSERT_EQ(D3D_OK, device->BeginScene());
    ASSERT_EQ(D3D_OK, DrawQuad(device));
    ASSERT_EQ(D3D_OK, device->EndScene());
    EXPECT_EQ(d3d9::kNoProgram, driver->draws.back().program);
    EXPECT_EQ(nullptr, driver->draws.back().constants);
    EXPECT_EQ(D3D_OK, d3d9::SetProgram(device, program)) << "programs survive a reset";
    d3d9::ForgetProgram(device, program);
}

// The particle layout: position and colour in stream 0, texture coordinates in stream 1.
class TwoStreamTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        // Stream 0 has a 12-byte position and a 4-byte colour, so its stride is 16; stream 1 has
        // an 8-byte coordinate pair.
        const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                              {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                              {1, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                              D3DDECL_END()};
        ASSERT_EQ(D3D_OK, device->CreateVertexDeclaration(elements, &declaration));
        // Eight vertices per stream: 8 × 16 bytes of positions and 8 × 8 bytes of coordinates.
        ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(8 * 16, 0, 0, D3DPOOL_MANAGED, &positions, nullptr));
        ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(8 * 8, 0, 0, D3DPOOL_MANAGED, &coordinates, nullptr));
        // Six 16-bit indices make 12 bytes and two triangles over vertices 0 to 3.
        ASSERT_EQ(D3D_OK,
                  device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr));
        WORD* index = nullptr;
        ASSERT_EQ(D3D_OK, indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0));
        const WORD list[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(index, list, sizeof list);
        indices->Unlock();
        // Streams stay unbound here, so each test can check draws with streams missing.
        device->SetVertexDeclaration(declaration);
        device->SetIndices(indices);
    }
    void TearDown() override {
        // Unbinding everything before releasing drops the device's own references, so the base
        // TearDown can expect a count of 0.
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetStreamSource(1, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetVertexDeclaration(nullptr);
        declaration->Release();
        positions->Release();
        coordinates->Release();
        indices->Release();
        NullDeviceTest::TearDown();
    }

    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DVertexBuffer9* positions = nullptr;
    IDirect3DVertexBuffer9* coordinates = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
};

TEST_F(TwoStreamTest, Draws_ReadBothStreamsAndCheckEachOne) {
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    EXPECT_EQ(2u, caps.MaxStreams);
    ASSERT_EQ(D3D_OK, device->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2))
        << "no streams bound";
    ASSERT_EQ(D3D_OK, device->SetStreamSource(0, positions, 0, 16));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2))
        << "stream 1 missing";
    ASSERT_EQ(D3D_OK, device->SetStreamSource(1, coordinates, 0, 8));
    // Base vertex 4 plus highest index 3 reaches vertex 7, the last of the 8 in both streams.
    EXPECT_EQ(D3D_OK, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2));
    // A strip of 6 triangles needs 8 vertices, exactly what both streams hold.
    EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 6));
    // Stream 1 starting 4 vertices in leaves only 4 coordinates: stream 0 still has 8.
    ASSERT_EQ(D3D_OK, device->SetStreamSource(1, coordinates, 32, 8));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2))
        << "index 3 + base 1 is past stream 1";
    // A strip of 3 triangles needs 5 vertices, one more than the 4 left in stream 1; a strip of 2
    // needs 4 and fits exactly.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 3))
        << "5 vertices from stream 1";
    EXPECT_EQ(D3D_OK, device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    const Vertex2D quad[4] = {};
    // The bound declaration also reads stream 1, so a user-memory draw is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 16))
        << "user memory feeds stream 0 only";
    ASSERT_EQ(D3D_OK, device->EndScene());

    // Only the three accepted draws are recorded; refused draws leave nothing.
    ASSERT_EQ(3u, driver->draws.size());
    EXPECT_EQ(16u, driver->draws[0].strides[0]);
    EXPECT_EQ(8u, driver->draws[0].strides[1]);
    EXPECT_EQ(positions, driver->draws[0].state.streams[0].buffer);
    EXPECT_EQ(coordinates, driver->draws[0].state.streams[1].buffer);
}

TEST_F(TwoStreamTest, ArgumentChecks_StopAtTwoStreams) {
    // Index 2 is one past MaxStreams, so both binding and declaring a third stream are refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->SetStreamSource(2, positions, 0, 16));
    const D3DVERTEXELEMENT9 third[] = {{2, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       D3DDECL_END()};
    IDirect3DVertexDeclaration9* refused = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, device->CreateVertexDeclaration(third, &refused));
    // A refused declaration leaves the out pointer null.
    EXPECT_EQ(nullptr, refused);
}

TEST_F(ProgramTest, RenderStates_HaveThePlatformDefaultsAndUnknownOnesAreKept) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Case defaults[] = {
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_POINTSCALEENABLE, FALSE},
        {D3DRS_POINTSCALE_A, std::bit_cast<DWORD>(1.0f)},
        {D3DRS_POINTSCALE_B, std::bit_cast<DWORD>(0.0f)},
        {D3DRS_POINTSCALE_C, std::bit_cast<DWORD>(0.0f)},
        {D3DRS_POINTSIZE_MAX, std::bit_cast<DWORD>(64.0f)},
    };
    for (const Case& c : defaults) {
        // A sentinel that none of the listed defaults equals, so a Get that writes nothing fails
        // the comparison.
        DWORD value = 0xDEADBEEF;
        EXPECT_EQ(D3D_OK, device->GetRenderState(c.state, &value));
        EXPECT_EQ(c.value, value) << "state " << c.state;
    }
    const auto unknown = static_cast<D3DRENDERSTATETYPE>(200);
    // A state type the device does not name is stored and read back as given.
    ASSERT_EQ(D3D_OK, device->SetRenderState(unknown, 1234));
    DWORD value = 0;
    device->GetRenderState(unknown, &value);
    EXPECT_EQ(1234u, value);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    // The cap is at least 256 even though the default POINTSIZE_MAX is 64.
    EXPECT_GE(caps.MaxPointSize, 256.0f);
}

// The automatic depth surface is replaced by a reset: a caller must have released it.
TEST_F(ProgramTest, Reset_IsRefusedWhileTheAutomaticDepthSurfaceIsHeld) {
    IDirect3DSurface9* depth = nullptr;
    // Getting the surface adds a reference, which the test now holds.
    ASSERT_EQ(D3D_OK, device->GetDepthStencilSurface(&depth));
    D3DPRESENT_PARAMETERS p = WindowedParameters(32, 16);
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Reset(&p));
    D3DSURFACE_DESC desc{};
    depth->GetDesc(&desc);
    EXPECT_EQ(64u, desc.Width) << "the held surface is untouched";
    depth->Release();
    // Once that reference is released, the reset goes through and makes a new 32-wide surface.
    EXPECT_EQ(D3D_OK, device->Reset(&p));
    ASSERT_EQ(D3D_OK, device->GetDepthStencilSurface(&depth));
    depth->GetDesc(&desc);
    EXPECT_EQ(32u, desc.Width);
    depth->Release();
}

TEST_F(ProgramTest, UploadStep_SeesTexturesAndBuffersOnceFilledAndForgetsReleasedOnes) {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr));
    ASSERT_EQ(D3D_OK, device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    D3DLOCKED_RECT locked{};
    // Locking and unlocking a managed texture or buffer queues it on the driver's pending list, so
    // both appear there.
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    texture->UnlockRect(0);
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, buffer->Lock(0, 0, &data, 0));
    buffer->Unlock();
    EXPECT_EQ(2u, driver->pending.size());
    buffer->Release();
    EXPECT_EQ(1u, driver->pending.size()) << "a released buffer waits no more";
    // With 1 as its argument, the upload step still empties the list and returns 0.
    EXPECT_EQ(0u, device->UploadPendingResources(1));
    EXPECT_TRUE(driver->pending.empty());
    texture->Release();
}

}  // namespace
