/*
 * Checks built circuits by behaviour: random and written-out functions go through
 * CCircuitBuilder::Build, and the result is simulated against the function's own table.
 * ExpectPasses first saves the circuit and reads it back, so a failure may also lie in the writer
 * or the reader. Two further tests look at the gates used and at a refusal.
 */
#include "analysis/circuitbuilder.h"

#include <gtest/gtest.h>

#include <random>

#include "components/complexcomponent.h"
#include "components/gate.h"
#include "components/readcircuit.h"
#include "model/inputport.h"
#include "model/outputport.h"
#include "model/xmlwriter.h"
#include "testing/testrunner.h"

namespace {

CLogicFunction RandomFunction(std::mt19937& random, int inputs, int outputs) {
    CLogicFunction f;
    for (int i = 0; i < inputs; ++i) {
        f.m_inputs.push_back(std::string(1, static_cast<char>('A' + i)));
    }
    std::uniform_int_distribution<int> pick(0, 9);
    for (int o = 0; o < outputs; ++o) {
        f.m_outputs.push_back("Y" + std::to_string(o));
        // Each output gets its own column of values, sized after the inputs have been filled in.
        std::vector<char>& values = f.m_values.emplace_back(f.Combinations());
        for (char& v : values) {
            const int p = pick(random);
            // Of the ten picks, 0 to 3 give high, 4 gives any and 5 to 9 give low.
            v = p < 4 ? VALUE_HIGH : p < 5 ? VALUE_ANY : VALUE_LOW;
        }
    }
    return f;
}

// The saved circuit, read back as the editor opens it, passes the function's table.
void ExpectPasses(CComplexComponent* built, const CLogicFunction& f) {
    CReadCircuitResult read = ReadCircuit(DocumentToXml(built));
    // A failed ASSERT leaves only this helper; the calling test goes on with its next circuit.
    ASSERT_TRUE(read.root);
    ASSERT_EQ(read.errors, "");
    CTestRunner runner(f.ToTable(), read.root.get());
    ASSERT_EQ(runner.GetErrors(), "");
    for (const CRowResult& result : runner.RunAll()) {
        // EXPECT lets the loop go on, so each failing row is reported with its inputs.
        EXPECT_TRUE(result.passed) << runner.DescribeInputs(result.row);
    }
}

TEST(CircuitBuilder, EveryBuiltCircuitPassesItsTableWithEachGateSet) {
    std::mt19937 random(11);
    for (const EGateSet set : {EGateSet::AndOrNot, EGateSet::NandOnly, EGateSet::NorOnly}) {
        for (int round = 0; round < 12; ++round) {
            // Inputs cycle through 1 to 5 and outputs through 1 to 3, so the 12 rounds give 12
            // different pairs; round 7 has 3 inputs and 2 outputs.
            const int inputs = 1 + round % 5;
            const CLogicFunction f = RandomFunction(random, inputs, 1 + round % 3);
            // Both forms build the same function, while each gate set draws new ones from the
            // shared generator.
            for (const EForm form : {EForm::Disjunctive, EForm::Conjunctive}) {
                std::string error;
                auto built = CCircuitBuilder::Build(f, set, form, error);
                ASSERT_TRUE(built) << error;
                ExpectPasses(built.get(), f);
            }
        }
    }
}

TEST(CircuitBuilder, WideTermsAndConstantsBecomeTreesAndFreeGates) {
    CLogicFunction f;
    std::string error;
    // Y has terms of six literals, Z a sum of five, Null and Eins are constantly 0 and 1, and P is
    // a lone negated input.
    ASSERT_TRUE(
        CLogicFunction::FromExpressions("Y = A&B&C&D&E&!F | !A&!B&!C&!D&!E&F\n"
                                        "Z = A | B | C | D | !E\n"
                                        "Null = A & !A\nEins = A | !A\nP = !C\n",
                                        f, error))
        << error;
    for (const EGateSet set : {EGateSet::AndOrNot, EGateSet::NandOnly, EGateSet::NorOnly}) {
        auto built = CCircuitBuilder::Build(f, set, EForm::Disjunctive, error);
        ASSERT_TRUE(built) << error;
        ExpectPasses(built.get(), f);
    }
}

TEST(CircuitBuilder, NandAndNorCircuitsUseOnlyTheirGate) {
    CLogicFunction f;
    std::string error;
    // A full adder: Co is the carry and S the sum of three bits.
    ASSERT_TRUE(
        CLogicFunction::FromExpressions("Co = A&B | A&Ci | B&Ci\nS = A ^ B ^ Ci\n", f, error));
    struct Case {
        EGateSet set;
        int kind;
        bool negated;
    };
    for (const Case& c :
         {Case{EGateSet::NandOnly, GATE_AND, true}, Case{EGateSet::NorOnly, GATE_OR, true}}) {
        auto built = CCircuitBuilder::Build(f, c.set, EForm::Disjunctive, error);
        ASSERT_TRUE(built) << error;
        int gates = 0;
        for (CComponent* child : built->m_children) {
            // Children that are not gates are passed over.
            if (auto* gate = dynamic_cast<CGate*>(child)) {
                ++gates;
                EXPECT_EQ(gate->m_nKind, c.kind);
                EXPECT_EQ(gate->m_outputs[0]->m_bNegated, c.negated);
                // A negated input would be a hidden inverter, and so a second kind of gate.
                for (const CInputPort* in : gate->m_inputs) {
                    EXPECT_FALSE(in->m_bNegated);
                }
            }
        }
        // Without this, a circuit with no gates would pass, as the loop would have checked
        // nothing.
        EXPECT_GT(gates, 0);
    }
}

TEST(CircuitBuilder, RefusesWhatItCannotBuild) {
    CLogicFunction f;
    // One input more than the limit. All share a name and there are no outputs, so the exact
    // message below shows that the count was the reason for refusal.
    f.m_inputs.assign(13, "A");
    std::string error;
    EXPECT_FALSE(CCircuitBuilder::Build(f, EGateSet::AndOrNot, EForm::Disjunctive, error));
    EXPECT_EQ(error, "Gebaut werden Schaltungen mit höchstens 12 Eingängen.\n");
}

}  // namespace
