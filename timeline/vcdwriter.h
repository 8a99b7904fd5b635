#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "sim/busvalue.h"

// A Value Change Dump: variables declared in nested scopes, then their values at rising
// times; after the first time only changes are written. Levels 0..3 are written as 0, 1, x
// and z; a bus as a binary number, x where unknown (a negative value). Time is in ms.
class CVcdWriter {
public:
    explicit CVcdWriter(std::ostream& out);

    // A note for the reader of the file, among the declarations (before the first Write).
    void Comment(const std::string& text);
    void BeginScope(const std::string& name);
    void EndScope();
    // A variable of `width` bits; its index is the position of its value in Write.
    std::size_t Declare(const std::string& name, int width);
    // The values of every declared variable at `time`.
    void Write(int time, const std::vector<int>& values);
    // The same where a variable of more than one bit takes its bits from `buses` (0, 1, x and
    // z per bit) unless its value is negative (not known: all x).
    void Write(int time, const std::vector<int>& values, const std::vector<CBusValue>& buses);

    // A name without white space or control characters, as variable names must be.
    static std::string Identifier(const std::string& text);

private:
    struct Variable {
        std::string code;
        int width;
        std::string last;
    };

    std::string ValueText(const Variable& variable, int value, const CBusValue* bus) const;

    std::ostream& m_out;
    std::vector<Variable> m_variables;
    bool m_bStarted = false;
    int m_nLastTime = -1;
};
