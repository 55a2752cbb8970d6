/*
 * Builds the validators that CLI11 runs on a flag's text. Each returns an empty string to accept
 * the text, or the message to show when it refuses it.
 */
#include "start/flag_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tavuli::flags {

namespace {

// The whole text as a number, or nothing (nan and inf included: they measure nothing).
bool finiteNumber(const std::string& s, double& v) {
  // strtod reads nothing from empty text and stops at its start, which is also its end, so it
  // would pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno only on failure, so an old ERANGE would refuse a good number.
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(v);
}

// Stream output gives "1" where std::to_string gives "1.000000".
std::string shortNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

CLI::Validator seed() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        const std::string why = "expected a whole number from 0 to 18446744073709551615, not " + s;
        // Digits only, since strtoull would take "-1" and wrap it to the largest value.
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return why;
        errno = 0;
        std::strtoull(s.c_str(), nullptr, 10);
        // 18446744073709551616 is all digits but one too large, and only errno tells it apart.
        return errno == ERANGE ? why : std::string();
      },
      "0..18446744073709551615");
}

CLI::Validator positive() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        double v = 0;
        if (!finiteNumber(s, v) || v <= 0) return "expected a number greater than 0, not " + s;
        return {};
      },
      "> 0");
}

CLI::Validator within(double lo, double hi) {
  const std::string range = shortNumber(lo) + " to " + shortNumber(hi);
  // Captured by value, because the check runs after within() has returned.
  return CLI::Validator(
      [lo, hi, range](std::string& s) -> std::string {
        double v = 0;
        if (!finiteNumber(s, v) || v < lo || v > hi)
          return "expected a number from " + range + ", not " + s;
        return {};
      },
      range);
}

CLI::Validator folder() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        // An empty name would put the save in whatever folder the game was started from.
        if (s.empty()) return "the folder name is empty";
        // With an error code, a failed lookup doesn't throw; a path with nothing there passes.
        std::error_code ec;
        const auto st = std::filesystem::status(s, ec);
        if (std::filesystem::exists(st) && !std::filesystem::is_directory(st))
          return s + " is a file, not a folder";
        return {};
      },
      "FOLDER");
}

}  // namespace tavuli::flags
