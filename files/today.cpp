/*
 * Takes the system clock's current time, cuts it to whole days and formats the UTC calendar date.
 */
#include "files/today.h"

#include <chrono>

namespace tinta::files {

std::string todayUtc() {
    const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    const std::chrono::year_month_day date{days};
    // Keeps the leading zero, so 3 gives "03"; n must be below 100, as higher digits are dropped.
    const auto twoDigits = [](unsigned n) {
        return std::string(1, static_cast<char>('0' + n / 10 % 10)) +
               static_cast<char>('0' + n % 10);
    };
    return std::to_string(static_cast<int>(date.year())) + "-" +
           twoDigits(static_cast<unsigned>(date.month())) + "-" +
           twoDigits(static_cast<unsigned>(date.day()));
}

}  // namespace tinta::files
