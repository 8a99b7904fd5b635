#pragma once

#include <string>

// The example document "Siebensegment": four switches set a digit 0 to 9 in binary (8-4-2-1),
// a number display shows its value, and and-gates followed by or-gates light the segments of a
// seven-segment display.
std::string SevenSegmentDecoder();
