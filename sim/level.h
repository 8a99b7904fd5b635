#pragma once

constexpr int LEVEL_LOW = 0;
constexpr int LEVEL_HIGH = 1;
constexpr int LEVEL_UNDEFINED = 2;
constexpr int LEVEL_OPEN = 3;

// Negation swaps 0 and 1 and leaves 2 and 3 alone.
constexpr int InvertLevel(int level) {
    return level == LEVEL_LOW ? LEVEL_HIGH : level == LEVEL_HIGH ? LEVEL_LOW : level;
}
