/*
 * Moves relayed server frames into the game thread's input queue. Schedule is called once per
 * pass. RunFront appends the oldest frame's input to inputs and drops it. lastRun and starved
 * carry the timing from one pass to the next.
 */
#include "game/app/ServerFrameScheduler.h"

#include "platform/win32/Time.h"

namespace game {

namespace {

void RunFront(std::deque<ServerFrame>& frames, std::deque<InputEntry>& inputs) {
    inputs.push_back(frames.front().input);
    frames.pop_front();
}

}  // namespace

void ServerFrameScheduler::Schedule(std::deque<ServerFrame>& frames, std::deque<InputEntry>& inputs,
                                    int delay, bool reportOn, bool battleOnTop,
                                    const std::deque<DWORD>& arrivals, INetworkReport& report) {
    const DWORD now = timeGetTime();
    const int queued = static_cast<int>(frames.size());
    if (delay == 11) {
        if (queued > 5 && reportOn && battleOnTop) report.Burst(queued - 1);
        while (!frames.empty()) RunFront(frames, inputs);
        return;
    }
    if (queued > delay + 3) {
        if (reportOn && battleOnTop) report.Burst(queued - delay + 1);
        while (static_cast<int>(frames.size()) >= delay) RunFront(frames, inputs);
        lastRun = now;
    }
    // At most one frame runs per 16 ms. Right after a burst lastRun equals now, so this pass ends
    // here. DWORD subtraction stays correct across timeGetTime wraparound.
    if (now - lastRun < 16) return;
    if (frames.empty()) {
        starved = true;
        return;
    }
    // Example: delay 5 waits 83 ms after a frame's arrival.
    const DWORD wait = static_cast<DWORD>(delay * 1000 / 60);
    const ServerFrame& front = frames.front();
    if (now - front.receiveTime < wait) return;
    // A silence is reported only after a pass found the queue empty. Its first number is the gap
    // between the two newest arrivals.
    if (starved && reportOn && front.receiveTime != 0 && now - frames.back().receiveTime < 10000 &&
        arrivals.size() >= 2) {
        report.Silence(static_cast<int>(arrivals[0] - arrivals[1]), static_cast<int>(now - lastRun));
    }
    RunFront(frames, inputs);
    lastRun = now;
    starved = false;
}

}  // namespace game
