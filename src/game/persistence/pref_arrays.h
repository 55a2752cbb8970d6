// Integer and string arrays kept in the preference store, which holds only strings and integers.
// Each array is one string under its key:
//   integers: Base64 of [1][int32 little-endian]...           e.g. 1, -1 -> "AQEAAAD/////"
//   strings:  Base64 of [3][UTF-16 length 0..255]... + "|" + the strings, e.g. "AwQC|草食動物人類"
// The type code lets a reader tell a value of the wrong kind. Damaged values read as empty arrays,
// with a diagnostic naming the key in the log; `damaged`, when given, is set for them (and left
// alone otherwise), so that a reader can tell a damaged value from an empty one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavuli {

class PrefStore;
class Log;

namespace PrefArrays {

inline constexpr uint8_t kIntArrayType = 1;
inline constexpr uint8_t kStringArrayType = 3;
inline constexpr size_t kMaxStringUnits = 255;  // one header byte per length

bool WriteIntArray(PrefStore& store, Log& log, const std::string& key,
                   const std::vector<int>& values);
std::vector<int> ReadIntArray(const PrefStore& store, Log& log, const std::string& key,
                              bool* damaged = nullptr);
// Refuses (false, nothing stored, diagnostic) an entry longer than 255 UTF-16 code units or one
// that is not valid UTF-8.
bool WriteStringArray(PrefStore& store, Log& log, const std::string& key,
                      const std::vector<std::string>& values);
std::vector<std::string> ReadStringArray(const PrefStore& store, Log& log, const std::string& key,
                                         bool* damaged = nullptr);

// --- the encodings, for tests and tools ---
std::string base64Encode(const std::vector<uint8_t>& bytes);
// Strict RFC 4648 (padding required, no line breaks); nothing for any other text.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

// UTF-8 <-> UTF-16; nothing for malformed input.
std::optional<std::u16string> toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace PrefArrays
}  // namespace tavuli
