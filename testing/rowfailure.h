#pragma once

#include <string>

// Why a row failed beyond its values, in the words every report shows under the row.
namespace rowfailure {

// The circuit was still changing when the settle budget ran out at simulation step `step`.
std::string NotAtRest(long long step);

}  // namespace rowfailure
