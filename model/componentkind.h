#pragma once

#include <cstdint>

// What a component is. Each class reports its own (CComponent::GetKind), so a kind is tested
// by this one value, never by the class or the command that inserts it. The high four bits
// name the class, the low four the kind within it, counted as that class numbers its kinds
// (GATE_AND, DEVICE_SWITCH, SEQ_RAM, ...).
enum class ComponentKind : std::uint8_t {
    OTHER = 0x00,  // a plain component, such as a group of copied components
    IC = 0x01,
    WIRE = 0x02,
    // Wiring without delay: joins bits of buses (splitter) or nets of one name (tunnel).
    SPLITTER = 0x03,
    TUNNEL = 0x04,
    AND = 0x10,
    OR = 0x11,
    XOR = 0x12,
    NOT = 0x13,
    TRISTATE = 0x14,
    MUX = 0x15,
    SWITCH = 0x20,
    LED = 0x21,
    SEVEN_SEGMENT = 0x22,
    INPUT_PIN = 0x23,
    OUTPUT_PIN = 0x24,
    NUMBER_DISPLAY = 0x25,
    CLOCK = 0x26,
    LABEL = 0x27,
    CONSTANT = 0x28,
    RS_FLIPFLOP = 0x30,
    RAM = 0x32,
    SHIFT_REGISTER = 0x34,
    // The parts library: classes 4 (clocked parts, memories, the push button) and 5
    // (combinational parts), numbered as library/librarykind.h numbers its kinds.
    LIBRARY_FIRST = 0x40,
};

constexpr bool IsGate(ComponentKind kind) {
    return (static_cast<unsigned>(kind) >> 4) == 1;
}
constexpr bool IsIoDevice(ComponentKind kind) {
    return (static_cast<unsigned>(kind) >> 4) == 2;
}
constexpr bool IsStoringDevice(ComponentKind kind) {
    return (static_cast<unsigned>(kind) >> 4) == 3;
}
constexpr bool IsLibraryDevice(ComponentKind kind) {
    const unsigned group = static_cast<unsigned>(kind) >> 4;
    return group == 4 || group == 5;
}
// The kind of library kind `number` (0 to 31).
constexpr ComponentKind LibraryComponentKind(int number) {
    return static_cast<ComponentKind>(static_cast<unsigned>(ComponentKind::LIBRARY_FIRST) +
                                      (static_cast<unsigned>(number) & 0x1Fu));
}
// The kind `number` of the class whose kind 0 is `first`. A number the class does not know
// still gives a kind of that class, so such a component is tested as one of its class.
constexpr ComponentKind KindInClass(ComponentKind first, int number) {
    return static_cast<ComponentKind>(static_cast<unsigned>(first) |
                                      (static_cast<unsigned>(number) & 0x0Fu));
}
