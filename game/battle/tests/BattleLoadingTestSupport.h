// Files for the battle's loading and its round assets, from memory: every loader the battle opens
// reads one store (names with "/") and notes the names it was asked for.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/battle/BattleLoading.h"
#include "game/characters/testing/PathStackLoader.h"

namespace game::testing {

class MemoryBattleFiles final : public IBattleFiles {
public:
    MemoryBattleFiles() { SetBattleFiles(this); }
    ~MemoryBattleFiles() override { SetBattleFiles(nullptr); }
    MemoryBattleFiles(const MemoryBattleFiles&) = delete;
    MemoryBattleFiles& operator=(const MemoryBattleFiles&) = delete;

    std::unique_ptr<IFieldFileLoader> OpenLoader() override { return std::make_unique<Loader>(*this); }
    IFieldFileLoader* GetSharedLoader() override { return &shared; }

    // Every name asked of any loader, with its folder, in order.
    std::vector<std::wstring> Asked() {
        const std::lock_guard<std::mutex> guard(lock);
        return asked;
    }
    bool WasAsked(const std::wstring& name) {
        for (const std::wstring& each : Asked())
            if (each == name) return true;
        return false;
    }

    MemoryFiles store;

private:
    class Loader final : public IFieldFileLoader {
    public:
        explicit Loader(MemoryBattleFiles& owner) : owner(owner) {}
        common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name,
                                std::uint32_t offset, std::uint32_t length) override {
            // Named with "/", as the store is, whatever the path stack writes.
            std::wstring full = std::wstring(paths.GetCurrent()) + name;
            std::replace(full.begin(), full.end(), L'\\', L'/');
            {
                const std::lock_guard<std::mutex> guard(owner.lock);
                owner.asked.push_back(full);
            }
            return owner.store.Load(out, full, offset, length);
        }
        int Push(const std::wstring& path) override { return paths.Push(path); }
        int Pop() override { return paths.Pop(); }
        const wchar_t* GetCurrent() const override { return paths.GetCurrent(); }

    private:
        MemoryBattleFiles& owner;
        gmlib::CPathManager paths;
    };

    std::mutex lock;
    std::vector<std::wstring> asked;
    Loader shared{*this};
};

}  // namespace game::testing
