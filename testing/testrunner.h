#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/testtable.h"

class CComponent;
class CIoDevice;
class COscillationFinder;
class CSimulator;

// What one row of a table gave: whether every output matched, and what each output showed.
struct CRowResult {
    std::size_t row = 0;
    bool passed = false;
    std::vector<std::string> seen;
    // Why the row failed beyond its values (the circuit never came to rest); empty otherwise.
    std::string failure;
    // The simulation stopped at its event limit in this row or before; such a row fails.
    bool stopped = false;
    // Steps the row took, up to the stop when it stopped.
    int steps = 0;
    // Whether the circuit came to rest each time the row let it settle.
    bool settled = true;
    // Where the circuit ran away when it stopped or did not come to rest in this row
    // ("Schwingt: ..."), as far as RunAll watched it; else empty.
    std::string unrest;
};

// Runs a test table against the switches and outputs of one circuit level. Rows run in order
// on one simulation, so state carries over; each row is checked once the circuit has settled.
class CTestRunner {
public:
    // Finds each column's component among the level's direct children; a name that matches
    // none or several, or a value the component cannot show, is an error.
    CTestRunner(const CTestTable& table, CComponent* level);

    // One line per fault, each ending in LF; a runner with faults runs nothing.
    const std::string& GetErrors() const { return m_errors; }
    // The columns' names that no component of the level carries at all, in column order, and
    // the names the level's switches and outputs do carry: what a grader tells the student.
    const std::vector<std::string>& GetMissingNames() const { return m_missing; }
    std::vector<std::string> GetNamesOnLevel() const;

    // A run that reaches `deadline` stops: RunAll returns the rows so far, TimedOut says so.
    void SetDeadline(std::chrono::steady_clock::time_point deadline) {
        m_deadline = deadline;
        m_bDeadline = true;
    }
    bool TimedOut() const { return m_bTimedOut; }

    // Every row on a new simulation started as the editor starts one: switches start at 0.
    // Its deliveries are watched, so that a row that runs away says where.
    std::vector<CRowResult> RunAll();
    // The most events RunAll's simulation may hold pending.
    void SetEventLimit(std::size_t limit) { m_nEventLimit = limit; }
    // Sets every switch of the level to 0, as when a document is opened.
    void ResetSwitches();
    // Resets the switches and evaluates the level once with `sim`.
    void Start(CSimulator& sim);
    // Applies one row's inputs, settles, waits and reads the outputs.
    CRowResult RunRow(CSimulator& sim, std::size_t row);

    // "A=0 B=1" for a row's inputs.
    std::string DescribeInputs(std::size_t row) const;
    // "S=1 C=0" for a row's expected outputs (`seen` empty) or for what a run saw.
    std::string DescribeOutputs(std::size_t row, const std::vector<std::string>& seen) const;
    // The text of an output's value: 0, 1, U (undefined), Z (open), a number or segments; a
    // bus in hex ("0x1F", a digit with an undefined bit X, else one with an open bit Z).
    static std::string ShownValue(const CIoDevice* device);

    const CTestTable& GetTable() const { return m_table; }

private:
    // Ticks until no event is pending or the table's settle budget is used up; false when
    // events were still pending at the end.
    bool Settle(CSimulator& sim);
    // One step of the row; false once the simulation has stopped at its limit.
    bool Step(CSimulator& sim);
    void SetSwitch(CSimulator& sim, CIoDevice* device, int state);
    // A switch row takes the value and drives it at once.
    void SetSwitchRow(CSimulator& sim, CIoDevice* device, std::uint64_t bits);
    // Each bus column's width against its part's; faults go to m_errors.
    void CheckWidths();
    // The expected value as the device's m_nState, -1 for any; false when it cannot show it.
    static bool ParseExpected(const CIoDevice* device, const std::string& text, int& value);

    CTestTable m_table;
    CComponent* m_pLevel;
    std::vector<CIoDevice*> m_inputs;
    std::vector<CIoDevice*> m_outputs;
    // Columns whose heading's "[N]" is part of their part's name.
    std::vector<CIoDevice*> m_literal;
    // [row][output], from the table's texts.
    std::vector<std::vector<int>> m_expected;
    // [row][output] of the bus outputs: the bits expected and which of them count.
    std::vector<std::vector<CBusCell>> m_expectedBus;
    std::string m_errors;
    std::vector<std::string> m_missing;
    // A clock never lets a circuit rest, so only a level without one fails for not settling.
    bool m_bFreeRunning = false;
    long long m_nSteps = 0;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_bDeadline = false;
    bool m_bTimedOut = false;
    std::size_t m_nEventLimit;
    // While RunAll runs: what watches its simulation, and the row's steps and rest.
    std::shared_ptr<COscillationFinder> m_pFinder;
    int m_nRowSteps = 0;
    bool m_bRowSettled = true;
    int m_nStoppedLine = 0;  // the table line of the row the simulation stopped in
};
