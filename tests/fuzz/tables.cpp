// The data tables and the text table's colour mark-up: any text as either table. Reading and
// marking up never crash, hang or grow without bound (the fuzzer's time and memory limits).
#include "world/gamestate/tables.h"

#include <cstdint>
#include <string>

#include "engine/log.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Log log;
  const tables::Table map = tables::read(text, tables::kMap, log);
  FUZZ_CHECK(map.size() == size_t(tables::kMap.fields));
  for (const auto& field : map) FUZZ_CHECK(field.size() == size_t(tables::kMap.lines));

  tables::Table table = tables::read(text, tables::kText, log);
  FUZZ_CHECK(table.size() == size_t(tables::kText.fields));
  tables::markUp(table, "<color=#6F514C>");
  FUZZ_CHECK(table.size() == size_t(tables::kText.fields));
  for (const auto& field : table) FUZZ_CHECK(field.size() == size_t(tables::kText.lines));
  return 0;
}
