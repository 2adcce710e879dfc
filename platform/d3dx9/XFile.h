// Layer-internal: the contents of a text .x file, read into plain records. The mesh loader builds
// meshes from it; frames, skin weights and animation sets are kept for the hierarchy loader.
//
// The reader is the layer's own: text format only ("xof 0302txt 0032", also 0303 and 64-bit
// floats); binary and compressed files are refused. Template declarations are skipped, "//" and
// "#" start comments, data objects it does not know are skipped with everything inside them.
// Every count and index is checked against the data before use, nesting is bounded, and nothing
// is allocated beyond what the file's own bytes can fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DXMath.h"

namespace d3dx9::xfile {

// Objects may nest this deep (the root's children are at depth 1).
constexpr int kMaxDepth = 64;

struct Material {
    std::string name;  // empty for an unnamed material
    D3DCOLORVALUE faceColor{};
    float power = 0;
    D3DCOLORVALUE specular{};  // alpha 1
    D3DCOLORVALUE emissive{};  // alpha 1
    bool hasTexture = false;
    std::string textureFilename;  // bytes as written in the file (code page 932), no escapes
};

struct SkinWeights {
    std::string transformNodeName;
    std::vector<std::uint32_t> vertexIndices;  // each below the mesh's position count
    std::vector<float> weights;                // as many as vertexIndices
    D3DXMATRIX matrixOffset{};
};

struct SkinMeshHeader {
    std::uint32_t maxSkinWeightsPerVertex = 0;
    std::uint32_t maxSkinWeightsPerFace = 0;
    std::uint32_t bones = 0;
};

// One Mesh object. Faces are the file's polygons (3 or more indices each, each below
// positions.size()). normalFaces, when present, has one polygon of the same size per face, each
// index below normals.size(). texCoords is empty or one per position. faceMaterials is empty
// (no material list) or one per face, each below materials.size().
struct Mesh {
    std::string name;
    std::vector<D3DXVECTOR3> positions;
    std::vector<std::vector<std::uint32_t>> faces;
    std::vector<D3DXVECTOR3> normals;
    std::vector<std::vector<std::uint32_t>> normalFaces;
    std::vector<D3DXVECTOR2> texCoords;
    std::vector<Material> materials;
    std::vector<std::uint32_t> faceMaterials;
    std::optional<SkinMeshHeader> skinHeader;
    std::vector<SkinWeights> skinWeights;
};

struct Frame {
    std::string name;
    D3DXMATRIX transform{};  // identity unless the file gives one
    std::vector<Mesh> meshes;
    std::vector<Frame> children;
};

// One AnimationKey: keyType 0 rotation (4 values, w x y z), 1 scale (3), 2 position (3),
// 4 matrix (16, row by row). Every key has the type's number of values.
struct AnimationKey {
    std::uint32_t keyType = 0;
    std::vector<std::uint32_t> times;
    std::vector<std::vector<float>> values;
};

struct Animation {
    std::string name;
    std::string frameName;  // the frame the animation drives (a reference in the file)
    std::vector<AnimationKey> keys;
};

struct AnimationSet {
    std::string name;
    std::vector<Animation> animations;
};

struct Data {
    // Top-level frames in file order; a mesh outside any frame is wrapped in an unnamed frame
    // with the identity transform, in its place.
    std::vector<Frame> frames;
    std::vector<AnimationSet> animationSets;
    std::optional<std::uint32_t> ticksPerSecond;
};

// Where and why a file is no well-formed text .x file: the 1-based line (1 for the header) and
// the reason, which may quote the file's bytes as they are.
struct ReadError {
    int line = 0;
    std::string reason;
};

// Reads a whole .x file. False with `error` filled for a file that is not a well-formed text .x
// file; `out` is then unspecified. Either way the calling thread's last error (LastError) is set.
bool Read(const std::uint8_t* bytes, std::size_t size, Data* out, ReadError* error);

// The calling thread's last ReadError: what D3DXGetLastXFileError answers.
ReadError& LastError();

}  // namespace d3dx9::xfile
