/*
 * None of these array and text helpers touches a store or reads its input. The writers report
 * false, the array readers and the two string encoders return empty values, and base64Decode and
 * toUtf16 return nullopt, their sign for no result.
 */
#include "persistence/pref_arrays.h"

#include "platform/log.h"
#include "platform/prefs.h"

namespace tavuli::PrefArrays {

bool WriteIntArray(PrefStore&, Log&, const std::string&, const std::vector<int>&) { return false; }
std::vector<int> ReadIntArray(const PrefStore&, Log&, const std::string&) { return {}; }
bool WriteStringArray(PrefStore&, Log&, const std::string&, const std::vector<std::string>&) {
  return false;
}
std::vector<std::string> ReadStringArray(const PrefStore&, Log&, const std::string&) { return {}; }
std::string base64Encode(const std::vector<uint8_t>&) { return {}; }
std::optional<std::vector<uint8_t>> base64Decode(std::string_view) { return std::nullopt; }
std::optional<std::u16string> toUtf16(std::string_view) { return std::nullopt; }
std::string toUtf8(std::u16string_view) { return {}; }

}  // namespace tavuli::PrefArrays
