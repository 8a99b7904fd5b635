#pragma once

#include <cstddef>
#include <string>

#include "model/component.h"
#include "sim/busvalue.h"
#include "sim/level.h"
#include "sim/simulator.h"

constexpr int GATE_AND = 0;
constexpr int GATE_OR = 1;
constexpr int GATE_XOR = 2;
constexpr int GATE_NOT = 3;
constexpr int GATE_TRISTATE = 4;
constexpr int GATE_MUX = 5;

// The six combinational elements as one class; the kind decides ports, evaluation and delay.
// The symbol is the name of the first input, drawn inside the box.
class CCircuitReader;
class CGate : public CComponent {
public:
    CGate(CComponent* parent, const CComponentFrame& frame, const std::string& id, int kind);
    // Consumes the gate's element; ports and size as the file gives them, not refitted.
    CGate(CComponent* parent, int kind, CCircuitReader* reader);

    void Draw(CDC* dc) override;
    void Simulate(CSimulator* sim) override;
    std::string ToXml(CIdMap* map, int depth) override;
    unsigned GetCommandId() const override;
    ComponentKind GetKind() const override { return KindInClass(ComponentKind::AND, m_nKind); }
    static bool HasKind(ComponentKind kind) { return IsGate(kind); }

    // The level the gate computes from its inputs as they read now.
    int Evaluate() const;
    // The level a gate of `kind` with `count` inputs computes, input i reading level(i):
    // the one rule for the objects and the simulation image. With the kind known when
    // compiling and a fixed count, the loop unrolls into a few compares.
    template <int Kind, typename Level>
    static int EvaluateKind(std::size_t count, Level&& level);
    template <typename Level>
    static int EvaluateKind(int kind, std::size_t count, Level&& level);
    // What Simulate does, for the objects and the simulation image alike: evaluates
    // io.InputCount() inputs read by io.Input(i), draws the delay from io.Simulator() and
    // hands both to io.Send (which sends nothing for a gate without output).
    template <int Kind, class Io>
    static void StepKind(Io& io);
    template <class Io>
    static void Step(int kind, Io& io);
    // The value a gate of `kind` with `count` inputs computes on `width` bits: per bit what
    // EvaluateKind gives. Input i reads bus(i); tristate's enable and the multiplexer's
    // selects stay one bit and read level(i).
    template <typename Bus, typename Level>
    static CBusValue EvaluateBusKind(int kind, std::size_t count, int width, Bus&& bus,
                                     Level&& level);
    // The same with the kind known when compiling. Bits beyond `mask` may be set in what
    // bus(i) gives (a negation flips them); the result is cut to `mask`.
    template <int Kind, typename Bus, typename Level>
    static CBusValue EvaluateBusKind(std::size_t count, std::uint64_t mask, Bus&& bus,
                                     Level&& level);
    // Step for a gate wider than one bit: io.Mask() (WidthMask of its width), io.InputBus(i)
    // and io.SendBus(value, delay) besides Step's. The delay is drawn as for one bit.
    template <int Kind, class Io>
    static void StepBusKind(Io& io);
    template <class Io>
    static void StepBus(int kind, Io& io);
    // The bits the gate works on: its output's width.
    int GetBusWidth() const;
    // Gives the output and every data input `width` bits; tristate's enable and the
    // multiplexer's selects keep one.
    void SetBusWidth(int width);
    // Whether input i is one of the one-bit controls of `kind`.
    static bool IsControlInput(int kind, std::size_t i) {
        return (kind == GATE_TRISTATE && i == 0) || (kind == GATE_MUX && i >= 4);
    }
    // The delay of one evaluation: and, or, xor and not draw 10 or 14 from the generator on
    // every evaluation, with or without a receiver, so runs repeat exactly; the others wait 1.
    // The draw is the simulator's own.
    static int NextDelay(int kind, CSimulator* sim) {
        return kind <= GATE_NOT ? (sim->NextRandom() % 5 == 3 ? 14 : 10) : 1;
    }

    // The file's type keyword of a kind ("and", ..., "mux"); empty for an unknown kind.
    static const char* TypeName(int kind);
    // The kind of a type keyword, or -1 when it names no gate.
    static int KindFromTypeName(const std::string& name);

    int m_nKind;

private:
    void CreatePorts();
};

template <int Kind, typename Level>
int CGate::EvaluateKind(std::size_t count, Level&& level) {
    // 3 (unconnected) for an input the gate does not have.
    [[maybe_unused]] auto input = [&](std::size_t i) { return i < count ? level(i) : LEVEL_OPEN; };
    if constexpr (Kind == GATE_AND) {
        for (std::size_t i = 0; i < count; ++i) {
            const int l = level(i);
            if (l != LEVEL_OPEN && l != LEVEL_HIGH) {
                return LEVEL_LOW;
            }
        }
        return LEVEL_HIGH;
    } else if constexpr (Kind == GATE_OR) {
        for (std::size_t i = 0; i < count; ++i) {
            if (level(i) == LEVEL_HIGH) {
                return LEVEL_HIGH;
            }
        }
        return LEVEL_LOW;
    } else if constexpr (Kind == GATE_XOR) {
        int ones = 0;
        for (std::size_t i = 0; i < count; ++i) {
            ones += level(i) == LEVEL_HIGH ? 1 : 0;
        }
        return ones == 1 ? LEVEL_HIGH : LEVEL_LOW;
    } else if constexpr (Kind == GATE_NOT) {
        // Without an input the gate reads open, like an unconnected one.
        return input(0);
    } else if constexpr (Kind == GATE_TRISTATE) {
        if (count < 2) {
            return LEVEL_LOW;
        }
        return input(0) == LEVEL_HIGH ? input(1) : LEVEL_LOW;
    } else if constexpr (Kind == GATE_MUX) {
        // An open select counts as 0, so a mux with s1 left free works as a 2-to-1 mux; an
        // undefined select makes the result undefined.
        const int s0 = input(4);
        const int s1 = input(5);
        if (s0 == LEVEL_UNDEFINED || s1 == LEVEL_UNDEFINED) {
            return LEVEL_UNDEFINED;
        }
        const int select = (s0 == LEVEL_HIGH ? 1 : 0) + (s1 == LEVEL_HIGH ? 2 : 0);
        return input(static_cast<std::size_t>(select));
    } else {
        return LEVEL_UNDEFINED;
    }
}

template <typename Level>
int CGate::EvaluateKind(int kind, std::size_t count, Level&& level) {
    switch (kind) {
        case GATE_AND:
            return EvaluateKind<GATE_AND>(count, level);
        case GATE_OR:
            return EvaluateKind<GATE_OR>(count, level);
        case GATE_XOR:
            return EvaluateKind<GATE_XOR>(count, level);
        case GATE_NOT:
            return EvaluateKind<GATE_NOT>(count, level);
        case GATE_TRISTATE:
            return EvaluateKind<GATE_TRISTATE>(count, level);
        case GATE_MUX:
            return EvaluateKind<GATE_MUX>(count, level);
        default:
            return LEVEL_UNDEFINED;
    }
}

template <int Kind, class Io>
void CGate::StepKind(Io& io) {
    const int level =
        EvaluateKind<Kind>(io.InputCount(), [&io](std::size_t i) { return io.Input(i); });
    io.Send(level, NextDelay(Kind, io.Simulator()));
}

template <class Io>
void CGate::Step(int kind, Io& io) {
    const int level =
        EvaluateKind(kind, io.InputCount(), [&io](std::size_t i) { return io.Input(i); });
    io.Send(level, NextDelay(kind, io.Simulator()));
}

template <int Kind, typename Bus, typename Level>
CBusValue CGate::EvaluateBusKind(std::size_t count, std::uint64_t mask, Bus&& bus, Level&& level) {
    [[maybe_unused]] auto input = [&](std::size_t i) {
        return i < count ? bus(i) : CBusValue{0, 0, mask};
    };
    CBusValue r{};
    if constexpr (Kind == GATE_AND) {
        // Per bit: 1 unless some input is 0 or undefined; open inputs are left out.
        std::uint64_t ones = mask;
        for (std::size_t i = 0; i < count; ++i) {
            const CBusValue b = bus(i);
            ones &= b.value | b.open;
        }
        r = {ones, 0, 0};
    } else if constexpr (Kind == GATE_OR) {
        std::uint64_t ones = 0;
        for (std::size_t i = 0; i < count; ++i) ones |= bus(i).value;
        r = {ones, 0, 0};
    } else if constexpr (Kind == GATE_XOR) {
        std::uint64_t once = 0;
        std::uint64_t twice = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t v = bus(i).value;
            twice |= once & v;
            once |= v;
        }
        r = {once & ~twice, 0, 0};
    } else if constexpr (Kind == GATE_NOT) {
        r = input(0);
    } else if constexpr (Kind == GATE_TRISTATE) {
        if (count >= 2 && level(0) == LEVEL_HIGH)
            r = input(1);
    } else if constexpr (Kind == GATE_MUX) {
        const int s0 = count > 4 ? level(4) : LEVEL_OPEN;
        const int s1 = count > 5 ? level(5) : LEVEL_OPEN;
        if (s0 == LEVEL_UNDEFINED || s1 == LEVEL_UNDEFINED) {
            r = {0, mask, 0};
        } else {
            r = input(
                static_cast<std::size_t>((s0 == LEVEL_HIGH ? 1 : 0) + (s1 == LEVEL_HIGH ? 2 : 0)));
        }
    } else {
        r = {0, mask, 0};
    }
    return {r.value & mask, r.undefined & mask, r.open & mask};
}

template <typename Bus, typename Level>
CBusValue CGate::EvaluateBusKind(int kind, std::size_t count, int width, Bus&& bus, Level&& level) {
    const std::uint64_t mask = WidthMask(width);
    switch (kind) {
        case GATE_AND:
            return EvaluateBusKind<GATE_AND>(count, mask, bus, level);
        case GATE_OR:
            return EvaluateBusKind<GATE_OR>(count, mask, bus, level);
        case GATE_XOR:
            return EvaluateBusKind<GATE_XOR>(count, mask, bus, level);
        case GATE_NOT:
            return EvaluateBusKind<GATE_NOT>(count, mask, bus, level);
        case GATE_TRISTATE:
            return EvaluateBusKind<GATE_TRISTATE>(count, mask, bus, level);
        case GATE_MUX:
            return EvaluateBusKind<GATE_MUX>(count, mask, bus, level);
        default:
            return BusOfLevel(LEVEL_UNDEFINED, width);
    }
}

template <int Kind, class Io>
void CGate::StepBusKind(Io& io) {
    const CBusValue value = EvaluateBusKind<Kind>(
        io.InputCount(), io.Mask(), [&io](std::size_t i) { return io.InputBus(i); },
        [&io](std::size_t i) { return io.Input(i); });
    io.SendBus(value, NextDelay(Kind, io.Simulator()));
}

template <class Io>
void CGate::StepBus(int kind, Io& io) {
    switch (kind) {
        case GATE_AND:
            return StepBusKind<GATE_AND>(io);
        case GATE_OR:
            return StepBusKind<GATE_OR>(io);
        case GATE_XOR:
            return StepBusKind<GATE_XOR>(io);
        case GATE_NOT:
            return StepBusKind<GATE_NOT>(io);
        case GATE_TRISTATE:
            return StepBusKind<GATE_TRISTATE>(io);
        case GATE_MUX:
            return StepBusKind<GATE_MUX>(io);
        default:
            io.SendBus(CBusValue{0, io.Mask(), 0}, NextDelay(kind, io.Simulator()));
    }
}
