// libFuzzer entry for the talk files, which a patch or the loose folder can replace with anything.
// The input is read as one talk file and as both files of a victory talk; every entry must keep its
// weight within the key's total and its lines trimmed and not empty, and a choice must come from the
// table. Also compiled into the battle tests (with TORNELIX_FUZZ_IN_TESTS, which leaves out the
// libFuzzer entry), which replay the checked-in corpus through TalkFuzzOne.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Random.h"
#include "game/battle/VictoryTalk.h"

namespace {

bool Trimmed(const std::string& line) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    return !line.empty() && !blank(line.front()) && !blank(line.back());
}

class SameFile final : public common::IFileLoader {
public:
    explicit SameFile(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring&, std::uint32_t,
                            std::uint32_t) override {
        out = bytes;
        return 0;
    }
    std::vector<std::uint8_t> bytes;
};

}  // namespace

int TalkFuzzOne(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const game::TalkTable table = game::TalkTable::Parse(text);
    for (int k = 0; k < game::TalkTable::kKeyCount; ++k) {
        const auto key = static_cast<game::TalkTable::Key>(k);
        std::int64_t sum = 0;
        for (const game::TalkTable::Entry& entry : table.Entries(key)) {
            if (entry.weight < 0) std::abort();
            sum += entry.weight;
            for (const std::string& line : entry.lines)
                if (!Trimmed(line)) std::abort();
        }
        if (table.Total(key) < 0 || (sum <= INT32_MAX && sum > table.Total(key))) std::abort();

        gmlib::CRandom random(static_cast<std::uint64_t>(size));
        if (const game::TalkTable::Entry* chosen = table.Choose(key, random)) {
            const auto& entries = table.Entries(key);
            if (chosen < entries.data() || chosen >= entries.data() + entries.size()) std::abort();
        }
    }

    SameFile files(std::vector<std::uint8_t>(data, data + size));
    gmlib::CRandom random(1);
    for (int permille : {1000, 500, 50}) {
        // An entry's lines, or the one fallback line.
        for (const std::string& line : game::ChooseVictoryTalk(files, random, 1, 2, permille))
            if (!Trimmed(line)) std::abort();
    }
    return 0;
}

#ifndef TORNELIX_FUZZ_IN_TESTS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return TalkFuzzOne(data, size);
}
#endif
