/*
 * Prints one budget verdict to standard output; a figure equal to its limit meets it, while a NaN
 * or infinite one misses.
 */
#include "bench/budget.h"

#include <cmath>
#include <cstdio>

namespace bench {

void PrintBudget(const std::string& name, double value, double limit, const std::string& unit, bool atLeast) {
  bool met = std::isfinite(value) && (atLeast ? value >= limit : value <= limit);
  std::printf("budget %s: %.4g %s (%s %g %s) %s\n", name.c_str(), value, unit.c_str(), atLeast ? ">=" : "<=", limit,
              unit.c_str(), met ? "met" : "missed");
}

}  // namespace bench
