#include "tools/fxtool/StageCheck.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "framework/StringUtil.h"
#include "platform/win32/WholeFile.h"

namespace fxtool {

namespace {

namespace fs = std::filesystem;

// The shell gets a run's whole command as one argument, and the kernel refuses one over 128 KiB.
constexpr std::size_t kLongestCommand = 64 * 1024;

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// A path as one single-quoted shell word, after a space.
std::string Word(const fs::path& path) {
    std::string word = " '";
    for (char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// A run's output goes beside its first file.
fs::path LogOf(const fs::path& file) {
    return file.string() + ".log";
}

// One run of the validator over some of the files, in their order, and how it ended (the status
// std::system gives).
struct Run {
    std::vector<std::size_t> files;
    int status = 0;
};

// The files in order, about one run for each processor: the validator's start-up costs more than a
// stage, and a run checks its files one after another.
std::vector<Run> SplitIntoRuns(const std::vector<fs::path>& files, std::size_t processors) {
    const std::size_t share = (files.size() + processors - 1) / processors;
    std::vector<Run> runs;
    std::size_t length = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::size_t word = Word(files[f]).size();
        if (runs.empty() || runs.back().files.size() == share || length + word > kLongestCommand) {
            runs.emplace_back();
            length = 0;
        }
        runs.back().files.push_back(f);
        length += word;
    }
    return runs;
}

void CarryOut(std::vector<Run>& runs, const fs::path& validator, const std::vector<fs::path>& files,
              std::size_t processors) {
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t r = next++; r < runs.size(); r = next++) {
            std::string command = Word(validator);
            for (std::size_t f : runs[r].files) command += Word(files[f]);
            command += " >";
            command += Word(LogOf(files[runs[r].files.front()]));
            command += " 2>&1";
            runs[r].status = std::system(command.c_str());
        }
    };
    std::vector<std::jthread> helpers;
    for (std::size_t h = 1; h < std::min(processors, runs.size()); ++h) helpers.emplace_back(work);
    work();
}

// The reports of a failed run's failing files. The validator names each file on a line of its own
// before that file's messages, and a part with an "ERROR:" line failed. When stages did not compile
// it goes on to the next file and ends with status 2. A run that ended otherwise (the validator
// stopped, or failed without an "ERROR:" line) is blamed on the file it named last, which may
// belong to another effect than the run's first file.
void Blame(const Run& run, const std::vector<fs::path>& files, std::map<std::size_t, std::string>* reports) {
    std::string output;
    (void)platform::ReadWholeFile(LogOf(files[run.files.front()]), output);
    std::map<std::string, std::size_t> byName;
    for (std::size_t f : run.files) byName.emplace(files[f].string(), f);
    std::set<std::size_t> failed;
    std::map<std::size_t, std::string> parts;
    std::size_t at = run.files.front();
    for (const std::string& line : SplitString(output, '\n')) {
        if (const auto named = byName.find(line); named != byName.end()) at = named->second;
        parts[at] += line + "\n";
        if (line.starts_with("ERROR:")) failed.insert(at);
    }
    for (std::size_t f : failed) (*reports)[f] = parts[f];
    const bool stagesFailed = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2;
    if (!stagesFailed || failed.empty()) (*reports)[at] = parts[at];
}

}  // namespace

fs::path FindValidator() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (end > start) {
            const fs::path candidate = fs::path(folders.substr(start, end - start)) / "glslangValidator";
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

std::vector<std::string> CheckStageSets(const std::vector<StageSet>& sets, const fs::path& validator) {
    std::vector<std::string> results(sets.size());
    // Each text is checked once, in the first file that holds it; `checked` maps every stage of a
    // set to that file.
    std::vector<fs::path> files;
    std::map<std::string, std::size_t> fileOfText;
    std::vector<std::vector<std::size_t>> checked(sets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        std::error_code ec;
        fs::create_directories(sets[s].workDir, ec);
        if (ec) {
            results[s] = sets[s].workDir.string() + ": " + ec.message();
            continue;
        }
        for (const Stage& stage : sets[s].stages) {
            const fs::path file = sets[s].workDir / stage.name;
            if (!WriteFile(file, stage.text)) {
                results[s] = file.string() + ": cannot write";
                break;
            }
            // The extension says which kind of stage the text is.
            const auto [at, added] =
                fileOfText.emplace(file.extension().string() + "\n" + stage.text, files.size());
            if (added) files.push_back(file);
            checked[s].push_back(at->second);
        }
    }
    if (validator.empty()) return results;

    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Run> runs = SplitIntoRuns(files, processors);
    CarryOut(runs, validator, files, processors);
    std::map<std::size_t, std::string> reports;
    for (const Run& run : runs) {
        if (run.status != 0) Blame(run, files, &reports);
    }
    for (std::size_t s = 0; s < sets.size(); ++s) {
        if (!results[s].empty()) continue;
        for (std::size_t i = 0; i < checked[s].size(); ++i) {
            const auto report = reports.find(checked[s][i]);
            if (report == reports.end()) continue;
            results[s] = sets[s].stages[i].name + ": " + report->second;
            break;
        }
    }
    return results;
}

std::string CheckStages(const std::vector<Stage>& stages, const fs::path& validator,
                        const fs::path& workDir) {
    return CheckStageSets({{stages, workDir}}, validator).front();
}

}  // namespace fxtool
