// Layer-internal: turns the meshes read from a .x file into one ID3DXMesh (used by the mesh loader,
// which merges every mesh of a file, and by the hierarchy loader, which makes one per container).
#include "platform/d3dx9/XFileGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

namespace d3dx9::xfile {

namespace {

// Adjacency's entry for an edge that no other face shares; the headers give it as 0xFFFFFFFF.
constexpr DWORD kNone = 0xFFFFFFFF;

}  // namespace

// Row-major product: r.m[i][j] is the sum over k of a.m[i][k] * b.m[k][j]. With D3DX row vectors,
// a point multiplied by the result goes through a first, then b.
D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

namespace {

// Exact float comparison, so a matrix that is only near the identity (a 1.000001 read from the
// file) still counts as moved and takes the transform path.
bool IsIdentity(const D3DXMATRIX& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

// The point is taken as the row vector [x y z 1] times m, so row 4 (_41.._43) adds the
// translation. The fourth column is ignored, so there is no perspective divide.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
            v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

// Normals go through the inverse transpose of the upper 3x3, then are normalised again.
D3DXVECTOR3 TransformNormal(const D3DXVECTOR3& n, const D3DXMATRIX& m) {
    // c_ij is the cofactor of element ij of the upper 3x3; the translation row plays no part in a
    // normal.
    const float c11 = m._22 * m._33 - m._23 * m._32, c12 = m._23 * m._31 - m._21 * m._33,
                c13 = m._21 * m._32 - m._22 * m._31;
    const float c21 = m._13 * m._32 - m._12 * m._33, c22 = m._11 * m._33 - m._13 * m._31,
                c23 = m._12 * m._31 - m._11 * m._32;
    const float c31 = m._12 * m._23 - m._13 * m._22, c32 = m._13 * m._21 - m._11 * m._23,
                c33 = m._11 * m._22 - m._12 * m._21;
    // Determinant expanded along the first row with the cofactors just computed.
    const float det = m._11 * c11 + m._12 * c12 + m._13 * c13;
    // Row vector times the cofactor matrix equals times the inverse transpose up to 1 / det.
    D3DXVECTOR3 r(n.x * c11 + n.y * c21 + n.z * c31, n.x * c12 + n.y * c22 + n.z * c32,
                  n.x * c13 + n.y * c23 + n.z * c33);
    // The product carries a factor of det. Normalising removes its size but not its sign, so for a
    // mirroring matrix (det < 0) the result is negated back to the normal's true direction.
    if (det < 0) r = {-r.x, -r.y, -r.z};
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // A zero-length result is returned as it is instead of dividing by zero.
    return length > 0 ? D3DXVECTOR3(r.x / length, r.y / length, r.z / length) : r;
}

bool SameVector(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

// Every file position is first appended as a vertex, so vertex firstVertex + i is position i.
// Copies made for extra normals come after them. For example, a 4-position mesh added to an empty
// Geometry fills vertices 0..3, pointOf 0..3 and sets points to 4, so the next mesh's positions
// are numbered from 4.
void AddMesh(const Mesh& mesh, const D3DXMATRIX& world, Geometry* g) {
    const DWORD firstVertex = static_cast<DWORD>(g->vertices.size());
    const DWORD firstPoint = g->points;
    const DWORD firstMaterial = static_cast<DWORD>(g->materials.size());
    // Skipping the transforms when world is the identity keeps positions and normals bit for bit
    // as the file wrote them.
    const bool moved = !IsIdentity(world);
    const bool hasNormals = !mesh.normalFaces.empty();
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        Vertex v;
        v.position = moved ? TransformPoint(mesh.positions[i], world) : mesh.positions[i];
        // texCoords is either empty or holds one entry per position, so index i is in range here.
        if (!mesh.texCoords.empty()) v.uv = mesh.texCoords[i];
        g->vertices.push_back(v);
        g->pointOf.push_back(firstPoint + static_cast<DWORD>(i));
    }
    g->points += static_cast<DWORD>(mesh.positions.size());
    // The flags only ever turn on. Once any mesh has normals or UVs, every vertex gets that slot;
    // vertices of meshes without them keep the zeroes of Vertex{}.
    g->normals = g->normals || hasNormals;
    g->texCoords = g->texCoords || !mesh.texCoords.empty();

    // A file vertex keeps its index with the first normal a face gives it; each other normal it
    // meets makes a copy at the end.
    std::vector<bool> given(mesh.positions.size(), false);
    // (position, normal bits) -> copy; a map keeps many normals at one position from going quadratic.
    std::map<std::tuple<DWORD, std::uint32_t, std::uint32_t, std::uint32_t>, DWORD> copies;
    // Example: position 2 first met with normal A becomes vertex firstVertex + 2 holding A. Met
    // with B, it gets a copy at the end, keyed (2, bits of B). A second B returns that copy, and A
    // again returns firstVertex + 2.
    auto vertexFor = [&](DWORD position, const D3DXVECTOR3& normal) {
        const DWORD own = firstVertex + position;
        if (!hasNormals) return own;
        if (!given[position]) {
            given[position] = true;
            g->vertices[own].normal = normal;
            return own;
        }
        // The vertex's own normal is checked before the map, so the common case of a shared smooth
        // normal costs no lookup.
        if (SameVector(g->vertices[own].normal, normal)) return own;
        const auto key =
            std::make_tuple(position, std::bit_cast<std::uint32_t>(normal.x),
                            std::bit_cast<std::uint32_t>(normal.y), std::bit_cast<std::uint32_t>(normal.z));
        const auto found = copies.find(key);
        if (found != copies.end()) return found->second;
        // The copy takes the already transformed position and the UV; only the normal differs.
        Vertex copy = g->vertices[own];
        copy.normal = normal;
        const DWORD index = static_cast<DWORD>(g->vertices.size());
        g->vertices.push_back(copy);
        // The copy maps to the same file position, so Adjacency still joins faces across the
        // split.
        g->pointOf.push_back(firstPoint + position);
        copies.emplace(key, index);
        return index;
    };
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const auto& face = mesh.faces[f];
        std::vector<DWORD> corners(face.size());
        for (std::size_t c = 0; c < face.size(); ++c) {
            D3DXVECTOR3 normal{};
            if (hasNormals) {
                // The reader makes normalFaces match faces polygon for polygon, so [f][c] exists,
                // and each index is below normals.size().
                normal = mesh.normals[mesh.normalFaces[f][c]];
                if (moved) normal = TransformNormal(normal, world);
            }
            corners[c] = vertexFor(face[c], normal);
        }
        // Material numbers are shifted past the materials of earlier meshes. For example, if the
        // first mesh had 2 materials, the second mesh's material 1 becomes attribute 3. A mesh
        // without a material list uses attribute 0.
        const DWORD attribute = mesh.faceMaterials.empty() ? 0 : firstMaterial + mesh.faceMaterials[f];
        // Fan split: polygon (a, b, c, d) gives (a, b, c) and (a, c, d). A polygon of n corners
        // gives n - 2 triangles, each carrying the polygon's attribute.
        for (std::size_t c = 1; c + 1 < corners.size(); ++c) {
            g->indices.insert(g->indices.end(), {corners[0], corners[c], corners[c + 1]});
            g->attributes.push_back(attribute);
        }
    }
    // Appended only after the faces are numbered, so firstMaterial, taken on entry, is the offset
    // those faces used.
    g->materials.insert(g->materials.end(), mesh.materials.begin(), mesh.materials.end());
}

namespace {

// Stable sort of the faces by attribute.
void SortFaces(Geometry* g) {
    // order[i] becomes the old number of the face that goes to slot i. Being stable, the sort
    // keeps file order among faces that share a material.
    const std::size_t faces = g->attributes.size();
    std::vector<std::size_t> order(faces);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [g](std::size_t a, std::size_t b) { return g->attributes[a] < g->attributes[b]; });
    std::vector<DWORD> indices(faces * 3), attributes(faces);
    for (std::size_t i = 0; i < faces; ++i) {
        // Copies the three indices of face order[i] into slot i of the new index list.
        std::copy_n(g->indices.begin() + static_cast<long>(order[i] * 3), 3,
                    indices.begin() + static_cast<long>(i * 3));
        attributes[i] = g->attributes[order[i]];
    }
    g->indices = std::move(indices);
    g->attributes = std::move(attributes);
}

}  // namespace

// The face across each edge, comparing file positions so that split vertices still join.
std::vector<DWORD> Adjacency(const Geometry& g) {
    // Works on the faces as they are now, so after MakeMesh it sees the sorted order.
    const std::size_t faces = g.attributes.size();
    // Maps each edge, keyed by its two file points as an unordered pair, to every face that uses
    // it.
    std::map<std::pair<DWORD, DWORD>, std::vector<DWORD>> edges;
    auto key = [&](std::size_t face, int corner) {
        const DWORD a = g.pointOf[g.indices[face * 3 + static_cast<std::size_t>(corner)]];
        const DWORD b = g.pointOf[g.indices[face * 3 + static_cast<std::size_t>((corner + 1) % 3)]];
        // min/max makes the edge (5, 7) and the edge (7, 5) the same key, so two faces that run
        // along an edge in opposite directions find each other.
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    for (std::size_t f = 0; f < faces; ++f)
        for (int c = 0; c < 3; ++c) edges[key(f, c)].push_back(static_cast<DWORD>(f));
    std::vector<DWORD> adjacency(faces * 3, kNone);
    for (std::size_t f = 0; f < faces; ++f) {
        for (int c = 0; c < 3; ++c) {
            const auto k = key(f, c);
            // An edge whose two ends are the same file point has no neighbour and keeps kNone.
            if (k.first == k.second) continue;
            // The first other face listed wins. For example, with edges[(5, 7)] = {0, 1}, face 0's
            // entry becomes 1 and face 1's becomes 0. An edge shared by three or more faces still
            // gets only one neighbour per face.
            for (DWORD other : edges[k]) {
                if (other != f) {
                    adjacency[f * 3 + static_cast<std::size_t>(c)] = other;
                    break;
                }
            }
        }
    }
    return adjacency;
}

// One buffer holds N D3DXMATERIAL records followed by the texture names packed end to end, and
// pTextureFilename points into that same buffer. For example, two materials where only the second
// has "a.bmp" take 2 * sizeof(D3DXMATERIAL) + 6 bytes.
ID3DXBuffer* MaterialBuffer(const std::vector<Material>& materials) {
    std::size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const Material& m : materials)
        if (m.hasTexture) size += m.textureFilename.size() + 1;
    // Zero-filled, so each name's terminating zero byte is already in place when only its
    // characters are copied.
    auto* buffer = new ID3DXBuffer(std::vector<BYTE>(size, 0));
    auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
    char* names = reinterpret_cast<char*>(records + materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const Material& m = materials[i];
        D3DMATERIAL9& d = records[i].MatD3D;
        d.Diffuse = m.faceColor;
        // The file's Material has no ambient colour, so Ambient is set to zero.
        d.Ambient = {0, 0, 0, 0};
        d.Specular = m.specular;
        d.Emissive = m.emissive;
        d.Power = m.power;
        records[i].pTextureFilename = nullptr;
        if (!m.hasTexture) continue;
        std::memcpy(names, m.textureFilename.data(), m.textureFilename.size());
        records[i].pTextureFilename = names;
        names += m.textureFilename.size() + 1;
    }
    return buffer;
}

namespace {

// Writes each vertex in FVF order: the 12-byte position, then the 12-byte normal if any mesh had
// normals, then the 8-byte UV if any had them. The stride is taken from the mesh itself.
HRESULT Fill(ID3DXMesh* mesh, const Geometry& g) {
    BYTE* bytes = nullptr;
    HRESULT result = mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&bytes));
    if (FAILED(result)) return result;
    const DWORD stride = mesh->GetNumBytesPerVertex();
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        BYTE* at = bytes + i * stride;
        std::memcpy(at, &g.vertices[i].position, 12);
        at += 12;
        if (g.normals) {
            std::memcpy(at, &g.vertices[i].normal, 12);
            at += 12;
        }
        if (g.texCoords) std::memcpy(at, &g.vertices[i].uv, 8);
    }
    mesh->UnlockVertexBuffer();
    void* indices = nullptr;
    result = mesh->LockIndexBuffer(0, &indices);
    if (FAILED(result)) return result;
    for (std::size_t i = 0; i < g.indices.size(); ++i) {
        // The index width follows the mesh's options. MakeMesh turns on 32-bit indices above 65535
        // vertices, so the 16-bit cast only ever meets indices below 65535.
        if ((mesh->GetOptions() & D3DXMESH_32BIT) != 0)
            static_cast<DWORD*>(indices)[i] = g.indices[i];
        else
            static_cast<WORD*>(indices)[i] = static_cast<WORD>(g.indices[i]);
    }
    mesh->UnlockIndexBuffer();
    // Attributes are stored only after SortFaces, so they line up with the index order written
    // above.
    mesh->Attributes() = g.attributes;
    return D3D_OK;
}

}  // namespace

HRESULT MakeMesh(Geometry* g, DWORD options, IDirect3DDevice9* device, ID3DXMesh** out) {
    *out = nullptr;
    // A Geometry without faces or without vertices yields no mesh; *out has already been set to
    // null.
    if (g->attributes.empty() || g->vertices.empty()) return D3DXERR_LOADEDMESHASNODATA;
    // Sorting comes before anything is created, so the index buffer, the attribute table and any
    // later Adjacency call all see one order.
    SortFaces(g);
    const DWORD fvf = D3DFVF_XYZ | (g->normals ? D3DFVF_NORMAL : 0) | (g->texCoords ? D3DFVF_TEX1 : 0);
    // More than 65535 vertices forces 32-bit indices, whatever the caller asked for.
    if (g->vertices.size() > 0xFFFF) options |= D3DXMESH_32BIT;
    // Caps the buffer sizes: 32 bytes is the largest vertex (12 + 12 + 8) and 12 bytes is a face's
    // three 32-bit indices, so neither byte count can pass 0x7FFFFFFF.
    if (g->vertices.size() > 0x7FFFFFFF / 32 || g->attributes.size() > 0x7FFFFFFF / 12) return E_OUTOFMEMORY;
    ID3DXMesh* made = nullptr;
    HRESULT result =
        ID3DXMesh::Create(static_cast<DWORD>(g->attributes.size()), static_cast<DWORD>(g->vertices.size()),
                          options, DeclarationFromFvf(fvf), device, &made);
    if (SUCCEEDED(result)) result = Fill(made, *g);
    // On a failed Create or Fill, the half-made mesh is released and *out stays null.
    if (FAILED(result)) {
        if (made != nullptr) made->Release();
        return result;
    }
    *out = made;
    return D3D_OK;
}

}  // namespace d3dx9::xfile
