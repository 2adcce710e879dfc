// The scripted view camera of a character's special motion: "script.txt" lists, by frame, paths for
// the eye position, the look-at point and the up vector. The script keeps no clock of its own: the
// character calls Start with the frame to show, then reads the three tracks at that frame.
//
// Statements, separated by ";" and free to run over several lines ("#" starts a comment line):
//   FRAME: setOrigin(x, y, z)
//   FRAME: moveCameraPos(duration, x1, y1, z1, ...)   likewise moveCameraAt and moveCameraUp
// Eye and look-at points are relative to the origin; up vectors are taken as they are.
#pragma once

#include <string>
#include <vector>

#include "framework/FileLoader.h"
#include "framework/SmartPtr.h"
#include "graphics/Math.h"

namespace game {

// A path through control points, run at constant speed over its chords from the start frame to the
// end frame, with cubic Hermite curves between neighbouring points.
struct CameraTrack {
    std::vector<dxlib::Vector3> points;
    std::vector<dxlib::Vector3> tangents;  // unit vectors, one per point (none for a single point)
    std::vector<float> lengths;            // straight distance of each pair of neighbouring points
    float totalLength = 0.0f;
    int startFrame = 0;
    int endFrame = 0;
};

// Why a script did not parse: the 1-based line where the statement at fault starts, and what is wrong.
struct CameraScriptError {
    int line = 0;
    std::string message;
};

class CameraScript {
public:
    enum Kind { kSetOrigin = 0, kMoveCameraPos = 1, kMoveCameraAt = 2, kMoveCameraUp = 3 };

    struct Command {
        int frame = 0;
        int kind = kSetOrigin;
        std::vector<float> arguments;
    };

    // Loads "script.txt" through `loader`; empty when the file is missing or does not parse. Either
    // is named on standard error, a file that does not parse with its line (gmlib::LoadDataFile,
    // gmlib::ReportFileError).
    static gmlib::smart_ptr<CameraScript> Load(common::IFileLoader* loader);
    // The script of a text; empty when a statement lacks ":", "(" or ")" or its frame is lower than
    // the one before (the first must be at least 0), and then `error`, when given, says where and why.
    // Unknown command names are left out.
    static gmlib::smart_ptr<CameraScript> Parse(const std::string& text, CameraScriptError* error = nullptr);

    // Positions the script at `frame`: per kind, the last command at or before it is applied (origin
    // first); a kind with none keeps what an earlier Start built. Commands of the wrong shape (not
    // three arguments for setOrigin, not 3k + 1 with k >= 1 for the moves) are applied as nothing.
    void Start(int frame);

    // A track's value at `frame`: (0, 0, 0) without points, the last point from the end frame on,
    // the first point up to the start frame.
    static dxlib::Vector3 GetCamera(const CameraTrack& track, int frame);

    int GetFrame() const { return currentFrame; }
    const CameraTrack& GetEyeTrack() const { return tracks[0]; }
    const CameraTrack& GetAtTrack() const { return tracks[1]; }
    const CameraTrack& GetUpTrack() const { return tracks[2]; }
    const std::vector<Command>& GetCommands() const { return commands; }

private:
    explicit CameraScript(std::vector<Command> commands) : commands(std::move(commands)) {}
    void Apply(const Command& command);

    int currentFrame = 0;
    std::vector<Command> commands;
    CameraTrack tracks[3];  // eye, look-at, up
    dxlib::Vector3 origin{0.0f, 0.0f, 0.0f};
};

}  // namespace game
