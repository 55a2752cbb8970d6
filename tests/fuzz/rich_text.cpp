// The rich-text colour tags: any text as a UI text. The runs together hold exactly what the
// player reads.
#include <cstdint>
#include <string>

#include "engine/ui_model.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavuli;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Color base{0.1f, 0.2f, 0.3f, 1.0f};
  std::string joined;
  for (const TextRun& run : parseRichText(text, base)) joined += run.text;
  FUZZ_CHECK(joined == plainText(text));
  FUZZ_CHECK(joined.size() <= text.size());
  return 0;
}
