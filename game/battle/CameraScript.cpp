/*
 * Reads a camera script text into timed commands and turns them into three sampled paths, for the
 * eye, the look-at point and the up vector. Parse strips comment and blank lines, splits the rest
 * into ";" statements and keeps the known ones, whose frames must not decrease. Start picks, for
 * each kind, the last command at or before a frame, and Apply rebuilds that track's points,
 * Hermite tangents, chord lengths and frame span. The origin is applied first, since eye and
 * look-at points are offset by it. GetCamera maps a frame to a distance along the chords and
 * evaluates the Hermite curve of the segment there.
 */
#include "game/battle/CameraScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framework/DataFileError.h"
#include "framework/DecimalText.h"
#include "framework/StringUtil.h"

namespace game {

namespace {

using dxlib::Vector3;

Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}

Vector3 Subtract(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3 Scale(const Vector3& v, float s) {
    return Vector3(v.x * s, v.y * s, v.z * s);
}

// As the math library computes lengths: in double, rounded to float once.
float Length(const Vector3& v) {
    return static_cast<float>(std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                                        static_cast<double>(v.z) * v.z));
}

Vector3 Normalized(const Vector3& v) {
    Vector3 out;
    dxlib::Vec3Normalize(&out, &v);
    return out;
}

// The duration argument truncated towards zero; values beyond int saturate instead of being undefined.
int Truncate(float value) {
    if (!(value > static_cast<float>(INT_MIN))) return INT_MIN;
    if (!(value < static_cast<float>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

// The sum is taken in 64 bits and then clamped: frame 100 plus a duration saturated to INT_MAX
// gives INT_MAX.
int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

// Any other name gives −1, which Parse skips.
int KindOf(const std::string& name) {
    if (name == "setOrigin") return CameraScript::kSetOrigin;
    if (name == "moveCameraPos") return CameraScript::kMoveCameraPos;
    if (name == "moveCameraAt") return CameraScript::kMoveCameraAt;
    if (name == "moveCameraUp") return CameraScript::kMoveCameraUp;
    return -1;
}

// Where a kept line begins in the joined text, and its number in the file.
struct LineStart {
    std::size_t at = 0;
    int number = 0;
};

// starts is ascending, so the last start at or before the offset wins: with starts at offset 0
// (number 1) and offset 12 (number 3), offset 15 gives 3.
int LineAt(const std::vector<LineStart>& starts, std::size_t at) {
    int number = 0;
    for (const LineStart& start : starts) {
        if (start.at > at) break;
        number = start.number;
    }
    return number;
}

}  // namespace

gmlib::smart_ptr<CameraScript> CameraScript::Load(common::IFileLoader* loader) {
    constexpr const wchar_t* kName = L"script.txt";
    std::vector<std::uint8_t> bytes;
    if (gmlib::LoadDataFile(loader, kName, bytes) != 0) return {};
    CameraScriptError error;
    gmlib::smart_ptr<CameraScript> script = Parse(std::string(bytes.begin(), bytes.end()), &error);
    if (script.IsEmpty())
        gmlib::ReportFileError(gmlib::ArchivePath(loader, kName), error.line, "", error.message);
    return script;
}

gmlib::smart_ptr<CameraScript> CameraScript::Parse(const std::string& text, CameraScriptError* error) {
    std::string joined;
    std::vector<LineStart> starts;
    int number = 0;
    // Kept lines are trimmed and joined with nothing between them, so the pieces of a statement
    // split over lines meet directly. A line is a comment when "#" is its first character after
    // trimming.
    for (const std::string& raw : SplitString(text, '\n')) {
        ++number;
        const std::string line = TrimString(raw);
        if (line.empty() || line[0] == '#') continue;
        starts.push_back({joined.size(), number});
        joined += line;
    }
    std::vector<Command> commands;
    int previousFrame = 0;
    for (std::size_t start = 0; start < joined.size();) {
        // The last statement needs no closing ";".
        const std::size_t end = std::min(joined.find(';', start), joined.size());
        const std::string statement = TrimString(joined.substr(start, end - start));
        // A statement may run over several lines: the one it starts on is named.
        const int line = LineAt(starts, joined.find_first_not_of(" \t\r\n", start));
        start = end + 1;
        // Empty statements, as between ";;", are skipped.
        if (statement.empty()) continue;
        const auto fail = [&](std::string message) {
            if (error != nullptr) *error = {line, std::move(message)};
            return gmlib::smart_ptr<CameraScript>();
        };
        const std::size_t colon = statement.find(':');
        if (colon == std::string::npos) return fail("a statement without \":\"");
        const int frame = gmlib::DecimalToInt(TrimString(statement.substr(0, colon)));
        // Frames may repeat but not decrease; previousFrame starts at 0, so a negative first frame
        // fails.
        if (frame < previousFrame)
            return fail("frame " + std::to_string(frame) + " after frame " + std::to_string(previousFrame) +
                        ": frames may not go back");
        // The order is checked before the name, so an unknown command that is later skipped still
        // counts for it.
        previousFrame = frame;
        // "(" is looked for after the colon, and ")" after "(".
        const std::size_t open = statement.find('(', colon + 1);
        if (open == std::string::npos) return fail("a statement without \"(\"");
        const std::size_t close = statement.find(')', open + 1);
        if (close == std::string::npos) return fail("a statement without \")\"");
        const int kind = KindOf(TrimString(statement.substr(colon + 1, open - colon - 1)));
        if (kind < 0) continue;
        Command command{.frame = frame, .kind = kind, .arguments = {}};
        for (const std::string& piece : SplitString(statement.substr(open + 1, close - open - 1), ','))
            command.arguments.push_back(gmlib::DecimalToFloat(TrimString(piece)));
        commands.push_back(std::move(command));
    }
    return gmlib::smart_ptr<CameraScript>(new CameraScript(std::move(commands)));
}

void CameraScript::Start(int frame) {
    currentFrame = frame;
    const Command* found[4] = {};
    for (const Command& command : commands) {
        // Parse keeps frames non-decreasing, so the scan stops at the first later command. Of
        // several commands at or before the frame, the last of each kind in the file wins.
        if (command.frame > frame) break;
        found[command.kind] = &command;
    }
    // found is indexed by kind and kSetOrigin is 0, so the origin is set before the moves use it.
    // With origins at frames 0 and 20 and a move at 10, Start(25) rebuilds the move's points
    // against the origin of frame 20.
    for (const Command* command : found) {
        if (command != nullptr) Apply(*command);
    }
}

void CameraScript::Apply(const Command& command) {
    const std::vector<float>& a = command.arguments;
    if (command.kind == kSetOrigin) {
        if (a.size() == 3) origin = Vector3(a[0], a[1], a[2]);
        return;
    }
    // A move takes a duration and whole points: 4 arguments give one point and 7 give two, while 5
    // or 6 are ignored.
    if (a.size() < 4 || (a.size() - 1) % 3 != 0) return;
    // Kinds 1 to 3 map to tracks 0 to 2 (eye, look-at, up).
    CameraTrack& track = tracks[command.kind - 1];
    const bool relative = command.kind != kMoveCameraUp;
    track.points.clear();
    for (std::size_t i = 1; i < a.size(); i += 3) {
        const Vector3 q(a[i], a[i + 1], a[i + 2]);
        track.points.push_back(relative ? Add(q, origin) : q);
    }
    track.startFrame = command.frame;
    // A command at frame 30 with duration 45.9 ends at frame 75.
    track.endFrame = SaturatingAdd(command.frame, Truncate(a[0]));

    const std::vector<Vector3>& p = track.points;
    const std::size_t k = p.size();
    track.tangents.clear();
    if (k > 1) {
        // End tangents follow their chord. An inner tangent is the difference of the unit vectors
        // to the next point and to the previous point, so on a straight line it is d − (−d),
        // normalized to d itself.
        track.tangents.push_back(Normalized(Subtract(p[1], p[0])));
        for (std::size_t i = 1; i + 1 < k; ++i) {
            track.tangents.push_back(Normalized(
                Subtract(Normalized(Subtract(p[i + 1], p[i])), Normalized(Subtract(p[i - 1], p[i])))));
        }
        track.tangents.push_back(Normalized(Subtract(p[k - 1], p[k - 2])));
    }
    track.lengths.clear();
    track.totalLength = 0.0f;
    for (std::size_t i = 0; i + 1 < k; ++i) {
        track.lengths.push_back(Length(Subtract(p[i + 1], p[i])));
        track.totalLength += track.lengths.back();
    }
}

Vector3 CameraScript::GetCamera(const CameraTrack& track, int frame) {
    const std::vector<Vector3>& p = track.points;
    if (p.empty()) return Vector3(0.0f, 0.0f, 0.0f);
    if (p.size() == 1) return p.front();
    // The end comes first so that a zero duration shows its last point from its own frame on.
    if (frame >= track.endFrame) return p.back();
    // This is reached only when frame is below endFrame: with start 30 and end 20 (a negative
    // duration), frame 25 has already returned the last point above.
    if (frame <= track.startFrame) return p.front();
    // Frames are spread evenly over the summed chord lengths: start 0, end 10, total 30 and frame
    // 4 give d = 12. With lengths 10 and 20 that falls in the second segment at u = (12 − 10) / 20
    // = 0.1.
    const float d = static_cast<float>(frame - track.startFrame) * track.totalLength /
                    static_cast<float>(track.endFrame - track.startFrame);
    float s = 0.0f;
    for (std::size_t i = 0; i < track.lengths.size(); ++i) {
        const float length = track.lengths[i];
        if (d <= s + length) {
            // A zero-length segment would divide by zero, so its point is returned instead.
            if (length == 0.0f) return p[i];
            const float u = (d - s) / length;
            // The unit tangents are scaled by the chord length to serve as Hermite tangents over u
            // from 0 to 1.
            const Vector3 t0 = Scale(track.tangents[i], length);
            const Vector3 t1 = Scale(track.tangents[i + 1], length);
            Vector3 out;
            dxlib::Vec3Hermite(&out, &p[i], &t0, &p[i + 1], &t1, u);
            return out;
        }
        s += length;
    }
    // Rounding can leave d a hair beyond the summed lengths.
    return p.back();
}

}  // namespace game
