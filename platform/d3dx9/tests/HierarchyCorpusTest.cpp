// Replays the hierarchy fuzzer's corpus, and every cut of the skinned fixture, through the check
// the fuzzer runs: none may crash, leak a frame, or break the invariants (the check traps then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3d9/tests/TestDevices.h"
#include "platform/d3dx9/fuzz/HierarchyCheck.h"

namespace {

std::string ReadHost(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HierarchyFuzzCorpus : public NullDeviceTest {
protected:
    int Check(const std::string& bytes) {
        return d3dx9::fuzz::CheckHierarchy(device, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
    }
    void TearDown() override {
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        NullDeviceTest::TearDown();
    }
};

TEST_F(HierarchyFuzzCorpus, EveryCorpusFileIsHandled) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TEST_FIXTURES_DIR "/hierarchy_corpus")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(0, Check(ReadHost(entry.path())));
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST_F(HierarchyFuzzCorpus, EveryCutAndByteChangeOfTheSkinnedFixtureIsHandled) {
    const std::string known = ReadHost(TEST_FIXTURES_DIR "/skinned.x");
    for (std::size_t cut = 0; cut < known.size(); ++cut) ASSERT_EQ(0, Check(known.substr(0, cut))) << cut;
    for (std::size_t i = 16; i < known.size(); ++i) {
        for (char replacement : {'9', '}', '-'}) {
            std::string changed = known;
            changed[i] = replacement;
            ASSERT_EQ(0, Check(changed)) << i << ":" << replacement;
        }
    }
}

}  // namespace
