#pragma once

// The one process-wide generator: state = state * 214013 + 2531011 (32-bit),
// result (state >> 16) & 0x7FFF. Runs repeat because every simulation reseeds it with 1.
void SeedRandom(unsigned seed);
int NextRandom();
// The generator's state, to put it back with SeedRandom.
unsigned RandomState();
