// databuild CONTENT OUT [--stage DIR]   makes OUT/data.arc and OUT/patch00.arc .. patch07.arc from
//                                       CONTENT/manifest.txt and manifest.d/ (stage: OUT/.stage unless given)
// databuild --check CONTENT GAMEDIR     checks the archives of GAMEDIR against CONTENT/reads.txt and
//                                       reads.d/ and the manifest's param scripts, and the key lists
//                                       CONTENT/keys/*.txt against their names and the keys read;
//                                       one line per problem
#include <filesystem>
#include <iostream>

#include "tools/databuild/ContentLists.h"
#include "tools/databuild/DataBuild.h"
#include "tools/databuild/KeyList.h"
#include "tools/databuild/Validate.h"

namespace {

namespace fs = std::filesystem;

// Changes whenever the tool is rebuilt, so that changed generators make every file again.
std::string ToolStamp(const char* self) {
    std::error_code ec;
    const auto time = fs::last_write_time(self, ec).time_since_epoch().count();
    if (ec) return "unknown";
    return std::to_string(fs::file_size(self, ec)) + ":" + std::to_string(time);
}

int Check(const std::string& content, const std::string& gameDir) {
    std::vector<databuild::ManifestLine> reads;
    std::vector<databuild::Entry> manifest;
    std::vector<databuild::KeyName> keys;
    std::string error = databuild::ReadReadsLists(content, reads);
    if (error.empty()) error = databuild::ReadManifestLists(content, manifest);
    if (error.empty()) error = databuild::ReadKeyLists(content, keys);
    if (!error.empty()) {
        std::cerr << "databuild: " << error << '\n';
        return 1;
    }
    auto problems = databuild::Validate(gameDir, reads, manifest);
    for (auto& p : databuild::CheckKeys(keys, reads)) problems.push_back(std::move(p));
    for (const auto& p : problems) std::cerr << "databuild: " << p << '\n';
    if (problems.empty()) std::cout << "databuild: " << reads.size() << " reads found\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--check") return Check(args[1], args[2]);
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--stage")) {
        std::cerr << "usage: databuild CONTENT OUT [--stage DIR] | databuild --check CONTENT GAMEDIR\n";
        return 2;
    }
    databuild::Options options{args[0], args[1],
                               args.size() == 4 ? args[3] : (fs::path(args[1]) / ".stage").string(),
                               ToolStamp(argv[0])};
    const std::string error = databuild::Build(options, std::cout);
    if (!error.empty()) {
        std::cerr << "databuild: " << error << '\n';
        return 1;
    }
    return 0;
}
