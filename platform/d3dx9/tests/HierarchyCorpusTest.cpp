// Replays the hierarchy fuzzer's corpus, and every cut of the skinned fixture, through the check
// the fuzzer runs: none may crash, leak a frame, or break the invariants (the check traps then).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3d9/tests/TestDevices.h"
#include "platform/d3dx9/fuzz/HierarchyCheck.h"
#include "platform/win32/tests/FuzzCorpus.h"

namespace {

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
    const auto check = [this](const std::uint8_t* data, std::size_t size) {
        return d3dx9::fuzz::CheckHierarchy(device, data, size);
    };
    EXPECT_GT(corpus::ReplayFolder(TEST_FIXTURES_DIR "/hierarchy_corpus", check), 0);
}

TEST_F(HierarchyFuzzCorpus, EveryCutAndByteChangeOfTheSkinnedFixtureIsHandled) {
    const std::string known = corpus::ReadFile(TEST_FIXTURES_DIR "/skinned.x");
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
