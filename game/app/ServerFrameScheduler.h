// When the frames relayed by the server run: "InputDelay" D (3 to 11) frames after their arrival,
// one per pass, with bursts run at once. D = 11 runs every queued frame at once.
#pragma once

#include <cstdint>
#include <deque>

#include "game/app/NetworkReport.h"
#include "platform/win32/WinTypes.h"

namespace game {

// The unit of the game thread's input queue and input history. Offline `buttons` is the local pad
// word and `extra` 0; in network play `buttons` is seat 0's pad word and `extra` seat 1's.
struct InputEntry {
    std::uint32_t buttons = 0;
    std::uint32_t extra = 0;
};

// A frame received from the server, with its receive time (timeGetTime).
struct ServerFrame {
    InputEntry input;
    DWORD receiveTime = 0;
};

class ServerFrameScheduler {
public:
    // One pass at timeGetTime(): moves the due frames from `frames` to the back of `inputs`.
    // `arrivals` holds the newest server reception times, newest first. Reports go to `report` only
    // when `reportOn` and, for bursts, when the battle scene is on top.
    void Schedule(std::deque<ServerFrame>& frames, std::deque<InputEntry>& inputs, int delay, bool reportOn,
                  bool battleOnTop, const std::deque<DWORD>& arrivals, INetworkReport& report);

private:
    DWORD lastRun = 0;
    bool starved = false;
};

}  // namespace game
