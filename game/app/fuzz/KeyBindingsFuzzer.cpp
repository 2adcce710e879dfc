// libFuzzer entry for "key.ini": the input is the file. Also compiled into the game shell's tests,
// which replay the checked-in corpus through it. Every binding must name the keyboard or one of the
// 16 joysticks the pad opens.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/app/KeyBindings.h"
#include "platform/win32/HostPath.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A name of this process's own in the temporary folder; the file goes again after each input.
    static const std::string name = "tornelix-key-fuzz-" + std::to_string(std::random_device()()) + ".ini";
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const game::KeyBindings bindings = game::ReadKeyBindings(platform::FromHostPath(path.string()));
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (bindings.controlType != 0 && bindings.controlType != 1) std::abort();
    for (const game::PadBinding& binding : bindings.bits)
        if (binding.device > game::ProxyPad::kJoysticks) std::abort();
    return 0;
}
