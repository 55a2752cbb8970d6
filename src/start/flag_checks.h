// Checks for the front ends' flags where CLI11's own let a meaningless value through: its ranges
// pass "nan" (no comparison with it is true), and an unsigned option takes a number past 2^64 as
// its largest value.
#pragma once

#include <CLI/CLI.hpp>

namespace tavuli::flags {

// A seed: a decimal whole number from 0 to 18446744073709551615.
CLI::Validator seed();
// A number greater than 0 (not nan, not infinite).
CLI::Validator positive();
// A number from `lo` to `hi` (not nan).
CLI::Validator within(double lo, double hi);
// A folder, or a place where one can be made: not an existing file.
CLI::Validator folder();

}  // namespace tavuli::flags
