// Gives the standard data objects of a parsed .x file their meaning (see XFile.h).
#include <cmath>
#include <map>

#include "platform/d3dx9/XFile.h"
#include "platform/d3dx9/XFileTree.h"

namespace d3dx9::xfile {
namespace {

// Thrown by Cursor and by ReadMaterialList, and caught only in Read, which turns it into a
// ReadError with the same line.
struct FormatError {
    int line;
    std::string message;
};

constexpr D3DXMATRIX kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

// Reads an object's data values in order, checking each against what remains.
class Cursor {
public:
    // Holds a position in node.values that only moves forward. Every failure throws, which
    // abandons the whole file.
    explicit Cursor(const Node& node) : node(node) {}

    [[noreturn]] void Fail(const std::string& message) const {
        // The line of the value that failed, or the object's own line once the data has run out.
        const int line = at < node.values.size() ? node.values[at].line : node.line;
        throw FormatError{line, node.type + ": " + message};
    }
    // Makes sure `count` more values of `each` values apiece are there before anything is sized.
    void Need(std::uint64_t count, std::uint64_t each) const {
        // at never passes size, so the subtraction cannot wrap. With counts taken from a DWORD and
        // small multipliers, the 64-bit product cannot overflow. For example, a count of 1000000
        // vertices at 3 values each, with 10 values left, fails here before anything is resized.
        if (count * each > node.values.size() - at) Fail("counts more data than the object holds");
    }
    const Value& Take() {
        if (at >= node.values.size()) Fail("data ends early");
        return node.values[at++];
    }
    double Number() {
        const Value& value = Take();
        // string is an index into node.strings for a string value and -1 for a number.
        if (value.string >= 0) Fail("expected a number");
        return value.number;
    }
    float Float() {
        // Narrowing can turn a finite double such as 1e39 into infinity, which is refused here.
        const float value = static_cast<float>(Number());
        if (!std::isfinite(value)) Fail("number out of range");
        return value;
    }
    std::uint32_t Dword(std::uint32_t limit = 0xFFFFFFFF) {
        const double value = Number();
        // The negated range test also refuses NaN, and the floor test refuses fractions such as
        // 2.5.
        if (!(value >= 0 && value <= limit) || value != std::floor(value))
            Fail("expected a whole number in range");
        return static_cast<std::uint32_t>(value);
    }
    // An index below `count`.
    std::uint32_t Index(std::size_t count) {
        const std::uint32_t value = Dword();
        if (value >= count) Fail("index out of range");
        return value;
    }
    std::string String() {
        const Value& value = Take();
        if (value.string < 0) Fail("expected a string");
        return node.strings[static_cast<std::size_t>(value.string)];
    }
    D3DXVECTOR3 Vector() {
        const float x = Float(), y = Float(), z = Float();
        return {x, y, z};
    }
    D3DXMATRIX Matrix() {
        D3DXMATRIX m;
        // Row by row: i / 4 is the row and i % 4 the column.
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = Float();
        return m;
    }
    D3DCOLORVALUE Rgb() {
        const float r = Float(), g = Float(), b = Float();
        return {r, g, b, 1.0f};
    }

private:
    const Node& node;
    std::size_t at = 0;
};

// Polygons: a count, then that many faces of a count and that many indices each.
std::vector<std::vector<std::uint32_t>> Faces(Cursor& data, std::size_t indexLimit) {
    // Reserves 4 values per face (its corner count plus at least three indices) before sizing, so
    // a huge face count is refused without allocating. For example, "2; 3;0,1,2;, 4;0,1,2,3;"
    // yields {0,1,2} and {0,1,2,3}.
    const std::uint32_t count = data.Dword();
    data.Need(count, 4);
    std::vector<std::vector<std::uint32_t>> faces(count);
    for (auto& face : faces) {
        const std::uint32_t corners = data.Dword();
        if (corners < 3) data.Fail("a face needs three corners");
        data.Need(corners, 1);
        face.resize(corners);
        for (auto& index : face) index = data.Index(indexLimit);
    }
    return faces;
}

// Top-level Material objects are indexed by name so that references inside a MeshMaterialList can
// be read from them. The map stores pointers into roots, so roots must outlive the Reader.
class Reader {
public:
    explicit Reader(const std::vector<Node>& roots) {
        for (const Node& node : roots)
            if (node.type == "Material" && !node.name.empty()) namedMaterials.emplace(node.name, &node);
    }

    // Top-level objects of other types are ignored here, including Materials, which are read only
    // through references.
    void Read(const std::vector<Node>& roots, Data* out) {
        for (const Node& node : roots) {
            if (node.type == "Frame") {
                out->frames.push_back(ReadFrame(node));
            } else if (node.type == "Mesh") {
                Frame wrapper;
                wrapper.transform = kIdentity;
                wrapper.meshes.push_back(ReadMesh(node));
                out->frames.push_back(std::move(wrapper));
            } else if (node.type == "AnimationSet") {
                out->animationSets.push_back(ReadAnimationSet(node));
            } else if (node.type == "AnimTicksPerSecond") {
                Cursor data(node);
                // A later AnimTicksPerSecond replaces an earlier one.
                out->ticksPerSecond = data.Dword();
            }
        }
    }

private:
    // If several FrameTransformMatrix children are given, the last one wins. The recursion over
    // child frames is bounded by the parser's nesting limit.
    Frame ReadFrame(const Node& node) {
        Frame frame;
        frame.name = node.name;
        frame.transform = kIdentity;
        for (const Node& child : node.children) {
            if (child.type == "FrameTransformMatrix") {
                Cursor data(child);
                frame.transform = data.Matrix();
            } else if (child.type == "Mesh") {
                frame.meshes.push_back(ReadMesh(child));
            } else if (child.type == "Frame") {
                frame.children.push_back(ReadFrame(child));
            }
        }
        return frame;
    }

    Mesh ReadMesh(const Node& node) {
        Mesh mesh;
        mesh.name = node.name;
        Cursor data(node);
        // Positions are read before faces because each face index is checked against the vertex
        // count.
        const std::uint32_t vertices = data.Dword();
        data.Need(vertices, 3);
        mesh.positions.resize(vertices);
        for (auto& position : mesh.positions) position = data.Vector();
        mesh.faces = Faces(data, vertices);
        for (const Node& child : node.children) {
            if (child.type == "MeshNormals") {
                ReadNormals(child, &mesh);
            } else if (child.type == "MeshTextureCoords") {
                Cursor coords(child);
                const std::uint32_t count = coords.Dword();
                // The coordinate count must equal the position count, which is what lets AddMesh
                // index texCoords by position.
                if (count != vertices) coords.Fail("needs one coordinate pair per vertex");
                coords.Need(count, 2);
                mesh.texCoords.resize(count);
                for (auto& uv : mesh.texCoords) {
                    const float u = coords.Float(), v = coords.Float();
                    uv = {u, v};
                }
            } else if (child.type == "MeshMaterialList") {
                ReadMaterialList(child, &mesh);
            } else if (child.type == "XSkinMeshHeader") {
                Cursor header(child);
                SkinMeshHeader skin;
                // Each of the three counts is limited to 0xFFFF.
                skin.maxSkinWeightsPerVertex = header.Dword(0xFFFF);
                skin.maxSkinWeightsPerFace = header.Dword(0xFFFF);
                skin.bones = header.Dword(0xFFFF);
                mesh.skinHeader = skin;
            } else if (child.type == "SkinWeights") {
                Cursor weights(child);
                SkinWeights skin;
                // Data layout: the bone's name, a count, that many vertex indices, that many
                // weights, then a 16-value offset matrix. Need(count, 2) covers one index and one
                // weight per entry.
                skin.transformNodeName = weights.String();
                const std::uint32_t count = weights.Dword();
                weights.Need(count, 2);
                skin.vertexIndices.resize(count);
                for (auto& index : skin.vertexIndices) index = weights.Index(vertices);
                skin.weights.resize(count);
                for (auto& weight : skin.weights) weight = weights.Float();
                skin.matrixOffset = weights.Matrix();
                mesh.skinWeights.push_back(std::move(skin));
            }
        }
        return mesh;
    }

    // Normal indices are checked against the normal count, and the polygons must match the mesh's
    // faces one for one in number and size; AddMesh relies on both.
    static void ReadNormals(const Node& node, Mesh* mesh) {
        Cursor data(node);
        const std::uint32_t count = data.Dword();
        data.Need(count, 3);
        mesh->normals.resize(count);
        for (auto& normal : mesh->normals) normal = data.Vector();
        mesh->normalFaces = Faces(data, count);
        if (mesh->normalFaces.size() != mesh->faces.size()) data.Fail("needs one face per mesh face");
        for (std::size_t i = 0; i < mesh->faces.size(); ++i)
            if (mesh->normalFaces[i].size() != mesh->faces[i].size())
                data.Fail("face sizes differ from the mesh's");
    }

    // Data layout: the material count, the face-index count, then that many per-face material
    // numbers. Material objects or references follow as children. For example, with 3 faces and
    // the list "1; 2;", every face gets material 2.
    void ReadMaterialList(const Node& node, Mesh* mesh) {
        Cursor data(node);
        const std::uint32_t materials = data.Dword();
        const std::uint32_t indices = data.Dword();
        if (indices > mesh->faces.size()) data.Fail("more face indices than faces");
        data.Need(indices, 1);
        // Filled for every face before the listed entries are read, so faces past a short list
        // already have slots.
        mesh->faceMaterials.assign(mesh->faces.size(), 0);
        for (std::uint32_t i = 0; i < indices; ++i) mesh->faceMaterials[i] = data.Index(materials);
        // Faces beyond the list take its last entry.
        for (std::size_t i = indices; i < mesh->faces.size() && indices > 0; ++i)
            mesh->faceMaterials[i] = mesh->faceMaterials[indices - 1];
        // Zero materials are accepted only for a mesh without faces.
        if (materials == 0 && !mesh->faces.empty()) data.Fail("faces need a material");
        for (const Node& child : node.children) {
            // Children beyond the counted number of materials are ignored.
            if (mesh->materials.size() == materials) break;
            if (child.reference) {
                const auto found = namedMaterials.find(child.name);
                if (found == namedMaterials.end())
                    throw FormatError{child.line, "unknown material " + child.name};
                // A referenced material is read again from its top-level object for each mesh that
                // uses it.
                mesh->materials.push_back(ReadMaterial(*found->second));
            } else if (child.type == "Material") {
                mesh->materials.push_back(ReadMaterial(child));
            }
        }
        if (mesh->materials.size() != materials) data.Fail("fewer materials than it counts");
    }

    // Data layout: RGBA face colour, power, RGB specular, RGB emissive. Only the first texture
    // child counts, under either spelling of its type.
    static Material ReadMaterial(const Node& node) {
        Material material;
        material.name = node.name;
        Cursor data(node);
        const float r = data.Float(), g = data.Float(), b = data.Float(), a = data.Float();
        material.faceColor = {r, g, b, a};
        material.power = data.Float();
        material.specular = data.Rgb();
        material.emissive = data.Rgb();
        for (const Node& child : node.children) {
            if (child.type != "TextureFilename" && child.type != "TextureFileName") continue;
            Cursor name(child);
            material.textureFilename = name.String();
            material.hasTexture = true;
            break;
        }
        return material;
    }

    // Within an Animation, the first reference names the driven frame and later references are
    // ignored. Keys are kept in file order, and children of other types are skipped.
    static AnimationSet ReadAnimationSet(const Node& node) {
        AnimationSet set;
        set.name = node.name;
        for (const Node& child : node.children) {
            if (child.type != "Animation") continue;
            Animation animation;
            animation.name = child.name;
            for (const Node& part : child.children) {
                if (part.reference && animation.frameName.empty()) {
                    animation.frameName = part.name;
                } else if (part.type == "AnimationKey") {
                    animation.keys.push_back(ReadKey(part));
                }
            }
            set.animations.push_back(std::move(animation));
        }
        return set;
    }

    static AnimationKey ReadKey(const Node& node) {
        Cursor data(node);
        AnimationKey key;
        key.keyType = data.Dword();
        std::uint32_t size = 0;
        switch (key.keyType) {
            case 0:
                size = 4;
                break;
            case 1:
            case 2:
                size = 3;
                break;
            case 4:
                size = 16;
                break;
            default:
                data.Fail("unknown key type");
        }
        const std::uint32_t count = data.Dword();
        // Each key takes its time, its value count and its values. For example, two position keys
        // need 2 * (2 + 3) = 10 values.
        data.Need(count, 2 + size);
        key.times.resize(count);
        key.values.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            key.times[i] = data.Dword();
            // The count written in the file must equal the size its key type demands.
            if (data.Dword() != size) data.Fail("key has the wrong number of values for its type");
            key.values[i].resize(size);
            for (float& value : key.values[i]) value = data.Float();
        }
        return key;
    }

    std::map<std::string, const Node*> namedMaterials;
};

}  // namespace

bool Read(const std::uint8_t* bytes, std::size_t size, Data* out, ReadError* error) {
    *out = Data{};
    *error = {};
    try {
        std::vector<Node> roots;
        if (ParseTree(bytes, size, &roots, error)) Reader(roots).Read(roots, out);
    } catch (const FormatError& e) {
        *error = {e.line, e.message};
    } catch (const std::bad_alloc&) {
        *error = {0, "out of memory"};
    }
    // Set on success as well, so a good read clears any error an earlier read on this thread left
    // behind.
    LastError() = *error;
    return error->reason.empty();
}

ReadError& LastError() {
    // One per thread, so reads on different threads do not overwrite each other's error.
    thread_local ReadError last;
    return last;
}

}  // namespace d3dx9::xfile
