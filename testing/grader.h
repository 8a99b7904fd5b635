#pragma once

#include <chrono>
#include <string>

#include "sim/simulator.h"
#include "testing/filegrade.h"
#include "testing/testtable.h"

class CComponent;

// Grades one circuit against a table: the allowed parts and size limits first (a solution
// that breaks one gets no points), then the columns' names, then every row, scored by group.
// `tableName` names the group of rows before any heading.
// With `timeoutSeconds` above 0 the rows stop once that much time has passed since `start`,
// and the file fails with a message.
// `solution`, when given, is what the part rules count instead of the level: the IC of an IC
// file, without the switches and LEDs that drive it.
CFileGrade GradeCircuit(const CTestTable& table, const std::string& tableName,
                        const std::string& path, CComponent* level, int timeoutSeconds = 0,
                        std::chrono::steady_clock::time_point start = {},
                        const CComponent* solution = nullptr,
                        std::size_t eventLimit = DEFAULT_EVENT_LIMIT);

// A file that was never checked: every group at zero, the reason as its one message.
CFileGrade UncheckedGrade(const CTestTable& table, const std::string& tableName,
                          const std::string& path, const std::string& reason);

// "In der Schaltung fehlt ein Bauteil namens 'Co'. …" with the names the level does have.
std::string MissingNameMessage(const std::string& name, const std::vector<std::string>& present);
