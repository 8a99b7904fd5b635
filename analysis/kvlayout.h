#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/cube.h"

// One rectangle of a loop in a KV diagram. A loop that wraps around an edge of the diagram
// is drawn as several rectangles, each open towards the edge it continues across.
struct CKvRect {
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    bool openTop = false;
    bool openBottom = false;
    bool openLeft = false;
    bool openRight = false;

    bool operator==(const CKvRect&) const = default;
};

// The cells of a Karnaugh-Veitch diagram: the first half of the inputs (rounded down) along
// the rows, the others along the columns, each axis in Gray-code order so that neighbouring
// cells, and the first and last of a row or column, differ in one input.
class CKvLayout {
public:
    static constexpr int MAX_INPUTS = 6;

    explicit CKvLayout(int inputs);

    int Inputs() const { return m_nInputs; }
    int RowInputs() const { return m_nRowInputs; }
    int Rows() const { return 1 << m_nRowInputs; }
    int Columns() const { return 1 << (m_nInputs - m_nRowInputs); }
    std::uint32_t Minterm(int row, int column) const;
    int Row(std::uint32_t minterm) const;
    int Column(std::uint32_t minterm) const;
    // The values of the row's (column's) inputs, first input first: "01".
    std::string RowLabel(int row) const;
    std::string ColumnLabel(int column) const;
    // The rectangles that draw the cube's loop.
    std::vector<CKvRect> Loop(const CCube& cube) const;

    static int Gray(int i) { return i ^ (i >> 1); }

private:
    int m_nInputs;
    int m_nRowInputs;
};
