/*
 * Builds, evaluates and prints Boolean expression trees. Not, Join and FromForm make the inner
 * nodes, and Join keeps a chain of one operator flat. Evaluate walks a tree for one input
 * combination, and Table repeats the walk for each combination to get a truth table column. ToText
 * walks the same tree, sets parentheses by Precedence and passes input names through QuoteName.
 * Input 0 is the highest minterm bit, so the input count given to Evaluate must match the width of
 * the minterm.
 */
#include "analysis/expression.h"

#include <algorithm>

namespace {

// A higher rank binds tighter; ToText puts parentheses around an operand whose rank is below that
// of the node holding it. Constants and inputs rank highest, so they get none.
int Precedence(CExpression::EKind kind) {
    switch (kind) {
        case CExpression::OR:
            return 1;
        case CExpression::XOR:
            return 2;
        case CExpression::AND:
            return 3;
        case CExpression::NOT:
            return 4;
        default:
            return 5;
    }
}

// Recursive, so !!A counts as a literal too and keeps a product tight in ToText.
bool IsLiteral(const CExpression& e) {
    return e.kind == CExpression::CONSTANT || e.kind == CExpression::INPUT ||
           (e.kind == CExpression::NOT && IsLiteral(e.operands[0]));
}

bool IsWordByte(unsigned char c, bool first) {
    if (c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return true;
    }
    if (c >= '0' && c <= '9') {
        return !first;
    }
    // Letters beyond ASCII in either code page; the signs for not and and stay operators.
    return c >= 0x80 && c != 0xAC && c != 0xB7 && c != 0xC2;
}

}  // namespace

CExpression CExpression::Not(CExpression operand) {
    CExpression e{NOT, 0, {}};
    e.operands.push_back(std::move(operand));
    return e;
}

// A single operand comes back bare whatever `kind` is, so the parser can call this on each level
// without piling up one-operand nodes. One level of merging is enough, since operands built by
// Join are already flat.
CExpression CExpression::Join(EKind kind, std::vector<CExpression> operands) {
    if (operands.size() == 1) {
        return std::move(operands[0]);
    }
    CExpression e{kind, 0, {}};
    for (CExpression& operand : operands) {
        if (operand.kind == kind) {
            for (CExpression& inner : operand.operands) {
                e.operands.push_back(std::move(inner));
            }
        } else {
            e.operands.push_back(std::move(operand));
        }
    }
    return e;
}

CExpression CExpression::FromForm(const CMinimalForm& form, int inputs) {
    const bool sum = form.form == EForm::Disjunctive;
    // A sum without terms has no ones and is 0; a product without clauses excludes nothing and is
    // 1.
    if (form.terms.empty()) {
        return Constant(!sum);
    }
    std::vector<CExpression> terms;
    for (const CCube& cube : form.terms) {
        // A cube with no fixed input covers every combination, so it alone decides the result: 1
        // for a sum, 0 for clauses.
        if (cube.mask == 0) {
            return Constant(sum);
        }
        std::vector<CExpression> literals;
        for (int i = 0; i < inputs; ++i) {
            const std::uint32_t bit = 1u << (inputs - 1 - i);
            if ((cube.mask & bit) == 0) {
                continue;
            }
            // A clause excludes its block of zeros: a fixed 1 there reads as the negated input.
            const bool negated = ((cube.value & bit) == 0) == sum;
            // With two inputs A and B, mask 3 and value 2 give A&!B in a sum and !A | B as a
            // clause.
            literals.push_back(negated ? Not(Input(i)) : Input(i));
        }
        terms.push_back(Join(sum ? AND : OR, std::move(literals)));
    }
    return Join(sum ? OR : AND, std::move(terms));
}

bool CExpression::Evaluate(std::uint32_t minterm, int inputs) const {
    switch (kind) {
        case CONSTANT:
            return value != 0;
        case INPUT:
            // With three inputs, input 0 is read from bit 2. The input's number must be below
            // `inputs`, or the shift count turns negative.
            return ((minterm >> (inputs - 1 - value)) & 1) != 0;
        case NOT:
            return !operands[0].Evaluate(minterm, inputs);
        case AND:
            return std::all_of(operands.begin(), operands.end(),
                               [&](const CExpression& e) { return e.Evaluate(minterm, inputs); });
        case OR:
            return std::any_of(operands.begin(), operands.end(),
                               [&](const CExpression& e) { return e.Evaluate(minterm, inputs); });
        case XOR: {
            // Tracks parity: the result is true when an odd number of operands is true.
            bool odd = false;
            for (const CExpression& e : operands) {
                odd = odd != e.Evaluate(minterm, inputs);
            }
            return odd;
        }
    }
    return false;
}

std::vector<char> CExpression::Table(int inputs) const {
    std::vector<char> values(std::size_t{1} << inputs);
    for (std::uint32_t m = 0; m < values.size(); ++m) {
        values[m] = Evaluate(m, inputs) ? VALUE_HIGH : VALUE_LOW;
    }
    return values;
}

std::string CExpression::QuoteName(const std::string& name) {
    bool word = !name.empty();
    for (std::size_t i = 0; i < name.size() && word; ++i) {
        word = IsWordByte(static_cast<unsigned char>(name[i]), i == 0);
    }
    if (word) {
        return name;
    }
    std::string quoted = "\"";
    for (const char c : name) {
        // An inner quote is doubled, so a"b is written "a""b".
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string CExpression::ToText(const std::vector<std::string>& names) const {
    switch (kind) {
        case CONSTANT:
            return value != 0 ? "1" : "0";
        case INPUT:
            return value >= 0 && static_cast<std::size_t>(value) < names.size()
                       ? QuoteName(names[static_cast<std::size_t>(value)])
                       : "?";
        case NOT: {
            const CExpression& inner = operands[0];
            const std::string text = inner.ToText(names);
            return Precedence(inner.kind) < Precedence(NOT) ? "!(" + text + ")" : "!" + text;
        }
        default:
            break;
    }
    const bool tight = kind == AND && std::all_of(operands.begin(), operands.end(), IsLiteral);
    const std::string separator = kind == AND ? (tight ? "&" : " & ") : kind == OR ? " | " : " ^ ";
    std::string text;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const CExpression& operand = operands[i];
        std::string part = operand.ToText(names);
        // Equal kinds nest only where parentheses grouped them; they need no parentheses.
        if (Precedence(operand.kind) < Precedence(kind)) {
            part = "(" + part + ")";
        }
        text += (i == 0 ? "" : separator) + part;
    }
    return text;
}
