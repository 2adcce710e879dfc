// The effect compiler of the content pipeline: checks an effect file in the layer's format
// (platform/d3dx9/EFFECTS.md), makes the compiled form the game loads (every #include replaced by
// the included text) and the complete GLSL stages of its passes, as the device compiles them, for
// glslangValidator.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fxtool {

// One GLSL stage of a pass: "TECHNIQUE.PASS.vert" or ".frag", and its whole text.
struct Stage {
    std::string name;
    std::string text;
};

// The source with every #include line replaced by the named file (names relative to `folder`;
// names that leave it are refused). Empty on success, else the error line.
std::string ExpandIncludes(const std::string& source, const std::filesystem::path& folder, std::string* out);

// Compiles effect source whose #include names are relative to `folder` (names that leave it
// are refused). Empty on success, else the errors, one "file(line): message" per line.
std::string Compile(const std::string& source, const std::filesystem::path& folder, std::string* compiled,
                    std::vector<Stage>* stages);

// The errors of Compile or ExpandIncludes as an author is told them: one line each, naming its file
// (`file` for the source itself, an include by its name beside it) and line, the source's bytes made
// harmless for a terminal (gmlib::HostFileErrorLine).
std::string ErrorLines(const std::string& errors, const std::filesystem::path& file);

}  // namespace fxtool
