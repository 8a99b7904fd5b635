#pragma once

class CSimTarget;

// One wake-up: `target`'s Simulate is called when the clock reaches `time`.
struct CSimEvent {
    CSimTarget* target = nullptr;
    int time = 0;
};
