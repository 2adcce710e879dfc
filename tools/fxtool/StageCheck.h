// The GLSL stages of compiled effects checked by glslangValidator, the reference compiler.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/fxtool/FxTool.h"

namespace fxtool {

// glslangValidator on the PATH, or an empty path.
std::filesystem::path FindValidator();

// The stages of one effect and the folder they are written to.
struct StageSet {
    std::vector<Stage> stages;
    std::filesystem::path workDir;
};

// Writes each set's stages into its folder and runs `validator` (when not empty) on them: several
// stages to a run, as many runs at a time as the machine has processors, a stage text met twice
// checked once. One result per set, in order: empty when all its stages are valid, else its first
// failing stage's name and the validator's report of that stage (or the error writing it).
std::vector<std::string> CheckStageSets(const std::vector<StageSet>& sets,
                                        const std::filesystem::path& validator);

// CheckStageSets for the stages of one effect.
std::string CheckStages(const std::vector<Stage>& stages, const std::filesystem::path& validator,
                        const std::filesystem::path& workDir);

}  // namespace fxtool
