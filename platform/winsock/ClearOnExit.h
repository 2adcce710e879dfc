#pragma once

#include <tuple>

namespace platform {

// Empties the given lists however the scope is left, so that no record of a call outlives it.
template <typename... Lists>
class ClearOnExit {
public:
    explicit ClearOnExit(Lists&... lists) : lists(lists...) {}
    ~ClearOnExit() {
        std::apply([](auto&... each) { (each.clear(), ...); }, lists);
    }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    std::tuple<Lists&...> lists;
};

}  // namespace platform
