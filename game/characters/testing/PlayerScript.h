// A param script written by a test and given to a character.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Param.h"
#include "game/characters/Player.h"

namespace game::testing {

// Gives `player` the param script `text`; a script that does not load fails the test with the
// parser's message.
inline void SetScript(IPlayer& player, const std::string& text) {
    std::string error;
    gmlib::CParam* root = gmlib::CParam::LoadFile(text.c_str(), static_cast<unsigned>(text.size()), &error);
    ASSERT_NE(nullptr, root) << error;
    player.param = std::shared_ptr<const gmlib::IParam>(root);
}

}  // namespace game::testing
