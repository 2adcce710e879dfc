// What the objects of one class share (buffers made as they load) goes with the last of them.
#pragma once

namespace game {

// A member of such a class: its objects alive are counted, and the last to go calls Release.
// A plain count: characters are made and destroyed on one thread at a time (the game thread waits
// for a battle's loading thread before it destroys that battle or starts another loading).
template <void (*Release)()>
class ReleasedWithLast {
public:
    ReleasedWithLast() { ++alive; }
    ReleasedWithLast(const ReleasedWithLast&) { ++alive; }
    // An assigned object stays one object.
    ReleasedWithLast& operator=(const ReleasedWithLast&) { return *this; }
    ~ReleasedWithLast() {
        if (--alive == 0) Release();
    }

private:
    static inline int alive = 0;
};

}  // namespace game
