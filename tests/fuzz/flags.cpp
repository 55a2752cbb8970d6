// The headless runner's flags: any lines as its arguments, one a line, in a data folder of its
// own (an argument naming another folder or a script file is not tried). A run ends with 0 or 1
// and, when it refuses its flags, says why.
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "start/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  std::vector<std::string> args = {
      "tavuli-headless", "--data-dir",
      (std::filesystem::temp_directory_path() / "tavuli-fuzz-flags").string()};
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(lines, line) && args.size() < 12) {
    // No argument can hold a NUL; one would also hide a "--script" from the checks below.
    if (line.find('\0') != std::string::npos) return 0;
    // Paths would reach the real file system: only the script on standard input is tried.
    if (line.find("data-dir") != std::string::npos) return 0;
    if (args.back() == "--script" && line != "-") return 0;
    if (line.rfind("--script=", 0) == 0 && line != "--script=-") return 0;
    args.push_back(line);
  }
  if (args.back() == "--script") return 0;  // would take nothing or the folder
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in("wait 0.05\n");
  std::ostringstream out, err;
  const int status = runHeadless(int(argv.size()), argv.data(), in, out, err);
  FUZZ_CHECK(status == 0 || status == 1);
  if (status == 1) FUZZ_CHECK(!err.str().empty());
  return 0;
}
