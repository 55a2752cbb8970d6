// tavuli-headless: the game with no window and no sound device, driven by a script.
//
//   tavuli-headless [--data-dir DIR] [--seed N] [--script FILE|-] [--state] [--max-seconds S]
//
// Event lines (what a player would notice) and `state` output go to `out`; diagnostics and the
// closing line "ran G game seconds in W wall seconds (N physics steps)" go to `err`.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace tavuli {

class Log;
class PrefStore;
// Makes the preference store at `path` (GameOptions::makePrefs); empty: the JSON file store.
using PrefStoreMaker = std::function<std::unique_ptr<PrefStore>(const std::string& path, Log& log)>;

// Returns the exit status: 0 when the script ran to its end, 1 on a bad flag, a start-up
// problem or a failed script line.
int runHeadless(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                std::ostream& err, PrefStoreMaker makePrefs = {});

}  // namespace tavuli
