/*
 * Runs the xatool commands. Run picks info, pack or dump from the exact argument count and first
 * word. info and pack read the file whole and load it through the D3DX mesh-hierarchy loader onto
 * one headless device, which every load in the process shares. info then walks the frame tree, the
 * mesh containers and the animation sets, printing one line per item. pack turns the loader's
 * controller into keyframed sets and rescales every key time to the image's rate before writing
 * the image bytes. dump reads an image back and prints it as text. Each failure is one line on
 * err, and the codes are 0 for success, 1 for failure and 2 for usage.
 */
#include "tools/xatool/XaTool.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>

#include "framework/DataFileError.h"
#include "framework/StringUtil.h"
#include "graphics/AnimationController.h"
#include "graphics/DollAllocateHierarchy.h"
#include "platform/d3d9/null/NullDevice.h"
#include "platform/d3dx9/D3DXFrame.h"
#include "platform/d3dx9/D3DXMesh.h"
#include "platform/win32/CodePage.h"
#include "platform/win32/WholeFile.h"

namespace xatool {

namespace {

// Printed by Run for any argument list it does not recognise; the tests compare this exact text.
constexpr const char* kUsage = "usage: xatool info FILE.x | pack FILE.x OUT.xa | dump FILE.xa\n";

// Gives the shortest text that reads back as the same float, so 0.5 prints as "0.5" and 4800 as
// "4800". std::to_chars writes no terminating 0, so the string is cut at result.ptr.
std::string Number(float v) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), v);
    return std::string(text, result.ptr);
}

// A CP932 name in UTF-8, control bytes and bytes of no well-formed character written \xNN; "-" when
// empty.
std::string Plain(const char* name) {
    // Both a null name and an empty name print as "-", so the space-separated columns of info
    // never collapse; an unnamed root prints "frame - -".
    if (name == nullptr || name[0] == '\0') return "-";
    return gmlib::TerminalText(name);
}

// A CP932 name in UTF-8, quoted; quotes and backslashes escaped, control bytes and bytes of no
// well-formed character written \xNN.
std::string Quoted(const std::string& name) {
    // The substitution table for TerminalText: a name a"b comes out as "a\"b", and a backslash is
    // doubled.
    static constexpr gmlib::ShownAs kQuoted[] = {{'"', "\\\""}, {'\\', "\\\\"}};
    return '"' + gmlib::TerminalText(name, kQuoted) + '"';
}

// A message about the file at `path` (a host path), as every tool names a file.
std::string About(const std::string& path, const std::string& detail) {
    // The tests expect this to read "xatool: PATH: detail", with no line number.
    return "xatool: " + gmlib::HostFileErrorLine(path, 0, detail) + "\n";
}

// Prints the key count, then one line per key: its time, a colon, and each float of the value. The
// value is read as a run of floats starting at value.x, so rotation keys print four numbers and
// scale and translation keys print three.
template <class Key>
void DumpKeys(const char* channel, const std::vector<Key>& keys, std::ostream& out) {
    out << "    " << channel << ' ' << keys.size() << '\n';
    for (const Key& key : keys) {
        out << "      " << Number(key.time) << " :";
        const float* v = &key.value.x;
        for (std::size_t i = 0; i < sizeof(key.value) / sizeof(float); ++i) out << ' ' << Number(v[i]);
        out << '\n';
    }
}

// Returns a copy of the keys with each time converted from ticksPerSecond to the image's rate. The
// arithmetic is done in double. For example, tick 3 at 30 ticks per second becomes 3 * 4800 / 30 =
// 480.
template <class Key>
std::vector<Key> Rescaled(const std::vector<Key>& keys, double ticksPerSecond) {
    std::vector<Key> out = keys;
    // When the rates already match, the times are left untouched bit for bit. This is why the
    // tests can demand identical samples for sets at 4800.
    if (ticksPerSecond != dxlib::AnimationImage::kTicksPerSecond) {
        for (Key& key : out)
            key.time = static_cast<float>(static_cast<double>(key.time) *
                                          dxlib::AnimationImage::kTicksPerSecond / ticksPerSecond);
    }
    return out;
}

// Every count written to the image must fit a signed 32-bit value; a larger count is refused
// before anything is written.
bool Fits(std::size_t count) {
    return count <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

// Reads the whole file into bytes. When platform::ReadWholeFile fails, it writes one "xatool: ..."
// line built by DescribeReadError and returns false; the tests expect "PATH: cannot be read (No
// such file or directory)".
bool ReadFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::ostream& err) {
    std::string text;
    if (const int error = platform::ReadWholeFile(path, text); error != 0) {
        err << "xatool: " << platform::DescribeReadError(path, error) << '\n';
        return false;
    }
    bytes->assign(text.begin(), text.end());
    return true;
}

// Returns 1 when the file cannot be read or when AnimationImage::Read rejects its bytes. Otherwise
// it prints the image with Dump and returns 0.
int DumpFile(const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, &bytes, err)) return 1;
    dxlib::AnimationImage image;
    if (!dxlib::AnimationImage::Read(bytes.data(), bytes.size(), &image)) {
        err << About(path, "not an animation image (a count or name runs past the end)");
        return 1;
    }
    Dump(image, out);
    return 0;
}

// A device of the null back end: the .x loader makes its meshes on one.
IDirect3DDevice9* NullDevice() {
    // A function-local static: the device is made on the first call and reused by every later
    // load. Nothing here releases it.
    static IDirect3DDevice9* device = d3d9null::CreateHeadlessDevice();
    return device;
}

// A .x file loaded as the figure loader loads it; the tree is freed with the object.
struct LoadedX {
    // The allocator must stay alive as long as root does, because D3DXFrameDestroy hands the tree
    // back to it. Members are destroyed only after the destructor body runs, so that order holds.
    dxlib::CDollAllocateHierarchy allocate;
    LPD3DXFRAME root = nullptr;
    ID3DXAnimationController* controller = nullptr;
    ~LoadedX() {
        // The tree is freed through the same allocator that built it.
        if (root != nullptr) D3DXFrameDestroy(root, &allocate);
        if (controller != nullptr) controller->Release();
    }
};

// Loads .x bytes into loaded. A size above the DWORD range is refused as invalid data before the
// loader is called, because the loader takes its size as a DWORD.
bool LoadXBytes(const std::uint8_t* bytes, std::size_t size, LoadedX* loaded, std::string* error) {
    const HRESULT result = size > 0xFFFFFFFFu
                               ? D3DXERR_INVALIDDATA
                               : D3DXLoadMeshHierarchyFromXInMemory(
                                     bytes, static_cast<DWORD>(size), D3DXMESH_MANAGED, NullDevice(),
                                     &loaded->allocate, nullptr, &loaded->root, &loaded->controller);
    // D3DXERR_LOADEDMESHASNODATA becomes "no frames or meshes"; every other failure becomes "not a
    // well-formed text .x file".
    if (FAILED(result)) {
        *error = std::string("the .x loader refuses it (") +
                 (result == D3DXERR_LOADEDMESHASNODATA ? "no frames or meshes"
                                                       : "not a well-formed text .x file") +
                 ")";
        // Where and why, in the file's own bytes made harmless.
        const D3DXXFILEERROR where = D3DXGetLastXFileError();
        // The line number and reason are appended only when the loader gave a reason. TerminalText
        // turns control and stray bytes into \xNN, so a tested message ends "after Foo\x81\x1b".
        if (!where.Reason.empty())
            *error += ": line " + std::to_string(where.Line) + ": " + gmlib::TerminalText(where.Reason);
        return false;
    }
    return true;
}

// Reads and loads the file at path. Any failure is written to err with the path, and false is
// returned.
bool LoadX(const std::string& path, LoadedX* loaded, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, &bytes, err)) return false;
    std::string error;
    if (!LoadXBytes(bytes.data(), bytes.size(), loaded, &error)) {
        err << About(path, error);
        return false;
    }
    return true;
}

// Prints the frames depth first: each frame, then its children, then its siblings. Each line holds
// the frame name and the parent name, with "-" for the top level and for an unnamed parent.
void InfoFrames(const D3DXFRAME* frame, const D3DXFRAME* parent, std::ostream& out) {
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        out << "frame " << Plain(frame->Name) << ' ' << (parent != nullptr ? Plain(parent->Name) : "-")
            << '\n';
        InfoFrames(frame->pFrameFirstChild, frame, out);
    }
}

// Walks the frames in the same order as InfoFrames, but in its own pass, so every frame line comes
// before any mesh line. Each mesh container prints its mesh line, then one subset line per
// material, then its bone lines.
void InfoMeshes(const D3DXFRAME* frame, std::ostream& out) {
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        for (const D3DXMESHCONTAINER* m = frame->pMeshContainer; m != nullptr; m = m->pNextMeshContainer) {
            const std::string mesh = Plain(m->Name);
            ID3DXMesh* data = m->MeshData.pMesh;
            ID3DXSkinInfo* skin = m->pSkinInfo;
            // The container always holds at least one material; so does the figure.
            const DWORD materials = m->NumMaterials > 0 ? m->NumMaterials : 1;
            out << "mesh " << Plain(frame->Name) << ' ' << mesh << " faces " << data->GetNumFaces()
                << " materials " << materials << " bones " << (skin != nullptr ? skin->GetNumBones() : 0)
                << '\n';
            // A subset's face count is the number of entries in the mesh's attribute list that
            // equal i. Because materials is raised to at least 1, a mesh with no material list
            // still prints subset 0 with all its faces.
            for (DWORD i = 0; i < materials; ++i) {
                const auto& attributes = data->Attributes();
                const auto faces = std::count(attributes.begin(), attributes.end(), i);
                out << "subset " << mesh << ' ' << i << " faces " << faces << " texture "
                    << Plain(m->pMaterials[i].pTextureFilename) << '\n';
            }
            // Bone lines appear only for containers that carry skin info.
            for (DWORD b = 0; skin != nullptr && b < skin->GetNumBones(); ++b)
                out << "bone " << mesh << ' ' << b << ' ' << Plain(skin->GetBoneName(b)) << '\n';
        }
        InfoMeshes(frame->pFrameFirstChild, out);
    }
}

// Prints every frame line, then every mesh line, then each animation set followed by its
// animations. It returns 1 only when the file cannot be loaded.
int Info(const std::string& path, std::ostream& out, std::ostream& err) {
    LoadedX loaded;
    if (!LoadX(path, &loaded, err)) return 1;
    InfoFrames(loaded.root, nullptr, out);
    InfoMeshes(loaded.root, out);
    ID3DXAnimationController* c = loaded.controller;
    // A file with no controller prints no animset lines at all.
    for (UINT s = 0; c != nullptr && s < c->GetNumAnimationSets(); ++s) {
        ID3DXAnimationSet* base = nullptr;
        // A set that cannot be fetched is skipped without a message.
        if (FAILED(c->GetAnimationSet(s, &base))) continue;
        const auto* set = static_cast<const ID3DXKeyframedAnimationSet*>(base);
        char ticks[32];
        // The ticks per second are printed in shortest form, such as "4800" or "30".
        const auto end = std::to_chars(ticks, ticks + sizeof(ticks), set->GetSourceTicksPerSecond()).ptr;
        out << "animset " << Plain(set->GetName()) << " animations " << set->GetNumAnimations() << " ticks "
            << std::string(ticks, end) << '\n';
        for (UINT a = 0; a < set->GetNumAnimations(); ++a) {
            LPCSTR name = nullptr;
            set->GetAnimationNameByIndex(a, &name);
            out << "animation " << Plain(set->GetName()) << ' ' << Plain(name) << " rotation "
                << set->GetNumRotationKeys(a) << " scale " << set->GetNumScaleKeys(a) << " translation "
                << set->GetNumTranslationKeys(a) << '\n';
        }
        // Balances the reference that GetAnimationSet handed out.
        base->Release();
    }
    return 0;
}

// The output file is opened only after packing succeeds. So an unreadable or refused .x file
// leaves no output file behind, and the tests check for this.
int Pack(const std::string& xPath, const std::string& outPath, std::ostream& err) {
    std::vector<std::uint8_t> x;
    if (!ReadFile(xPath, &x, err)) return 1;
    dxlib::AnimationImage image;
    std::string error;
    if (!PackFromX(x.data(), x.size(), &image, &error)) {
        err << About(xPath, error);
        return 1;
    }
    const std::vector<std::uint8_t> bytes = image.Write();
    // trunc replaces any earlier contents of the output file.
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing first makes a failed flush show up in the stream state. A failed open also leaves
    // the stream failed, so one check covers open, write and close.
    file.close();
    if (!file) {
        err << "xatool: " << outPath << ": cannot be written\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Loads the .x bytes and refuses a file whose loader gives no controller. It rebuilds the
// controller's sets with an empty frame list, and Load's nonzero result is reported with the same
// "no animation sets" text. The sets are then handed, in controller order, to ImageFromSets along
// with the controller's maximum track count.
bool PackFromX(const std::uint8_t* bytes, std::size_t size, dxlib::AnimationImage* image,
               std::string* error) {
    LoadedX loaded;
    if (!LoadXBytes(bytes, size, &loaded, error)) return false;
    if (loaded.controller == nullptr) {
        *error = "no animation sets";
        return false;
    }
    // The sets as the figure loader builds them, bound to no frame.
    std::vector<d3dx::FRAME> noFrames;
    std::shared_ptr<d3dx::AnimationController> controller;
    if (d3dx::AnimationController::Load(loaded.controller, noFrames, &controller) != 0) {
        *error = "no animation sets";
        return false;
    }
    std::vector<std::shared_ptr<d3dx::KeyframedAnimationSet>> sets;
    for (std::uint32_t s = 0; s < controller->GetNumAnimationSets(); ++s)
        sets.push_back(
            std::dynamic_pointer_cast<d3dx::KeyframedAnimationSet>(controller->GetAnimationSet(s)));
    // The track count comes from the rebuilt controller; the figure tests expect 2.
    return ImageFromSets(controller->GetMaxNumTracks(), sets, image, error);
}

// Checks the track count, then the set count. For each set it checks ticks per second, then the
// animation count, then each animation's name and key counts. trackCount is stored and the sets
// are cleared before the loop, so a false return can leave image holding the sets converted before
// the failing one.
bool ImageFromSets(std::uint32_t trackCount,
                   const std::vector<std::shared_ptr<d3dx::KeyframedAnimationSet>>& sets,
                   dxlib::AnimationImage* image, std::string* error) {
    // kMaxTracks is 256 in the tests, so 257 gives "more than 256 tracks".
    if (trackCount > dxlib::AnimationImage::kMaxTracks) {
        *error = "more than " + std::to_string(dxlib::AnimationImage::kMaxTracks) + " tracks";
        return false;
    }
    if (!Fits(sets.size())) {
        *error = "too many animation sets";
        return false;
    }
    image->trackCount = trackCount;
    image->sets.clear();
    for (const auto& set : sets) {
        dxlib::AnimationImage::Set out{set->GetName(), {}};
        const double ticks = set->GetSourceTicksPerSecond();
        // Written as !(ticks > 0.0) so that zero, negative values and NaN are all refused before
        // Rescaled divides by ticks.
        if (!(ticks > 0.0)) {
            *error = "set " + Quoted(out.name) + " has no ticks per second";
            return false;
        }
        if (!Fits(set->GetNumAnimations())) {
            *error = "set " + Quoted(out.name) + " has too many animations";
            return false;
        }
        for (std::uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
            const auto& track = set->GetAnimation(a);
            // A std::string can hold a 0 byte; a name such as "a\0b" is refused with the set's
            // quoted name in the message.
            if (track.name.find('\0') != std::string::npos) {
                *error = "set " + Quoted(out.name) + ": a frame name holds a 0 byte";
                return false;
            }
            if (!Fits(track.rotationKeys.size()) || !Fits(track.scaleKeys.size()) ||
                !Fits(track.translationKeys.size())) {
                *error = "set " + Quoted(out.name) + ": too many keys";
                return false;
            }
            // The name is copied, and each of the three channels is rescaled on its own with the
            // set's ticks per second.
            out.animations.push_back({track.name, Rescaled(track.rotationKeys, ticks),
                                      Rescaled(track.scaleKeys, ticks),
                                      Rescaled(track.translationKeys, ticks)});
        }
        image->sets.push_back(std::move(out));
    }
    return true;
}

// Writes the track and set counts, then each set's quoted name and animation count. Under each
// animation come its rotation, scale and translation keys. A set with no animations prints only
// its header line.
void Dump(const dxlib::AnimationImage& image, std::ostream& out) {
    out << "tracks " << image.trackCount << "\nsets " << image.sets.size() << '\n';
    for (const auto& set : image.sets) {
        out << "set " << Quoted(set.name) << " animations " << set.animations.size() << '\n';
        for (const auto& animation : set.animations) {
            out << "  animation " << Quoted(animation.name) << '\n';
            DumpKeys("rotation", animation.rotationKeys, out);
            DumpKeys("scale", animation.scaleKeys, out);
            DumpKeys("translation", animation.translationKeys, out);
        }
    }
}

// Each command needs its exact argument count. For example, "dump" alone or "dump a b" falls
// through to the usage text and returns 2.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 3 && args[0] == "pack") return Pack(args[1], args[2], err);
    if (args.size() == 2 && args[0] == "dump") return DumpFile(args[1], out, err);
    if (args.size() == 2 && args[0] == "info") return Info(args[1], out, err);
    err << kUsage;
    return 2;
}

}  // namespace xatool
