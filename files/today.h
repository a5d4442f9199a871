// files/today.h
#pragma once
#include <string>

namespace tinta::files {

// Today's date in UTC, "2027-01-03": the date a companion file and a light's
// page carry.
[[nodiscard]] std::string todayUtc();

}  // namespace tinta::files
