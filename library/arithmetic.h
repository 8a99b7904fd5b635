#pragma once

#include <vector>

struct CLibraryKindInfo;

// The adder, subtractor, comparator, ALU and bit extender.
void AddArithmeticKinds(std::vector<CLibraryKindInfo>& kinds);

// The ALU's operation codes on its OP input.
constexpr int ALU_ADD = 0;
constexpr int ALU_SUBTRACT = 1;
constexpr int ALU_AND = 2;
constexpr int ALU_OR = 3;
constexpr int ALU_XOR = 4;
constexpr int ALU_NOT = 5;
constexpr int ALU_SHIFT_LEFT = 6;
constexpr int ALU_SHIFT_RIGHT = 7;
constexpr int ALU_PASS_A = 8;
constexpr int ALU_PASS_B = 9;
constexpr int ALU_INCREMENT = 10;
constexpr int ALU_DECREMENT = 11;
constexpr int ALU_SHIFT_RIGHT_SIGNED = 12;
constexpr int ALU_NEGATE = 13;
// 14 and 15 give 0.
constexpr int ALU_OPERATIONS = 16;
