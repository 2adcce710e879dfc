/*
 * Turns a line-based description of bones, materials, shapes and animation keys into a skinned
 * text .x file. Generate passes each line to ParseLine, which fills one Model, partly through a
 * Builder that appends the vertices and faces of each box, cylinder or sphere; the first failing
 * line ends the run with "line N: reason". The writers then emit the bone tree from bone 0 as
 * nested frames, with the whole mesh inside the root frame, followed by AnimTicksPerSecond and one
 * AnimationSet per anim line. Each key is written as a full matrix built from the bone's offset
 * and the key's rotation and move.
 */
#include "tools/xgen/XGen.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace xgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Every parsed number must lie within this bound. This keeps the fixed six-decimal output short
// and keeps every tick within int range.
constexpr double kMaxNumber = 1e6;

// A 3-vector of doubles, used for positions, normals, offsets and angles in degrees.
struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

// Row-major, row vectors on the left (translation in the last row), as the .x format stores it.
using Matrix = std::array<double, 16>;

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
// Row-major product a * b. With row vectors, a acts first; so Multiply(Rotation(r),
// Translation(t)) rotates and then moves.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) m[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return m;
}
// The translation goes into entries 12 to 14, the last row.
Matrix Translation(Vec t) {
    Matrix m = Identity();
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    return m;
}
// Left-handed rotations for row vectors, as D3DXMatrixRotationX/Y/Z make them.
Matrix Rotation(Vec degrees) {
    // Degrees are converted to radians.
    const double x = degrees.x * kPi / 180, y = degrees.y * kPi / 180, z = degrees.z * kPi / 180;
    const Matrix rx = {1, 0, 0, 0, 0, std::cos(x), std::sin(x), 0, 0, -std::sin(x), std::cos(x),
                       0, 0, 0, 0, 1};
    const Matrix ry = {std::cos(y), 0, -std::sin(y), 0, 0, 1, 0, 0,
                       std::sin(y), 0, std::cos(y),  0, 0, 0, 0, 1};
    const Matrix rz = {std::cos(z), std::sin(z), 0, 0, -std::sin(z), std::cos(z), 0, 0, 0, 0, 1, 0,
                       0,           0,           0, 1};
    // The X rotation acts first, then Y, then Z.
    return Multiply(Multiply(rx, ry), rz);
}

// Only bone 0 has parent -1, and a bone's parent always comes earlier in the list, because a
// parent must already exist when a bone line is read.
struct Bone {
    std::string name;
    int parent = -1;
    Vec offset;  // from the parent
    Vec world;   // rest place in model space
};

// Each vertex follows exactly one bone, with weight 1.
struct Vertex {
    Vec position, normal;
    double u = 0, v = 0;
    int bone = 0;
};

// The default is opaque light grey with no texture. An empty texture writes no TextureFilename
// block.
struct Material {
    std::array<double, 4> color = {0.8, 0.8, 0.8, 1.0};
    std::string texture;
};

// A key's rotation is in degrees; move is added to the bone's offset at that tick.
struct Key {
    int tick = 0;
    Vec rotation, move;
};

struct AnimationSet {
    std::string name;
    // Keyed by bone index, so each bone gets one Animation block, written in bone order rather
    // than the order of the key lines.
    std::map<int, std::vector<Key>> keys;  // by bone
};

struct Model {
    std::vector<Bone> bones;
    std::vector<Vertex> vertices;
    std::vector<std::array<int, 3>> faces;
    std::vector<int> faceMaterial;
    std::vector<Material> materials;
    std::vector<AnimationSet> sets;
    // The default of 4800 applies until a ticks line changes it.
    int ticks = 4800;
};

// Appends shape geometry to the model it refers to; the model must outlive the Builder.
class Builder {
public:
    explicit Builder(Model& model) : model(model) {}

    // A linear search by name. An unknown name throws, and Generate reports it as that line's
    // error.
    int BoneIndex(const std::string& name) const {
        for (std::size_t i = 0; i < model.bones.size(); ++i)
            if (model.bones[i].name == name) return static_cast<int>(i);
        throw std::runtime_error("no bone " + name);
    }

    // Each face takes the most recent material, and a default material is created if there is none
    // yet. So a material line affects only the shapes after it.
    int Material() {
        if (model.materials.empty()) model.materials.emplace_back();
        return static_cast<int>(model.materials.size()) - 1;
    }

    // Adds a triangle a, b, c, turned so that it winds clockwise seen from the side `outward` points to.
    void Face(int a, int b, int c, Vec outward) {
        const Vec pa = model.vertices[static_cast<std::size_t>(a)].position;
        const Vec e1 = model.vertices[static_cast<std::size_t>(b)].position - pa;
        const Vec e2 = model.vertices[static_cast<std::size_t>(c)].position - pa;
        // n is the cross product of the edges a->b and a->c.
        const Vec n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        // When n points away from outward, b and c are swapped to reverse the winding. A zero dot
        // product, as for a degenerate triangle, keeps the given order.
        if (n.x * outward.x + n.y * outward.y + n.z * outward.z < 0) std::swap(b, c);
        model.faces.push_back({a, b, c});
        model.faceMaterial.push_back(Material());
    }

    // Appends one vertex and returns its index.
    int Add(Vec p, Vec n, double u, double v, int bone) {
        model.vertices.push_back({p, n, u, v, bone});
        return static_cast<int>(model.vertices.size()) - 1;
    }

    // Each of the six faces gets four vertices of its own, so normals and texture coordinates stay
    // flat per face: 24 vertices and 12 triangles in all.
    void Box(int bone, Vec size, Vec center) {
        const Vec h = size * 0.5;
        const std::array<Vec, 6> normals = {Vec{1, 0, 0},  Vec{-1, 0, 0}, Vec{0, 1, 0},
                                            Vec{0, -1, 0}, Vec{0, 0, 1},  Vec{0, 0, -1}};
        for (const Vec& n : normals) {
            // Two axes across the face.
            const Vec a = n.x != 0 ? Vec{0, 1, 0} : Vec{1, 0, 0};
            const Vec b = n.z != 0 ? Vec{0, 1, 0} : (n.x != 0 ? Vec{0, 0, 1} : Vec{0, 0, 1});
            const auto corner = [&](double s, double t) {
                // The face's centre lies half the size out along n; s and t, from -1 to 1, span
                // the face across a and b.
                return center + Vec{n.x * h.x, n.y * h.y, n.z * h.z} +
                       Vec{a.x * h.x, a.y * h.y, a.z * h.z} * s + Vec{b.x * h.x, b.y * h.y, b.z * h.z} * t;
            };
            const int v0 = Add(corner(-1, -1), n, 0, 1, bone), v1 = Add(corner(1, -1), n, 1, 1, bone);
            const int v2 = Add(corner(1, 1), n, 1, 0, bone), v3 = Add(corner(-1, 1), n, 0, 0, bone);
            Face(v0, v1, v2, n);
            Face(v0, v2, v3, n);
        }
    }

    // The side has segments + 1 columns, with the seam repeated so that u runs from 0 to 1; each
    // column has a bottom vertex and then a top one. Each cap adds a centre vertex and its own
    // ring of segments + 1. For 8 segments that is 18 + 2 * 10 = 38 vertices and 32 triangles.
    void Cylinder(int bone, double r, double height, int segments, Vec base) {
        const int first = static_cast<int>(model.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const double a = 2 * kPi * i / segments;
            const Vec n = {std::cos(a), 0, std::sin(a)};
            const double u = static_cast<double>(i) / segments;
            Add(base + n * r, n, u, 1, bone);
            Add(base + n * r + Vec{0, height, 0}, n, u, 0, bone);
        }
        for (int i = 0; i < segments; ++i) {
            // a and a + 1 are this column's bottom and top vertices, and a + 2 and a + 3 are the
            // next column's.
            const int a = first + 2 * i;
            // The outward direction is taken at the middle of the strip.
            const double angle = 2 * kPi * (i + 0.5) / segments;
            const Vec out = {std::cos(angle), 0, std::sin(angle)};
            Face(a, a + 2, a + 3, out);
            Face(a, a + 3, a + 1, out);
        }
        for (int cap = 0; cap < 2; ++cap) {
            const Vec n = {0, cap ? 1.0 : -1.0, 0};
            const Vec y = {0, cap ? height : 0.0, 0};
            const int center = Add(base + y, n, 0.5, 0.5, bone);
            // The cap's ring starts just after its centre vertex.
            const int ring = static_cast<int>(model.vertices.size());
            for (int i = 0; i <= segments; ++i) {
                const double a = 2 * kPi * i / segments;
                Add(base + y + Vec{std::cos(a), 0, std::sin(a)} * r, n, 0.5 + 0.5 * std::cos(a),
                    0.5 + 0.5 * std::sin(a), bone);
            }
            for (int i = 0; i < segments; ++i) Face(center, ring + i, ring + i + 1, n);
        }
    }

    // Builds a grid of rings + 1 rows, pole to pole, by segments + 1 columns, and splits each cell
    // into two triangles. The top row drops a, b, d because a and b sit at the pole, and the
    // bottom row drops a, d, c for the same reason. For 8 segments: 4 rings, 45 vertices and 48
    // triangles.
    void Sphere(int bone, double r, int segments, Vec center) {
        // For example, 3 segments would give 1 ring, so it is raised to 2.
        const int rings = std::max(2, segments / 2);
        const int first = static_cast<int>(model.vertices.size());
        for (int j = 0; j <= rings; ++j) {
            const double phi = kPi * j / rings;
            for (int i = 0; i <= segments; ++i) {
                const double theta = 2 * kPi * i / segments;
                const Vec n = {std::sin(phi) * std::cos(theta), std::cos(phi),
                               std::sin(phi) * std::sin(theta)};
                Add(center + n * r, n, static_cast<double>(i) / segments, static_cast<double>(j) / rings,
                    bone);
            }
        }
        const int row = segments + 1;
        for (int j = 0; j < rings; ++j) {
            for (int i = 0; i < segments; ++i) {
                const int a = first + j * row + i, b = a + 1, c = a + row, d = c + 1;
                const double phi = kPi * (j + 0.5) / rings, theta = 2 * kPi * (i + 0.5) / segments;
                const Vec out = {std::sin(phi) * std::cos(theta), std::cos(phi),
                                 std::sin(phi) * std::sin(theta)};
                if (j != 0) Face(a, b, d, out);
                if (j != rings - 1) Face(a, d, c, out);
            }
        }
    }

private:
    Model& model;
};

// The whole word must parse as a finite double. "1.5x" stops after 3 of its 4 characters and is
// refused; "inf" parses but is not finite; "1e7" exceeds kMaxNumber.
double Number(std::istringstream& in, const char* what) {
    std::string word;
    if (!(in >> word)) throw std::runtime_error(std::string("missing ") + what);
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(word, &used);
    } catch (const std::logic_error&) {
        used = 0;  // no number at all, or one past a double's range
    }
    if (used != word.size() || !std::isfinite(value)) throw std::runtime_error("not a number: " + word);
    // Keeps every coordinate printable in the file's fixed notation and every tick an int.
    if (std::abs(value) > kMaxNumber) throw std::runtime_error("out of range: " + word);
    return value;
}

// An optional trailing X Y Z: all three or none.
Vec OptionalVec(std::istringstream& in) {
    // Consumes the rest of the line. A blank rest gives the zero vector; otherwise three numbers
    // are required.
    std::string rest;
    std::getline(in, rest);
    std::istringstream words(rest);
    std::string probe;
    if (!(words >> probe)) return {};
    // Rereads from the start, since probe has already taken the first word.
    std::istringstream again(rest);
    return {Number(again, "x"), Number(again, "y"), Number(again, "z")};
}

// A name may hold ASCII letters, digits, '_' and '-' only, which lets "-" through as the root's
// parent marker.
std::string Name(std::istringstream& in, const char* what) {
    std::string word;
    if (!(in >> word)) throw std::runtime_error(std::string("missing ") + what);
    for (char c : word) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            throw std::runtime_error("a name holds letters, digits, '_' and '-': " + word);
    }
    return word;
}

int Segments(std::istringstream& in) {
    const double s = Number(in, "segments");
    // Segments must be a whole number from 3 to 64.
    if (s < 3 || s > 64 || s != std::floor(s)) throw std::runtime_error("segments must be 3..64");
    return static_cast<int>(s);
}

void ParseLine(const std::string& line, Model& model, Builder& builder, Material& current) {
    std::istringstream in(line);
    std::string op;
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (!(in >> op) || op[0] == '#') return;
    // The first bone must have parent "-", and every later bone must name an existing bone; a
    // repeated name is refused. Its rest place is its offset plus the parent's: a root at (0,1,0)
    // with a child offset (0,2,0) puts the child at (0,3,0).
    if (op == "bone") {
        Bone bone;
        bone.name = Name(in, "bone name");
        const std::string parent = Name(in, "parent");
        for (const auto& b : model.bones)
            if (b.name == bone.name) throw std::runtime_error("bone " + bone.name + " given twice");
        if (parent == "-") {
            if (!model.bones.empty()) throw std::runtime_error("only the first bone is the root");
        } else {
            if (model.bones.empty()) throw std::runtime_error("the first bone is the root; its parent is -");
            bone.parent = builder.BoneIndex(parent);
        }
        bone.offset = {Number(in, "x"), Number(in, "y"), Number(in, "z")};
        bone.world = bone.offset +
                     (bone.parent >= 0 ? model.bones[static_cast<std::size_t>(bone.parent)].world : Vec{});
        model.bones.push_back(bone);
    } else if (op == "material") {
        // Four colour numbers, then an optional texture word; resetting current first leaves the
        // texture empty when none is given.
        current = {};
        for (auto& c : current.color) c = Number(in, "colour");
        in >> current.texture;
        model.materials.push_back(current);
    } else if (op == "box" || op == "cylinder" || op == "sphere") {
        // The shape is placed at the bone's rest place plus an optional offset, in model space,
        // and all its vertices follow that bone.
        const int bone = builder.BoneIndex(Name(in, "bone"));
        const Vec at = model.bones[static_cast<std::size_t>(bone)].world;
        if (op == "box") {
            const Vec size = {Number(in, "width"), Number(in, "height"), Number(in, "depth")};
            builder.Box(bone, size, at + OptionalVec(in));
        } else if (op == "cylinder") {
            const double r = Number(in, "radius"), h = Number(in, "height");
            const int segments = Segments(in);
            builder.Cylinder(bone, r, h, segments, at + OptionalVec(in));
        } else {
            const double r = Number(in, "radius");
            const int segments = Segments(in);
            builder.Sphere(bone, r, segments, at + OptionalVec(in));
        }
    } else if (op == "ticks") {
        const double ticks = Number(in, "ticks");
        // Ticks per second must be a whole number of at least 1.
        if (ticks < 1 || ticks != std::floor(ticks)) throw std::runtime_error("ticks must be a whole number");
        model.ticks = static_cast<int>(ticks);
    } else if (op == "anim") {
        // Opens a set; the key lines that follow belong to the newest one.
        model.sets.push_back({Name(in, "animation name"), {}});
    } else if (op == "key") {
        if (model.sets.empty()) throw std::runtime_error("key before anim");
        const int bone = builder.BoneIndex(Name(in, "bone"));
        Key key;
        const double tick = Number(in, "tick");
        // A key's tick must be a whole number of 0 or more, and it must rise from the bone's
        // previous key in the same set.
        if (tick < 0 || tick != std::floor(tick)) throw std::runtime_error("tick must be a whole number");
        key.tick = static_cast<int>(tick);
        key.rotation = {Number(in, "rx"), Number(in, "ry"), Number(in, "rz")};
        key.move = OptionalVec(in);
        // The bone's key list is created on its first key in this set.
        auto& keys = model.sets.back().keys[bone];
        if (!keys.empty() && keys.back().tick >= key.tick)
            throw std::runtime_error("ticks of a bone must rise");
        keys.push_back(key);
    } else {
        throw std::runtime_error("unknown line: " + op);
    }
}

std::string Num(double v) {
    char text[32];
    // Fixed six decimals. Values closer to 0 than 5e-7 are written as 0.000000, so tiny results
    // such as cos 90° never print as -0.000000.
    std::snprintf(text, sizeof text, "%.6f", std::abs(v) < 5e-7 ? 0.0 : v);
    return text;
}

// The 16 entries are separated by commas, and the last one is closed with ";;".
std::string MatrixText(const Matrix& m) {
    std::string out;
    for (int i = 0; i < 16; ++i) out += Num(m[static_cast<std::size_t>(i)]) + (i < 15 ? "," : ";;");
    return out;
}

// At rest, a bone is only moved to its offset. At a key, it is rotated about its own origin and
// then moved to offset + move, and that matrix replaces the whole frame transform.
Matrix BoneTransform(const Bone& bone, const Key* key) {
    if (!key) return Translation(bone.offset);
    return Multiply(Rotation(key->rotation), Translation(bone.offset + key->move));
}

// Writes the single mesh: positions, faces, one normal per vertex with the face list repeated,
// texture coordinates, the material list, the skin header, and one SkinWeights block per bone.
void WriteMesh(const Model& model, std::ostringstream& x, const std::string& indent) {
    const auto& v = model.vertices;
    x << indent << "Mesh mesh {\n" << indent << " " << v.size() << ";\n";
    for (std::size_t i = 0; i < v.size(); ++i)
        x << indent << " " << Num(v[i].position.x) << ";" << Num(v[i].position.y) << ";"
          << Num(v[i].position.z) << ";" << (i + 1 < v.size() ? "," : ";") << "\n";
    const auto faceList = [&](const std::string& in) {
        x << in << model.faces.size() << ";\n";
        for (std::size_t i = 0; i < model.faces.size(); ++i)
            x << in << "3;" << model.faces[i][0] << "," << model.faces[i][1] << "," << model.faces[i][2]
              << ";" << (i + 1 < model.faces.size() ? "," : ";") << "\n";
    };
    faceList(indent + " ");
    x << indent << " MeshNormals {\n" << indent << "  " << v.size() << ";\n";
    for (std::size_t i = 0; i < v.size(); ++i)
        x << indent << "  " << Num(v[i].normal.x) << ";" << Num(v[i].normal.y) << ";" << Num(v[i].normal.z)
          << ";" << (i + 1 < v.size() ? "," : ";") << "\n";
    faceList(indent + "  ");
    x << indent << " }\n";
    x << indent << " MeshTextureCoords {\n" << indent << "  " << v.size() << ";\n";
    for (std::size_t i = 0; i < v.size(); ++i)
        x << indent << "  " << Num(v[i].u) << ";" << Num(v[i].v) << ";" << (i + 1 < v.size() ? "," : ";")
          << "\n";
    x << indent << " }\n";
    // The material count, then the face count, then one material index per face.
    x << indent << " MeshMaterialList {\n"
      << indent << "  " << model.materials.size() << ";\n"
      << indent << "  " << model.faces.size() << ";\n";
    for (std::size_t i = 0; i < model.faceMaterial.size(); ++i)
        x << indent << "  " << model.faceMaterial[i] << (i + 1 < model.faceMaterial.size() ? ",\n" : ";\n");
    for (const auto& m : model.materials) {
        x << indent << "  Material {\n"
          << indent << "   " << Num(m.color[0]) << ";" << Num(m.color[1]) << ";" << Num(m.color[2]) << ";"
          << Num(m.color[3]) << ";;\n"
          << indent << "   " << Num(20) << ";\n"
          << indent << "   " << Num(0.3) << ";" << Num(0.3) << ";" << Num(0.3) << ";;\n"
          << indent << "   " << Num(0) << ";" << Num(0) << ";" << Num(0) << ";;\n";
        if (!m.texture.empty())
            x << indent << "   TextureFilename {\n"
              << indent << "    \"" << m.texture << "\";\n"
              << indent << "   }\n";
        x << indent << "  }\n";
    }
    x << indent << " }\n";
    // At most 1 weight per vertex and 3 per face, followed by the bone count.
    x << indent << " XSkinMeshHeader {\n"
      << indent << "  1;\n"
      << indent << "  3;\n"
      << indent << "  " << model.bones.size() << ";\n"
      << indent << " }\n";
    for (std::size_t b = 0; b < model.bones.size(); ++b) {
        std::vector<std::size_t> influenced;
        // The vertices bound to bone b, each of which gets weight 1.
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].bone == static_cast<int>(b)) influenced.push_back(i);
        x << indent << " SkinWeights {\n"
          << indent << "  \"" << model.bones[b].name << "\";\n"
          << indent << "  " << influenced.size() << ";\n";
        for (std::size_t i = 0; i < influenced.size(); ++i)
            x << indent << "  " << influenced[i] << (i + 1 < influenced.size() ? ",\n" : ";\n");
        for (std::size_t i = 0; i < influenced.size(); ++i)
            x << indent << "  " << Num(1) << (i + 1 < influenced.size() ? ",\n" : ";\n");
        // A bone with no vertices still writes its empty index list and weight list.
        if (influenced.empty()) x << indent << "  ;\n" << indent << "  ;\n";
        // The offset matrix takes a model-space vertex into the bone's rest space.
        x << indent << "  " << MatrixText(Translation(model.bones[b].world * -1.0)) << "\n"
          << indent << " }\n";
    }
    x << indent << "}\n";
}

// Children are found by scanning every bone for parent == b, so siblings appear in index order.
// The mesh goes inside the root frame only, and only when there is at least one face.
void WriteFrame(const Model& model, std::size_t b, std::ostringstream& x, const std::string& indent) {
    x << indent << "Frame " << model.bones[b].name << " {\n"
      << indent << " FrameTransformMatrix {\n"
      << indent << "  " << MatrixText(BoneTransform(model.bones[b], nullptr)) << "\n"
      << indent << " }\n";
    if (b == 0 && !model.faces.empty()) WriteMesh(model, x, indent + " ");
    for (std::size_t c = 0; c < model.bones.size(); ++c)
        if (model.bones[c].parent == static_cast<int>(b)) WriteFrame(model, c, x, indent + " ");
    x << indent << "}\n";
}

}  // namespace

std::string Generate(const std::string& description, std::string& out) {
    Model model;
    Builder builder(model);
    Material current;
    std::istringstream lines(description);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        try {
            ParseLine(line, model, builder, current);
        } catch (const std::exception& e) {
            return "line " + std::to_string(number) + ": " + e.what();
        }
    }
    if (model.bones.empty()) return "no bone";

    std::ostringstream x;
    x << "xof 0303txt 0032\n\n";
    WriteFrame(model, 0, x, "");
    // Always written, with 4800 unless a ticks line changed it.
    x << "\nAnimTicksPerSecond {\n " << model.ticks << ";\n}\n";
    for (const auto& set : model.sets) {
        x << "\nAnimationSet " << set.name << " {\n";
        for (const auto& [bone, keys] : set.keys) {
            // Key type 4 marks matrix keys, one per key line.
            x << " Animation {\n  {" << model.bones[static_cast<std::size_t>(bone)].name << "}\n"
              << "  AnimationKey {\n   4;\n   " << keys.size() << ";\n";
            for (std::size_t i = 0; i < keys.size(); ++i)
                x << "   " << keys[i].tick << ";16;"
                  << MatrixText(BoneTransform(model.bones[static_cast<std::size_t>(bone)], &keys[i]))
                  << (i + 1 < keys.size() ? ",\n" : ";\n");
            x << "  }\n }\n";
        }
        x << "}\n";
    }
    out = x.str();
    // An empty return means the .x text is in out.
    return {};
}

}  // namespace xgen
