// Figures on the null device: the flat frame vector from a .x hierarchy, mesh records, frame search,
// posing through the animation keys (the file's rotation convention pinned to a frame matrix),
// clones, and the loading mends.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ErrorBox.h"
#include "graphics/Math.h"
#include "graphics/tests/FigureTestSupport.h"

namespace {

class FigureTest : public GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        AddFigureFiles(files);
    }
    void TearDown() override {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        device->SetTexture(0, nullptr);
        device->SetVertexDeclaration(nullptr);
    }
    // Loads a fixture through the shared loader, which serves the texture and effect files. A
    // failed load is reported but still returns the figure.
    std::unique_ptr<TestFigure> Load(const std::string& fixture) {
        auto figure = std::make_unique<TestFigure>();
        const auto bytes = FigureFixture(fixture);
        EXPECT_EQ(0, figure->CreateFromMemory(bytes.data(), bytes.size(), &files));
        return figure;
    }
    static void ExpectMatrix(const D3DXMATRIX& expected, const D3DXMATRIX& actual) {
        // Element i is row i / 4, column i % 4. The index is streamed so a failure names the
        // element.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected.m[i / 4][i % 4], actual.m[i / 4][i % 4], 1e-6f) << i;
    }

    MapFileLoader files;
};

TEST_F(FigureTest, BentBar_GivesFramesInFileOrderLinkedByIndexAndOneRecordPerMesh) {
    auto figure = Load("bent_bar.x");
    const auto& frames = figure->GetFrames();
    // The four frames come in depth-first file order: Bar, Bone0, Bone1, Tip. Each frame's links
    // are indices into this vector, and kNone marks an absent link.
    ASSERT_EQ(4u, frames.size());
    const struct {
        const char* name;
        std::uint32_t parent, sibling, firstChild, meshIndex, boneIndex;
    } expected[] = {
        {"Bar", d3dx::FRAME::kNone, d3dx::FRAME::kNone, 1, d3dx::FRAME::kNone, d3dx::FRAME::kNone},
        {"Bone0", 0, d3dx::FRAME::kNone, 2, 0, 0},
        {"Bone1", 1, d3dx::FRAME::kNone, 3, 0, 1},
        {"Tip", 2, d3dx::FRAME::kNone, d3dx::FRAME::kNone, 1, 0},
    };
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].name, frames[i].name);
        EXPECT_EQ(i, frames[i].index);
        EXPECT_EQ(expected[i].parent, frames[i].parent);
        EXPECT_EQ(expected[i].sibling, frames[i].sibling);
        EXPECT_EQ(expected[i].firstChild, frames[i].firstChild);
        EXPECT_EQ(expected[i].meshIndex, frames[i].meshIndex);
        EXPECT_EQ(expected[i].boneIndex, frames[i].boneIndex);
    }
    // Bone1 rests 2 units up in y within Bone0. Later tests reach Tip's rest height of 4 by adding
    // this to Tip's own 2.
    EXPECT_EQ(2.0f, frames[2].restTransform._42);

    auto& meshes = figure->GetMeshes();
    ASSERT_EQ(2u, meshes.size());
    EXPECT_EQ("BarMesh", meshes[0].name);
    EXPECT_TRUE(meshes[0].IsSkinned());
    // The skinned bar's bones are frames 1 and 2. The rigid TipMesh still lists its single
    // carrying frame, 3.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2}), meshes[0].boneFrames);
    // Adjacency holds three entries per face, one per edge.
    EXPECT_EQ(meshes[0].drawMesh->GetNumFaces() * 3, meshes[0].adjacency.size());
    EXPECT_NE(meshes[0].drawMesh.get(), meshes[0].sourceMesh.get()) << "the source is a managed copy";
    EXPECT_NE(0u, meshes[0].drawMesh->GetFVF() & D3DFVF_NORMAL) << "normals made for a file without any";
    ASSERT_EQ(1u, meshes[0].materials.size());
    EXPECT_EQ(0.8f, meshes[0].materials[0].material.Ambient.r) << "ambient set to the diffuse colour";
    EXPECT_EQ("TipMesh", meshes[1].name);
    EXPECT_FALSE(meshes[1].IsSkinned());
    EXPECT_EQ(std::vector<std::uint32_t>{3}, meshes[1].boneFrames);
    EXPECT_EQ("rgb3x2.png", meshes[1].materials[0].textureName);
    EXPECT_TRUE(meshes[1].materials[0].texture) << "read through the loader";
    // There is one combined matrix per frame, indexed by the frame's index.
    EXPECT_EQ(4u, figure->GetCombined().size());
    EXPECT_NE(nullptr, figure->GetBoneOffsetMatrix("Bone1"));
    // The offset matrix's -2 in y is the negation of Bone1's rest translation of 2 shown above.
    EXPECT_EQ(-2.0f, figure->GetBoneOffsetMatrix("Bone1")->_42);
}

TEST_F(FigureTest, Poses_ThroughTheFilesKeysGiveTheExpectedFrameAndCombinedMatrices) {
    auto figure = Load("bent_bar.x");
    dxlib::AnimationManager& animation = figure->GetAnimation();
    ASSERT_TRUE(animation.GetController());
    ASSERT_EQ(2u, animation.GetController()->GetNumAnimationSets());
    EXPECT_STREQ("Bent", animation.GetController()->GetAnimationSet(1)->GetName());
    EXPECT_EQ(60u, animation.GetClips()[0].length) << "4800 ticks at 4800 per second: one second";

    // Set 1, "Bent", at time 0. This rewrites the frames' transforms from the keys but not the
    // combined matrices.
    animation.SetAnimation(1, 0, 0);
    // The file's key (w, x, y, z) = (cos 45°, 0, 0, sin 45°) gives the frame matrix of a quarter
    // turn about z by -90° in the row-vector convention: x goes to -y.
    auto& frames = figure->GetFrames();
    ExpectMatrix(D3DXMATRIX(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1), frames[2].transform);
    // Bone0's matrix key: a translation by (0.5, 0, 0).
    ExpectMatrix(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1), frames[1].transform);

    // Combined matrices change only here. Until this call, GetFrameMatrix would answer from the
    // earlier composition.
    figure->UpdateCombinedMatrices(&frames[0], nullptr);
    // Tip: (0, 2, 0) turned to (2, 0, 0), plus Bone1's (0, 2, 0) and Bone0's (0.5, 0, 0).
    const D3DXMATRIX* tip = figure->GetFrameMatrix("Tip");
    ASSERT_NE(nullptr, tip);
    ExpectMatrix(D3DXMATRIX(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 2.5f, 2, 0, 1), *tip);
    // An unknown name gives null rather than a matrix.
    EXPECT_EQ(nullptr, figure->GetFrameMatrix("Nowhere"));

    // Back to the file's rest pose.
    figure->ResetPoseFromRoot();
    figure->UpdateCombinedMatrices(&frames[0], nullptr);
    ExpectMatrix(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1), *figure->GetFrameMatrix("Tip"));
}

TEST_F(FigureTest, Clones_ShareTheFramesAndCopyRecordsCombinedMatricesAndAnimation) {
    auto figure = Load("bent_bar.x");
    // Set 1 at time 5, posed and composed, so the clone starts from a non-rest state.
    figure->GetAnimation().SetAnimation(1, 5, 0);
    figure->UpdateCombinedMatrices(&figure->GetFrames()[0], nullptr);
    std::unique_ptr<dxlib::ISkinMesh> clone(figure->Clone());
    // Frame storage is shared by pointer, and so is each record's draw mesh. The animation
    // controller is a separate object, and the combined matrices are a copy.
    EXPECT_EQ(figure->GetSharedFrames().get(), clone->GetSharedFrames().get());
    EXPECT_EQ(2u, clone->GetMeshes().size());
    EXPECT_EQ(figure->GetMeshes()[0].drawMesh.get(), clone->GetMeshes()[0].drawMesh.get());
    EXPECT_EQ(figure->GetCombined()[3]._41, clone->GetCombined()[3]._41);
    EXPECT_EQ(5u, clone->GetAnimation().GetTime());
    EXPECT_NE(figure->GetAnimation().GetController(), clone->GetAnimation().GetController());
    // A clone's own combined matrices: posing it leaves the figure's as they were.
    clone->ResetPoseFromRoot();
    clone->UpdateCombinedMatrices(&clone->GetFrames()[0], nullptr);
    // The clone's rest pose puts Tip at x = 0, while the figure's own copy keeps the bent pose's
    // 2.5: the two combined arrays are separate.
    EXPECT_EQ(0.0f, clone->GetCombined()[3]._41);
    EXPECT_NEAR(2.5f, figure->GetCombined()[3]._41, 1e-6f);
}

// A clone whose animation moves on unposed is posed from its own animation when it is next drawn or
// read, though another clone posed the shared frames in between: the same bits as posing at once.
TEST_F(FigureTest, PoseLater_PosesTheClonesOwnAnimationWhenNextDrawnOrRead) {
    auto figure = Load("bent_bar.x");
    figure->GetAnimation().SetAnimation(1, 0, 8);  // a cross-fade: each frame a new pose
    // All three clones pose the same shared frames, so each pose overwrites the last.
    std::unique_ptr<dxlib::ISkinMesh> later(figure->Clone()), now(figure->Clone()), other(figure->Clone());
    auto& frames = figure->GetFrames();
    // Bitwise comparison: deferred posing must give exactly the bits of immediate posing, not
    // merely close values.
    const auto same = [](const D3DXMATRIX& a, const D3DXMATRIX& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    const auto step = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // `later` only advances and marks itself for posing, while `now` poses and composes at
            // once. Both advance by 1 per step, so their animations stay in step.
            later->GetAnimation().Advance(1);
            later->PoseLater();
            now->ResetPoseFromRoot();
            now->GetAnimation().Update(1);
            now->UpdateCombinedMatrices(&frames[0], nullptr);
        }
    };
    step(3);
    // The pose `now` wrote after three steps.
    const D3DXMATRIX posed = frames[2].transform;
    // `other` is still at time 0, so this overwrites the shared frames with a different pose.
    other->PoseFromRoot();
    ASSERT_FALSE(same(posed, frames[2].transform)) << "the other clone holds another pose";
    // Drawing poses `later` from its own animation first, undoing `other`'s overwrite.
    later->Draw();
    EXPECT_TRUE(same(posed, frames[2].transform)) << "the draw posed the shared frames";
    for (std::size_t f = 0; f < frames.size(); ++f)
        EXPECT_TRUE(same(now->GetCombined()[f], later->GetCombined()[f])) << f;

    step(2);
    other->PoseFromRoot();
    // After two more steps, reading Tip's matrix also poses `later` first. `other`, still at time
    // 0, gives a different Tip.
    EXPECT_TRUE(same(*now->GetFrameMatrix("Tip"), *later->GetFrameMatrix("Tip")));
    EXPECT_FALSE(same(*other->GetFrameMatrix("Tip"), *later->GetFrameMatrix("Tip")));
}

TEST_F(FigureTest, FindFrame_WalksDepthFirstChildrenBeforeSiblings) {
    // Frame 0 with children X (child Y named "dup") and a sibling of X named "dup".
    const std::string text = "xof 0302txt 0032\nFrame R { Frame X { Frame dup { } } Frame dup { } }\n";
    TestFigure figure;
    ASSERT_EQ(0, figure.CreateFromMemory(text.data(), text.size(), nullptr));
    auto& frames = figure.GetFrames();
    // The frames in order are R = 0, X = 1, X's child "dup" = 2, and X's sibling "dup" = 3.
    ASSERT_EQ(4u, frames.size());
    // From R, the walk enters X's children before X's sibling, so the deeper "dup" (index 2) is
    // found first.
    EXPECT_EQ(&frames[2], figure.FindFrame(&frames[0], "dup"));
    // The start frame itself is tested first.
    EXPECT_EQ(&frames[3], figure.FindFrame(&frames[3], "dup"));
    // A walk from frame 2 never climbs to its parent X.
    EXPECT_EQ(nullptr, figure.FindFrame(&frames[2], "X"));
    // One frame without a mesh: no records, a combined matrix equal to its transform.
    const std::string single =
        "xof 0302txt 0032\nFrame S { FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,7,0,0,1;; } }\n";
    // Loading again into the same figure replaces the previous hierarchy, records and animation.
    ASSERT_EQ(0, figure.CreateFromMemory(single.data(), single.size(), nullptr));
    EXPECT_TRUE(figure.GetMeshes().empty());
    figure.UpdateCombinedMatrices(&figure.GetFrames()[0], nullptr);
    // With no parent, the combined matrix is the frame's own transform, so its translation of 7
    // survives.
    EXPECT_EQ(7.0f, figure.GetFrameMatrix("S")->_41);
    // A file without animation sets gives no controller.
    EXPECT_FALSE(figure.GetAnimation().GetController());
}

TEST_F(FigureTest, LookupsByName_AnswerTheWalkFromFrameZeroInClonesAndAfterAnotherModelLoads) {
    // Names repeated at several depths, among top-level siblings and unnamed; then a model that puts
    // the same names elsewhere and lacks some, loaded into the same figure after lookups were made.
    const std::string models[] = {
        "xof 0302txt 0032\n"
        "Frame R { Frame X { Frame dup { Frame Y { } } Frame { } } Frame dup { Frame X { } } }\n"
        "Frame top { Frame dup { } Frame { } }\n",
        "xof 0302txt 0032\nFrame X { Frame R { } Frame dup { } }\n",
    };
    const char* names[] = {"R", "X", "dup", "Y", "top", "", "nowhere"};
    // FindFrameFromRoot and GetFrameMatrix must agree with a plain FindFrame walk from frame 0 for
    // every name. This includes the empty name and one that matches nothing.
    auto expectTheWalk = [&names](dxlib::CFigure& figure) {
        auto& frames = figure.GetFrames();
        for (const char* name : names) {
            d3dx::FRAME* walked = figure.FindFrame(&frames[0], name);
            EXPECT_EQ(walked, figure.FindFrameFromRoot(name)) << name;
            EXPECT_EQ(walked != nullptr ? &figure.GetCombined()[walked->index] : nullptr,
                      figure.GetFrameMatrix(name))
                << name;
        }
    };
    TestFigure figure;
    std::vector<std::unique_ptr<dxlib::ISkinMesh>> clones;
    for (const std::string& text : models) {
        ASSERT_EQ(0, figure.CreateFromMemory(text.data(), text.size(), nullptr));
        expectTheWalk(figure);
        clones.emplace_back(figure.Clone());
        // Every clone made so far is checked again after each load, so the older clones must still
        // answer from the frames they were cloned with.
        for (auto& clone : clones) expectTheWalk(*clone);
    }
    // The first clone still holds the first model, where "top" is reached from frame 0 only
    // through sibling links. The figure, now holding the second model, has no "top".
    EXPECT_NE(nullptr, clones[0]->GetFrameMatrix("top"));
    EXPECT_EQ(nullptr, figure.GetFrameMatrix("top"));
}

TEST_F(FigureTest, TopLevelSiblings_EachGetTheirOwnTransformAsCombinedMatrix) {
    TestFigure figure;
    const std::string text = "xof 0302txt 0032\nFrame S { }\n";
    ASSERT_EQ(0, figure.CreateFromMemory(text.data(), text.size(), nullptr));
    auto& frames = figure.GetFrames();
    // Grow the figure to two top-level frames by hand, keeping the combined array the same length
    // and linking frame 1 as frame 0's sibling.
    frames.resize(2);
    figure.GetCombined().resize(2);
    frames[0].sibling = 1;
    frames[1].index = 1;
    // Frame 0 is rotated, so a sibling wrongly composed with it would not equal its own scaling.
    dxlib::MatrixRotationZ(&frames[0].transform, 0.5f);
    dxlib::MatrixScaling(&frames[1].transform, 2, 3, 4);
    figure.UpdateCombinedMatrices(&frames[0], nullptr);
    ExpectMatrix(frames[0].transform, figure.GetCombined()[0]);
    ExpectMatrix(frames[1].transform, figure.GetCombined()[1]);
}

TEST_F(FigureTest, Loading_FailuresAndMissingBones) {
    TestFigure figure;
    // A name the loader cannot serve gives 1.
    EXPECT_EQ(1, figure.LoadFromLoader(&files, L"missing.x"));
    const std::string broken = "xof 0302txt 0032\nFrame A {";
    // A truncated text file also gives 1 and leaves no animation controller.
    EXPECT_EQ(1, figure.CreateFromMemory(broken.data(), broken.size(), nullptr));
    EXPECT_FALSE(figure.GetAnimation().GetController());

    // The first mesh is kept; the second names a bone that is not in the hierarchy, so it and the
    // third (later in the walk) are left out. No material list: one grey material.
    const std::string text =
        "xof 0302txt 0032\nFrame A {\n"
        " Mesh First { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n"
        " Frame B { Mesh Second { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;\n"
        "  SkinWeights { \"Nowhere\"; 1; 0; 1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }\n"
        " Frame C { Mesh Third { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }\n}\n";
    ASSERT_EQ(0, figure.CreateFromMemory(text.data(), text.size(), nullptr));
    ASSERT_EQ(1u, figure.GetMeshes().size());
    EXPECT_EQ("First", figure.GetMeshes()[0].name);
    ASSERT_EQ(1u, figure.GetMeshes()[0].materials.size());
    const D3DCOLORVALUE grey = figure.GetMeshes()[0].materials[0].material.Diffuse;
    EXPECT_EQ(0.5f, grey.r);
    EXPECT_EQ(0.5f, grey.b);
    // Dropping the meshes keeps all three frames A, B and C.
    EXPECT_EQ(3u, figure.GetFrames().size());
}

TEST_F(FigureTest, LoadFromFile_ConvertsSkinnedRecordsAndGivesEveryRecordTheEffect) {
    auto figure = Load("bent_bar.x");
    ID3DXMesh* rigidMesh = figure->GetMeshes()[1].drawMesh.get();
    // Loading the effect converts skinned records in place, so their draw mesh is replaced. A
    // rigid record keeps its mesh, as checked below.
    ASSERT_EQ(0, figure->Load(L"figure.fx", &files));
    const dxlib::FigureMesh& bar = figure->GetMeshes()[0];
    // The bar's two bones fit in a palette of 2, with up to two weights per vertex and a single
    // bone combination.
    EXPECT_EQ(2u, bar.paletteSize);
    EXPECT_EQ(2u, bar.maxVertexInfluences);
    EXPECT_EQ(1u, bar.boneCombinationCount);
    EXPECT_TRUE(bar.effect);
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3D_OK, bar.drawMesh->GetDeclaration(declaration));
    bool indices = false;
    // The declaration ends at the element whose Stream is 0xFF. The last blend-indices element
    // found decides the result.
    for (const D3DVERTEXELEMENT9* e = declaration; e->Stream != 0xFF; ++e)
        if (e->Usage == D3DDECLUSAGE_BLENDINDICES) indices = e->Type == D3DDECLTYPE_D3DCOLOR;
    EXPECT_TRUE(indices) << "blend indices re-typed as a colour";
    // The rigid record keeps its mesh and gets the effect ("NonSkin" draws it).
    EXPECT_EQ(rigidMesh, figure->GetMeshes()[1].drawMesh.get());
    EXPECT_TRUE(figure->GetMeshes()[1].effect);

    auto many = Load("many_bones.x");
    ASSERT_EQ(0, many->Load(L"figure.fx", &files));
    // Here the palette is 26 entries while the record needs at least two bone combinations.
    EXPECT_EQ(26u, many->GetMeshes()[0].paletteSize);
    EXPECT_GE(many->GetMeshes()[0].boneCombinationCount, 2u);
}

TEST_F(FigureTest, LoadFromFile_ReportsAnEffectThatCannotBeReadOrCompiled) {
    auto figure = Load("bent_bar.x");
    // A file the loader does not have gives kEffectNotRead before any compiling.
    EXPECT_EQ(dxlib::CFigure::kEffectNotRead, figure->Load(L"absent.fx", &files));
    std::string shown;
    // The hook captures the compile error text instead of showing a box. It is cleared again below
    // so later tests are unaffected.
    dxlib::SetErrorBoxHook([&shown](const std::string& text, const std::string&) { shown = text; });
    // The word "technique" alone is not a valid effect.
    files.files[L"broken.fx"] = {'t', 'e', 'c', 'h', 'n', 'i', 'q', 'u', 'e'};
    EXPECT_EQ(dxlib::CFigure::kEffectNotCompiled, figure->Load(L"broken.fx", &files));
    dxlib::SetErrorBoxHook(nullptr);
    EXPECT_FALSE(shown.empty());
    // After the failed compile the bar record has no effect.
    EXPECT_FALSE(figure->GetMeshes()[0].effect);
    // Such a record is not drawn: its mesh is no longer the source's layout.
    figure->UpdateCombinedMatrices(&figure->GetFrames()[0], nullptr);
    // The driver's draw count before and after shows that the software path issues no draw for the
    // record without an effect.
    const std::size_t before = driver->draws.size();
    ASSERT_EQ(D3D_OK, device->BeginScene());
    figure->DrawContainerSoftware(D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 0);
    device->EndScene();
    EXPECT_EQ(before, driver->draws.size());
}

}  // namespace
