#pragma once

// The kinds of the parts library ("Bibliothek"). Numbers 0 to 15 are the clocked and input
// parts, 16 to 31 the combinational ones; a component's kind is ComponentKind 0x40 plus the
// number, so the two groups are the component classes 4 and 5.
constexpr int LIB_D_FLIPFLOP = 0;
constexpr int LIB_JK_FLIPFLOP = 1;
constexpr int LIB_T_FLIPFLOP = 2;
constexpr int LIB_D_LATCH = 3;
constexpr int LIB_REGISTER = 4;
constexpr int LIB_COUNTER = 5;
constexpr int LIB_ROM = 6;
constexpr int LIB_RAM = 7;
constexpr int LIB_BUTTON = 8;
constexpr int LIB_MULTIPLEXER = 16;
constexpr int LIB_DEMULTIPLEXER = 17;
constexpr int LIB_DECODER = 18;
constexpr int LIB_ENCODER = 19;
constexpr int LIB_ADDER = 20;
constexpr int LIB_SUBTRACTOR = 21;
constexpr int LIB_COMPARATOR = 22;
constexpr int LIB_ALU = 23;
constexpr int LIB_EXTENDER = 24;
constexpr int LIB_WIDE_AND = 25;
constexpr int LIB_WIDE_OR = 26;
constexpr int LIB_WIDE_XOR = 27;
constexpr int LIB_WIDE_NAND = 28;
constexpr int LIB_WIDE_NOR = 29;
constexpr int LIB_WIDE_XNOR = 30;

// One past the largest kind number.
constexpr int LIBRARY_KIND_LIMIT = 32;
