// A fresh folder holding the place of a preference file, for the tests of the file store, and the
// whole-file reads and writes those tests look and tamper with it through.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "backends/portable/temp_folder.h"
#include "engine/log.h"

namespace tavuli {

inline std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeAll(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

struct StoreFolderTest : ::testing::Test {
  TempFolder folder;
  std::filesystem::path dir;
  std::filesystem::path file;  // dir/prefs.json, not made yet
  Log log;
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder.create("tavuli-store", error)) << error;
    dir = folder.path();
    file = dir / "prefs.json";
  }
};

}  // namespace tavuli
