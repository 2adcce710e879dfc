// libFuzzer entry: a character's own text files from the archives, where a patch can put anything.
// The input is split at zero bytes into the two weapon-name lists, the two interaction files and a
// colour table; the weapon tables must be built and the colours applied without reading outside
// any list, and every matrix must have its full size. Also compiled into the character tests (with
// TORNELIX_FUZZ_IN_TESTS, which leaves out the libFuzzer entry), which replay the checked-in corpus
// through CharacterFilesFuzzOne.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/characters/WeaponIdTable.h"
#include "game/characters/testing/PathStackLoader.h"
#include "game/characters/testing/TestFigure.h"
#include "game/characters/testing/TestPlayer.h"
#include "graphics/ErrorBox.h"

int CharacterFilesFuzzOne(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        dxlib::SetErrorBoxHook([](const std::string&, const std::string&) {});
        return true;
    }();
    static_cast<void>(quiet);

    const wchar_t* const names[] = {L"player/01/weapon/wid.txt", L"player/02/weapon/wid.txt",
                                    L"player/01/weapon/02.txt", L"player/02/weapon/01.txt", L"color.txt"};
    game::testing::MemoryFiles files;
    std::size_t part = 0;
    std::string current;
    for (std::size_t i = 0; i <= size && part < 5; ++i) {
        if (i == size || data[i] == 0) {
            files.Add(names[part++], current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }

    std::array<game::WeaponIdMatrix, 2> tables;
    static_cast<void>(game::WeaponIdTable::Load(tables, &files, 1, 2));
    for (int s = 0; s < 2; ++s) {
        const std::size_t columns = tables[1 - s].size();
        for (const auto& row : tables[s])
            if (row.size() != columns) std::abort();
    }

    game::testing::TestPlayer player(0);
    player.figure = gmlib::smart_ptr<game::PlayerFigure>(game::testing::TestFigure::Create({"root"}, 3, 0));
    player.LoadColorTable(&files);
    return 0;
}

#ifndef TORNELIX_FUZZ_IN_TESTS
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return CharacterFilesFuzzOne(data, size);
}
#endif
