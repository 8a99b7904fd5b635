#pragma once

#include <cstddef>
#include <string>

// Why a row failed beyond its values, in the words every report shows under the row.
namespace rowfailure {

// The circuit was still changing when the settle budget ran out at simulation step `step`.
std::string NotAtRest(long long step);
// The simulation stopped at its event limit in step `step` of this row.
std::string Stopped(int step, std::size_t limit);
// The simulation stopped in the row of table line `line`, so this row never ran.
std::string NotRun(int line);
// A clocked circuit still changing when the row's settle budget of `steps` ran out.
std::string Restless(int steps);

}  // namespace rowfailure
