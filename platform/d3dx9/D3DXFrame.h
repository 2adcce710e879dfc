// Frame hierarchies from .x data: D3DXLoadMeshHierarchyFromXInMemory builds a tree of frames and
// mesh containers through the caller's ID3DXAllocateHierarchy, and hands out the animation sets
// as an ID3DXAnimationController. D3DXFrameDestroy frees the tree through the same allocator.
#pragma once

#include "platform/d3dx9/D3DXAnimation.h"
#include "platform/d3dx9/D3DXMesh.h"
#include "platform/d3dx9/D3DXSkinInfo.h"

enum D3DXMESHDATATYPE { D3DXMESHTYPE_MESH = 1, D3DXMESHTYPE_PMESH = 2, D3DXMESHTYPE_PATCHMESH = 3 };

// Only meshes are made here.
struct D3DXMESHDATA {
    D3DXMESHDATATYPE Type;
    LPD3DXMESH pMesh;
};

// Effect instances are not read from .x files: the loader always passes null.
struct D3DXEFFECTINSTANCE;
using LPD3DXEFFECTINSTANCE = D3DXEFFECTINSTANCE*;

struct D3DXMESHCONTAINER {
    LPSTR Name;
    D3DXMESHDATA MeshData;
    D3DXMATERIAL* pMaterials;
    LPD3DXEFFECTINSTANCE pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    LPD3DXSKININFO pSkinInfo;
    D3DXMESHCONTAINER* pNextMeshContainer;
};
using LPD3DXMESHCONTAINER = D3DXMESHCONTAINER*;

struct D3DXFRAME {
    LPSTR Name;
    D3DXMATRIX TransformationMatrix;
    LPD3DXMESHCONTAINER pMeshContainer;
    D3DXFRAME* pFrameSibling;
    D3DXFRAME* pFrameFirstChild;
};
using LPD3DXFRAME = D3DXFRAME*;

// The caller's allocator. The loader fills in the links between frames (pFrameSibling,
// pFrameFirstChild, pMeshContainer, pNextMeshContainer) and each frame's TransformationMatrix;
// everything else is the allocator's.
class ID3DXAllocateHierarchy {
public:
    virtual HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) = 0;
    // The loader keeps its own references to the mesh and the skin info, and the arrays it passes
    // live only for the call: an allocator that keeps them takes references or copies.
    virtual HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData,
                                        const D3DXMATERIAL* materials,
                                        const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                        const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                        LPD3DXMESHCONTAINER* newMeshContainer) = 0;
    virtual HRESULT DestroyFrame(LPD3DXFRAME frame) = 0;
    virtual HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};
using LPD3DXALLOCATEHIERARCHY = ID3DXAllocateHierarchy*;

// User data of .x objects the loader does not know; not supported: pass null.
class ID3DXLoadUserData;
using LPD3DXLOADUSERDATA = ID3DXLoadUserData*;

// Reads a text .x file (see D3DXMesh.h for what is read) into a frame tree:
// - CreateFrame once per frame, in file order (a frame before its children); several top-level
//   frames get a new unnamed identity root first, whose children they become; a mesh outside any
//   frame sits in an unnamed identity frame in its place;
// - CreateMeshContainer for each mesh right after its frame, in file order, with the mesh in its
//   own space (`meshOptions`, faces sorted by material), its materials (texture names as the
//   file's bytes) and their count (0 without a material list), 3 adjacency DWORDs per face, and
//   an ID3DXSkinInfo when the mesh has SkinWeights (bones in file order, weights moved onto the
//   split vertices); an allocator that gives back S_OK with no container skips the mesh; a second
//   mesh of the same frame hangs on pNextMeshContainer;
// - an animation controller when the file has animation sets (ticks per second from
//   AnimTicksPerSecond, 4800 when it gives none or 0), null otherwise.
// Results: D3D_OK; D3DXERR_INVALIDDATA for data that is not a well-formed text .x file (why:
// D3DXGetLastXFileError); D3DXERR_LOADEDMESHASNODATA for a file without frames or meshes;
// D3DERR_INVALIDCALL for bad arguments or user data; an allocator's failure code (the part of the
// tree made so far is destroyed through it).
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* memory, DWORD sizeOfMemory, DWORD meshOptions,
                                           IDirect3DDevice9* device, LPD3DXALLOCATEHIERARCHY allocate,
                                           LPD3DXLOADUSERDATA userDataLoader, LPD3DXFRAME* frameHierarchy,
                                           LPD3DXANIMATIONCONTROLLER* animationController);

// Destroys a frame, its mesh containers, its children and its siblings through `allocate`.
HRESULT D3DXFrameDestroy(LPD3DXFRAME frameRoot, LPD3DXALLOCATEHIERARCHY allocate);
