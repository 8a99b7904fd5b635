#pragma once

class CComponent;

// One wake-up: `target`'s Simulate is called when the clock reaches `time`.
struct CSimEvent {
    CComponent* target = nullptr;
    int time = 0;
};
