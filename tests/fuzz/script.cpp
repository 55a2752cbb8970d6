// The headless runner's script reader: any text as a script, line by line. A line is a command,
// blank, or refused with a reason.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "start/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    ScriptCommand c;
    bool isCommand = false;
    std::string error;
    if (parseScriptLine(line, n, c, isCommand, error)) {
      FUZZ_CHECK(error.empty() || isCommand);
      if (isCommand) FUZZ_CHECK(c.line == n);
    } else {
      FUZZ_CHECK(!error.empty());
    }
  }
  return 0;
}
