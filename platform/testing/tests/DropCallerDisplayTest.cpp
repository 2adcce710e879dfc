#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Each of the display variables that is set, as "NAME=value ".
std::string SetDisplayVariables() {
    std::string set;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* value = std::getenv(name)) set += std::string(name) + "=" + value + " ";
    }
    return set;
}

// What a static initialiser of default priority sees, such as a test environment or a registration.
const std::string seenByStaticInitialiser = SetDisplayVariables();

// Run by hand with the variables set (tools.TestsSeeNoDisplay.StartedByHand), not only under CTest.
TEST(CallerDisplay, NeitherStaticInitialisersNorTestsSeeTheCallersDisplay) {
    EXPECT_EQ("", seenByStaticInitialiser);
    EXPECT_EQ("", SetDisplayVariables());
}

}  // namespace
