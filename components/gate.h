#pragma once

#include <string>

#include "model/component.h"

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

    // The level the gate computes from its inputs as they read now.
    int Evaluate() const;

    // The file's type keyword of a kind ("and", ..., "mux"); empty for an unknown kind.
    static const char* TypeName(int kind);
    // The kind of a type keyword, or -1 when it names no gate.
    static int KindFromTypeName(const std::string& name);

    int m_nKind;

private:
    void CreatePorts();
    // 3 (unconnected) for an input the gate does not have.
    int InputLevel(std::size_t index) const;
};
