// libFuzzer entry for the archive reader: the input is an archive file. Also compiled into the
// framework tests, which replay the checked-in corpus through it.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "framework/ArchiveLoader.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/tests/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = (platform::test::ProcessTempFolder() / "archive.arc").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::wstring name = platform::FromHostPath(path);
    std::unique_ptr<gmlib::CArchiveLoader> lazy(gmlib::CArchiveLoader::Open(name, false));
    std::unique_ptr<gmlib::CArchiveLoader> preloaded(gmlib::CArchiveLoader::Open(name, true));
    // Preloading changes where the bytes come from, never whether the archive is accepted or what
    // it delivers.
    if (!lazy != !preloaded) std::abort();
    if (lazy) {
        std::vector<std::uint8_t> a, b;
        for (const auto& [key, entry] : lazy->GetDirectory()) {
            for (std::uint32_t offset : {0u, 1u, entry.size}) {
                const auto ra = lazy->Load(a, key, offset, 3);
                const auto rb = preloaded->Load(b, key, offset, 3);
                if (ra != rb || a != b) std::abort();
            }
        }
    }
    std::remove(path.c_str());
    return 0;
}
