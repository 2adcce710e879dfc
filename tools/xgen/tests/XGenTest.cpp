/*
 * Checks Generate on one small three-bone figure and on a table of broken descriptions. One test
 * counts section headers and looks for two exact matrices; another parses the mesh's vertex, face
 * and normal lists and tests each face's winding against its first vertex's normal; the last
 * compares whole error messages.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>

#include "tools/xgen/XGen.h"

namespace {

// Three bones, two materials, one shape of each kind and two animation sets; with no ticks line,
// the default 4800 is expected.
constexpr const char* kFigure = R"(# a small figure
bone root - 0 0 0
bone body root 0 1 0
bone head body 0 0.8 0
material 0.2 0.4 0.8 1 body.png
box body 0.6 0.8 0.4 0 0.4 0
cylinder root 0.1 1 8 0.2 0 0
material 1 0.8 0.6 1
sphere head 0.25 8
anim stand
key body 0 0 0 0
key body 4800 0 90 0 0 0.5 0
anim bow
key head 0 30 0 0
)";

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Resuming one character past each match counts overlapping occurrences too.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using Vec = std::array<double, 3>;

// Reads "n;" and n lines of numbers separated by ';' or ',' from the mesh section.
std::vector<std::vector<double>> ReadList(std::istringstream& in) {
    std::string line;
    std::getline(in, line);
    // The first line is the count; stoi reads its leading digits and ignores the trailing ';'.
    const int n = std::stoi(line);
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < n && std::getline(in, line); ++i) {
        std::vector<double> row;
        std::string number;
        for (char c : line) {
            // Empty pieces between adjacent separators, as in ';;', add nothing, so a face line
            // '3;0,1,2;,' becomes [3, 0, 1, 2].
            if (c == ';' || c == ',') {
                if (!number.empty()) row.push_back(std::stod(number));
                number.clear();
            } else if (c != ' ') {
                number += c;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(XGen, Generate_WritesFramesSkinAndAnimationSets) {
    std::string x;
    ASSERT_EQ(xgen::Generate(kFigure, x), "");
    EXPECT_EQ(x.rfind("xof 0303txt 0032\n", 0), 0u);
    EXPECT_EQ(Count(x, "Frame "), 3);
    EXPECT_EQ(Count(x, "FrameTransformMatrix"), 3);
    EXPECT_EQ(Count(x, "Mesh mesh {"), 1);
    EXPECT_EQ(Count(x, "SkinWeights {"), 3);
    EXPECT_EQ(Count(x, "Material {"), 2);
    EXPECT_EQ(Count(x, "\"body.png\""), 1);
    EXPECT_EQ(Count(x, "AnimationSet "), 2);
    EXPECT_EQ(Count(x, "AnimTicksPerSecond {\n 4800;"), 1);
    // The head frame sits inside the body frame, 0.8 above it.
    EXPECT_LT(x.find("Frame body"), x.find("Frame head"));
    // The translation row of the head's FrameTransformMatrix: its rest offset 0.8 along Y.
    EXPECT_NE(x.find("0.000000,0.800000,0.000000,1.000000;;"), std::string::npos);
    // A key turns the frame and moves it from its rest place: body 90 degrees about Y, 1.5 up.
    EXPECT_NE(x.find("4800;16;0.000000,0.000000,-1.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
                     "1.000000,0.000000,0.000000,0.000000,0.000000,1.500000,0.000000,1.000000;;"),
              std::string::npos);
}

TEST(XGen, Generate_FacesWindClockwiseSeenFromOutside) {
    std::string x;
    ASSERT_EQ(xgen::Generate(kFigure, x), "");
    // 12 is the length of "Mesh mesh {\n", so the stream starts at the vertex count.
    std::istringstream in(x.substr(x.find("Mesh mesh {\n") + 12));
    const auto vertices = ReadList(in);
    const auto faces = ReadList(in);
    std::string line;
    std::getline(in, line);  // MeshNormals {
    const auto normals = ReadList(in);
    // Normals are per vertex, so a face's vertex index also picks its normal.
    ASSERT_EQ(vertices.size(), normals.size());
    // Box 24, cylinder 18 + 2 x 10, sphere 9 x 5.
    EXPECT_EQ(vertices.size(), 24u + 38u + 45u);
    ASSERT_FALSE(faces.empty());
    for (const auto& f : faces) {
        // Each face row is its corner count 3 followed by three vertex indices.
        ASSERT_EQ(f.size(), 4u);
        const auto& a = vertices[static_cast<std::size_t>(f[1])];
        const auto& b = vertices[static_cast<std::size_t>(f[2])];
        const auto& c = vertices[static_cast<std::size_t>(f[3])];
        const Vec e1 = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2 = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const Vec n = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        const auto& vn = normals[static_cast<std::size_t>(f[1])];
        // A positive dot product means the edge cross product points the same way as the outward
        // normal, so the corners run in the order the header promises.
        EXPECT_GT(n[0] * vn[0] + n[1] * vn[1] + n[2] * vn[2], 0.0);
    }
}

TEST(XGen, Generate_NamesTheBadLine) {
    struct Case {
        const char* description;
        const char* error;
    };
    // 4294967296 is out of range while 1e999 is not a number at all; an empty description errs
    // without a line prefix.
    const Case cases[] = {
        {"", "no bone"},
        {"bone a b 0 0 0\n", "line 1: the first bone is the root; its parent is -"},
        {"bone a - 0 0 0\nbone b - 0 0 0\n", "line 2: only the first bone is the root"},
        {"bone a - 0 0 0\nbox c 1 1 1\n", "line 2: no bone c"},
        {"bone a - 0 0 0\nsphere a 1 2\n", "line 2: segments must be 3..64"},
        {"bone a - 0 0 0\nkey a 0 0 0 0\n", "line 2: key before anim"},
        {"bone a - 0 0 0\nanim s\nkey a 5 0 0 0\nkey a 5 0 0 0\n", "line 4: ticks of a bone must rise"},
        {"bone a - 0 0 0\nbox a 1 1\n", "line 2: missing depth"},
        {"bone a - 0 0 0\nbox a 1 1 1 0 0\n", "line 2: missing z"},
        {"bone a - 0 0 0\nteapot a\n", "line 2: unknown line: teapot"},
        {"bone a - 0 0 0\nanim s\nkey a 4294967296 0 0 0\n", "line 3: out of range: 4294967296"},
        {"bone a - 1e300 0 0\n", "line 1: out of range: 1e300"},
        {"bone a - 1e999 0 0\n", "line 1: not a number: 1e999"},
        {"bone a - 0 \xff\xfe 0\n", "line 1: not a number: \xff\xfe"},
        {"bone a - 0 0", "line 1: missing z"},
    };
    for (const auto& c : cases) {
        std::string x;
        EXPECT_EQ(xgen::Generate(c.description, x), c.error) << c.description;
    }
}

}  // namespace
