// The preference arrays: any text as a stored array value. What reads back as an array is
// written and read again unchanged; the encodings undo each other.
#include "game/persistence/pref_arrays.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  namespace pa = PrefArrays;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Log log;

  if (const auto bytes = pa::base64Decode(text)) {
    const auto again = pa::base64Decode(pa::base64Encode(*bytes));
    FUZZ_CHECK(again && *again == *bytes);
  }
  if (const auto units = pa::toUtf16(text)) FUZZ_CHECK(pa::toUtf8(*units) == text);

  MemoryPrefStore store;
  store.SetString("k", text);
  const std::vector<int> ints = pa::ReadIntArray(store, log, "k");
  const std::vector<std::string> strings = pa::ReadStringArray(store, log, "k");

  MemoryPrefStore out;
  FUZZ_CHECK(pa::WriteIntArray(out, log, "i", ints));
  FUZZ_CHECK(pa::ReadIntArray(out, log, "i") == ints);
  if (pa::WriteStringArray(out, log, "s", strings))
    FUZZ_CHECK(pa::ReadStringArray(out, log, "s") == strings);
  return 0;
}
