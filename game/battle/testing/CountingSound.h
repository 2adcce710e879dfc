// The tests' sound buffer: it plays nothing and counts what is asked of it.
#pragma once

#include "graphics/SoundBuffer.h"

namespace game::testing {

class CountingSound final : public dxlib::ISoundBuffer {
public:
    void Play(DWORD offset) override {
        ++plays;
        lastOffset = offset;
    }
    void PlayLoop(DWORD offset) override {
        ++loops;
        lastOffset = offset;
        playing = true;
    }
    dxlib::ISoundBuffer* Duplicate() override { return nullptr; }
    void Resume() override {}
    void Stop() override {
        ++stops;
        playing = false;
    }
    void SetVolume(int value) override { volume = value; }
    int GetVolume() override { return volume; }
    bool IsPlaying() override { return playing; }
    // 1 byte per millisecond keeps the arithmetic visible.
    DWORD MsecToBytes(DWORD milliseconds) override { return milliseconds; }

    int plays = 0;
    int loops = 0;
    int stops = 0;
    int volume = 0;
    DWORD lastOffset = 0;
    bool playing = false;
};

}  // namespace game::testing
