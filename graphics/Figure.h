// A figure: a skinned, animated model read from .x data. Its skeleton is a flat vector of frames
// that point at each other by index, shared through one pointer between a figure and its clones;
// each clone has its own combined matrices and animation state. Figures are drawn either with a
// skinning effect (after LoadFromFile: indexed-blended meshes, a palette of up to 26 bones) or on
// the processor (UpdateSkinnedMesh, fixed pipeline).
//
// A figure and its clones are used by one thread at a time (loading, then the game thread): the
// clones share the frames' local transforms, so posing and drawing two clones must not overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/FileLoader.h"
#include "graphics/AnimationManager.h"
#include "graphics/Direct3D.h"
#include "graphics/FigureMesh.h"
#include "graphics/Frame.h"
#include "graphics/FrameIndex.h"
#include "platform/d3dx9/D3DXFrame.h"

namespace dxlib {

class CFigure : public ICallbackResetDirect3D {
public:
    // The most matrices one bone combination uses.
    static constexpr std::uint32_t kPaletteSize = 26;
    // LoadFromFile's results.
    static constexpr int kConversionFailed = 1;
    static constexpr int kDeclarationFailed = 2;
    static constexpr int kSemanticsFailed = 3;
    static constexpr int kEffectNotRead = 4;
    static constexpr int kEffectNotCompiled = 5;

    // Empty, registered for reset callbacks.
    CFigure();
    ~CFigure() override;
    CFigure& operator=(const CFigure&) = delete;

    // Effects of the mesh records are told; meshes and textures are managed and need nothing.
    void OnLostDevice() override;
    void OnResetDevice() override;
    // Processor skinning of record `mesh` into its draw mesh, then the fixed pipeline.
    virtual void DrawContainerSoftware(const D3DXMATRIX& world, std::uint32_t mesh);
    // The effect path: the palette per bone combination (skinned) or one matrix (rigid).
    virtual void DrawContainer(const D3DXMATRIX& world, std::uint32_t mesh);
    // "mViewProj", "lhtDir" on the record's effect; texture stage 1 emptied.
    virtual void SetShaderConstants(std::uint32_t mesh);
    // One bone combination with technique "Skin": pass 0 textured, pass 1 not.
    virtual void DrawSkinned(std::uint32_t mesh, std::uint32_t material, std::uint32_t subset,
                             const D3DXMATRIX* palette);
    // Every material of a rigid record with technique "NonSkin".
    virtual void DrawNonSkinned(std::uint32_t mesh, const D3DXMATRIX& matrix);
    // Converts every skinned record into an indexed-blended mesh and gives every record the
    // effect read through `loader` and compiled with `pool` (may be null). Rigid records keep their
    // mesh. Stops at the first record that fails: kConversionFailed, kDeclarationFailed,
    // kSemanticsFailed, kEffectNotRead, kEffectNotCompiled (the record is then left without an
    // effect, and is not drawn). 0 when every record is done.
    [[nodiscard]] virtual int LoadFromFile(const std::wstring& effectFile, ID3DXEffectPool* pool,
                                           common::IFileLoader* loader);
    // LoadFromFile without a pool.
    [[nodiscard]] virtual int Load(const std::wstring& effectFile, common::IFileLoader* loader);
    // Every record with the device's world transform, which is left as it was found.
    virtual void Draw();

    // Reads the named .x file through `loader`: 1 when it cannot be read (nothing changes), else
    // what CreateFromMemory returns; an empty or malformed file is named on standard error
    // (ReportModelError).
    [[nodiscard]] int LoadFromLoader(common::IFileLoader* loader, const std::wstring& name);
    // Builds the figure from .x data: 0, or 1 when the data is refused (the figure keeps a new,
    // empty frame vector and no animation). `loader` serves the textures (null: none are read).
    [[nodiscard]] int CreateFromMemory(const void* bytes, std::size_t count, common::IFileLoader* loader);
    // Replaces the animation with the ".xa" image's: 0, or 1 when the image is refused.
    [[nodiscard]] int LoadForFigure(const std::uint8_t* bytes, std::size_t size);
    // LoadForFigure with the ".xa" image `name` read through `loader`: 0, or 1 when it cannot be read
    // or is refused, after a line on standard error that names the file in the archives and why.
    [[nodiscard]] int LoadAnimationFromLoader(common::IFileLoader* loader, const std::wstring& name);

    // combined[frame] = transform × parent, through siblings (same parent) and children.
    void UpdateCombinedMatrices(const d3dx::FRAME* frame, const D3DXMATRIX* parent);
    // Rest transforms back into `frame` (null: frame 0) and every frame below or after it.
    void ResetPose(d3dx::FRAME* frame);
    void ResetPoseFromRoot() { ResetPose(nullptr); }
    // The rest pose, then this figure's animation as it stands (no time passes), then the combined
    // matrices from frame 0 under the identity: this clone's own pose, though clones share frames.
    // Nothing for a figure without frames.
    void PoseFromRoot();
    // PoseFromRoot as the animation will stand when the combined matrices are next read (Draw,
    // GetFrameMatrix, GetCombined): for the models of effects and weapons, which only drawing reads,
    // and whose animation may move on (AnimationManager::Advance) several times before a draw.
    void PoseLater() { poseDue = true; }
    // The first frame named `name` in a depth-first walk from `frame` (itself, its first child's
    // subtree, then its next sibling's), or null.
    d3dx::FRAME* FindFrame(d3dx::FRAME* frame, const std::string& name);
    static d3dx::FRAME* FindFrame(std::vector<d3dx::FRAME>& frames, d3dx::FRAME* frame,
                                  const std::string& name);
    // The frames from `frame` in that walk's order until `visit(frame)` answers true: that frame,
    // or null.
    template <class Visit>
    static d3dx::FRAME* WalkDepthFirst(std::vector<d3dx::FRAME>& frames, d3dx::FRAME* frame, Visit visit);
    // FindFrame from frame 0 through the name index, which is made at the first lookup after
    // loading (frame names never change once loaded). Null when there is no such frame.
    d3dx::FRAME* FindFrameFromRoot(std::string_view name);
    // The combined matrix of the frame named `name` (found from frame 0), or null.
    const D3DXMATRIX* GetFrameMatrix(std::string_view name);

    std::vector<d3dx::FRAME>& GetFrames() { return *frames; }
    const std::shared_ptr<std::vector<d3dx::FRAME>>& GetSharedFrames() const { return frames; }
    std::vector<FigureMesh>& GetMeshes() { return meshes; }
    std::vector<D3DXMATRIX>& GetCombined() {
        PoseIfDue();
        return combined;
    }
    AnimationManager& GetAnimation() { return animation; }

    // The palette every figure fills for each bone combination it draws.
    static D3DXMATRIX bonePalette[kPaletteSize];

protected:
    // A clone: shares the frames, copies the mesh records (sharing their objects), the combined
    // matrices and the animation state. Registered for reset callbacks like any figure.
    CFigure(const CFigure& other);

    // D3DX loading into the frame vector and the mesh records: 0, or 2 when D3DX refuses the data.
    int LoadMeshHierarchy(const void* bytes, std::size_t count, common::IFileLoader* loader,
                          std::shared_ptr<d3dx::AnimationController>* controller);
    void CopyFrames(std::uint32_t index, const D3DXFRAME* frame);
    // False when a bone or carrying frame is missing: the walk stops there.
    bool CollectMeshes(const D3DXFRAME* frame);
    void LoadTextures(common::IFileLoader* loader);
    void PoseIfDue() {
        if (poseDue) PoseFromRoot();
    }

    std::shared_ptr<std::vector<d3dx::FRAME>> frames;
    // The names of `frames`, shared with the clones that share them; null until the first lookup.
    std::shared_ptr<const FrameIndex> frameIndex;
    std::vector<FigureMesh> meshes;
    std::vector<D3DXMATRIX> combined;
    AnimationManager animation;
    bool poseDue = false;  // PoseLater's pose is still to be made
};

template <class Visit>
d3dx::FRAME* CFigure::WalkDepthFirst(std::vector<d3dx::FRAME>& all, d3dx::FRAME* frame, Visit visit) {
    if (frame == nullptr) return nullptr;
    // Depth first: the frame, its first child's subtree, then its next sibling's.
    std::vector<d3dx::FRAME*> pending{frame};
    while (!pending.empty()) {
        d3dx::FRAME* f = pending.back();
        pending.pop_back();
        if (visit(static_cast<const d3dx::FRAME&>(*f))) return f;
        if (f->sibling != d3dx::FRAME::kNone) pending.push_back(&all[f->sibling]);
        if (f->firstChild != d3dx::FRAME::kNone) pending.push_back(&all[f->firstChild]);
    }
    return nullptr;
}

}  // namespace dxlib
