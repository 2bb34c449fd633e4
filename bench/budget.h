#pragma once
// The line every benchmark program (native and web) prints per budget:
// "budget <name>: <figure> <unit> (<= or >= <limit> <unit>) met|missed".
#include <string>

namespace bench {

void PrintBudget(const std::string& name, double value, double limit, const std::string& unit, bool atLeast);

}  // namespace bench
