#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/minimizer.h"

// A Boolean expression over numbered inputs: constants, inputs, not, and and or and xor with
// any number of operands.
struct CExpression {
    enum EKind { CONSTANT, INPUT, NOT, AND, OR, XOR };

    EKind kind = CONSTANT;
    // The constant's value or the input's number.
    int value = 0;
    std::vector<CExpression> operands;

    static CExpression Constant(bool one) { return {CONSTANT, one ? 1 : 0, {}}; }
    static CExpression Input(int index) { return {INPUT, index, {}}; }
    static CExpression Not(CExpression operand);
    // Operands of the same kind are taken in, so a chain stays one flat node.
    static CExpression Join(EKind kind, std::vector<CExpression> operands);
    // The expression of a minimal form over `inputs` inputs (input i is minterm bit n-1-i).
    static CExpression FromForm(const CMinimalForm& form, int inputs);

    // The value for an assignment: bit n-1-i of `minterm` is input i.
    bool Evaluate(std::uint32_t minterm, int inputs) const;
    // The values for every minterm, as a truth table's column of '0' and '1'.
    std::vector<char> Table(int inputs) const;

    // The text with `!`, `&`, `|`, `^` and parentheses only where needed: a product of
    // literals is written tight ("A&!B"), every other operator with blanks around it. Names
    // that are not plain words are written in double quotes.
    std::string ToText(const std::vector<std::string>& names) const;
    // A name as the parser reads it back.
    static std::string QuoteName(const std::string& name);
};
