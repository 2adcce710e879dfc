// The server's main thread: calls the application's Update 60 times a second on a schedule of
// 16666 us steps that is never reset, so frames that ran late are caught up back to back. The
// schedule runs on the performance counter and each wait on a high-resolution timer, so that a frame
// starts on its tick, never early.
#pragma once

#include <cstdint>

#include "framework/Application.h"
#include "framework/Thread.h"

namespace game {

class MainThread : public gmlib::CThread {
public:
    static constexpr std::uint32_t kFrameMicroseconds = 16666;

    ~MainThread() override { Stop(); }

    // The application whose Update runs; not owned, and it must outlive the thread.
    void SetApplication(gmlib::IApplication* application) { this->application = application; }

protected:
    void Run() override;

private:
    gmlib::IApplication* application = nullptr;
};

}  // namespace game
