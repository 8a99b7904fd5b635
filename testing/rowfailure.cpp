#include "testing/rowfailure.h"

namespace rowfailure {

std::string NotAtRest(long long step) {
    return "Die Schaltung kommt nicht zur Ruhe (Schritt " + std::to_string(step) + ").";
}

}  // namespace rowfailure
