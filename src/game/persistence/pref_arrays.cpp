/*
 * Stores arrays of integers and strings under single preference keys, as text, and reads them
 * back. An integer array becomes one Base64 block: a type byte, then four bytes per value. A
 * string array becomes a Base64 header (type byte, then one length per entry), a "|" and the
 * entries' text run together. The writers build the whole value before they touch the store, and
 * the readers check it step by step, so a damaged value gives an empty array and a warning, not a
 * partial result.
 */
#include "game/persistence/pref_arrays.h"

#include "engine/log.h"
#include "engine/prefs.h"

namespace tavuli::PrefArrays {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The first "|" of a stored string array ends its Base64 header.
constexpr char16_t kHeaderEnd = u'|';
// The shortest Base64 header, "Aw==", has four characters.
constexpr size_t kMinHeaderChars = 4;

// The inverse of kAlphabet: the two must change together. Padding gives -1 like any foreign
// character, so base64Decode has to deal with "=" before it asks here.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The flag is only ever raised, never cleared, so a caller can pass one flag through several reads
// and must set it to false beforehand. It may be null.
void damaged(Log& log, const std::string& key, const char* why, bool* flag) {
  log.warn("preference array \"" + key + "\": " + why + "; read as empty");
  if (flag) *flag = true;
}

}  // namespace

std::string base64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 3 <= size because size - 3 would wrap around for inputs of under three bytes.
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  // One byte left fills two characters: the byte 3 gives v = 0x030000, whose top sextets are 0 and
  // 48, so "Aw==".
  if (rest == 1) {
    const uint32_t v = uint32_t(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

// Strict: the length must be a multiple of four, and line breaks or spaces are refused. Empty text
// decodes to an empty vector, not to nullopt, which is why the readers test for both.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int s[4];
    int pad = 0;
    for (int j = 0; j < 4; ++j) {
      const char c = text[i + size_t(j)];
      // Padding counts only in the last two places of the last group; a "=" anywhere else falls
      // through to sextet and fails there.
      if (c == '=' && last && j >= 2) {
        s[j] = 0;
        ++pad;
      } else {
        if (pad > 0) return std::nullopt;  // data after padding
        s[j] = sextet(c);
        if (s[j] < 0) return std::nullopt;
      }
    }
    const uint32_t v =
        uint32_t(s[0]) << 18 | uint32_t(s[1]) << 12 | uint32_t(s[2]) << 6 | uint32_t(s[3]);
    out.push_back(uint8_t(v >> 16));
    // Each "=" takes one byte off the group: "Aw==" has two, so only the byte 3 comes out.
    if (pad < 2) out.push_back(uint8_t(v >> 8));
    if (pad < 1) out.push_back(uint8_t(v));
  }
  return out;
}

std::optional<std::u16string> toUtf16(std::string_view s) {
  std::u16string out;
  // Enough in every case: no character takes more UTF-16 units than it has UTF-8 bytes.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b0 = uint8_t(s[i]);
    uint32_t cp = 0;
    size_t n = 0;
    if (b0 < 0x80) {
      cp = b0;
      n = 1;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1Fu;
      n = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0Fu;
      n = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07u;
      n = 4;
    } else {
      return std::nullopt;
    }
    // Checked before the loop below, which would otherwise read past the end when the text stops
    // inside a character.
    if (i + n > s.size()) return std::nullopt;
    for (size_t j = 1; j < n; ++j) {
      const auto b = uint8_t(s[i + j]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (b & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80, for example, give 0 from a two-byte form whose least value is 0x80, so they
    // are refused.
    if (cp < kMinForLength[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return std::nullopt;
    // Past U+FFFF a character takes two units: U+1F600 leaves 0xF600, which splits into 0xD83D and
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
    i += n;
  }
  return out;
}

// Never fails, unlike toUtf16: a surrogate without its partner becomes U+FFFD, so text holding one
// does not come back unchanged.
std::string toUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size() * 3);
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(s[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate (an entry cut inside a pair) cannot be UTF-8
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool WriteIntArray(PrefStore& store, Log&, const std::string& key, const std::vector<int>& values) {
  std::vector<uint8_t> block;
  block.reserve(1 + 4 * values.size());
  block.push_back(kIntArrayType);
  for (int v : values) {
    // For example, -2 is 0xFFFFFFFE and is stored as FE FF FF FF.
    const auto u = uint32_t(v);  // two's complement, written least significant byte first
    block.push_back(uint8_t(u));
    block.push_back(uint8_t(u >> 8));
    block.push_back(uint8_t(u >> 16));
    block.push_back(uint8_t(u >> 24));
  }
  store.SetString(key, base64Encode(block));
  return true;
}

std::vector<int> ReadIntArray(const PrefStore& store, Log& log, const std::string& key,
                              bool* flag) {
  // A key that was never written is no damage: the result is empty, with no warning and the flag
  // left alone.
  if (!store.HasKey(key)) return {};
  const auto block = base64Decode(store.GetString(key));
  if (!block || block->empty()) {
    damaged(log, key, "damaged value (not Base64)", flag);
    return {};
  }
  // The empty block is ruled out above, so size - 1 cannot wrap here.
  if ((block->size() - 1) % 4 != 0) {
    damaged(log, key, "damaged value (wrong length)", flag);
    return {};
  }
  if ((*block)[0] != kIntArrayType) {
    damaged(log, key, "not an integer array", flag);
    return {};
  }
  std::vector<int> out((block->size() - 1) / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* b = block->data() + 1 + 4 * i;
    out[i] =
        int(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
  }
  return out;
}

// All or nothing: one bad entry returns false before SetString, and whatever the key held stays.
bool WriteStringArray(PrefStore& store, Log& log, const std::string& key,
                      const std::vector<std::string>& values) {
  std::vector<uint8_t> header;
  header.reserve(values.size() + 1);
  header.push_back(kStringArrayType);
  std::string body;
  for (size_t i = 0; i < values.size(); ++i) {
    const auto units = toUtf16(values[i]);
    if (!units) {
      log.warn("preference array \"" + key + "\": entry " + std::to_string(i) +
               " is not valid text; nothing stored");
      return false;
    }
    if (units->size() > kMaxStringUnits) {
      log.warn("preference array \"" + key + "\": entry " + std::to_string(i) +
               " is longer than 255 UTF-16 code units; nothing stored");
      return false;
    }
    // Lengths count UTF-16 units although the body is UTF-8: "é" is two bytes in the body but has
    // length 1. The limit above keeps each length within its one byte.
    header.push_back(uint8_t(units->size()));
    body += values[i];
  }
  store.SetString(key, base64Encode(header) + "|" + body);
  return true;
}

std::vector<std::string> ReadStringArray(const PrefStore& store, Log& log, const std::string& key,
                                         bool* flag) {
  if (!store.HasKey(key)) return {};
  // The whole value is converted first because the header's lengths are in UTF-16 units; cutting
  // the UTF-8 bytes by them would split entries after any non-ASCII character.
  const auto v = toUtf16(store.GetString(key));
  if (!v) {
    damaged(log, key, "damaged value (not text)", flag);
    return {};
  }
  // Base64 has no "|", so the first one is always the separator, and entries may contain more of
  // them.
  const size_t p = v->find(kHeaderEnd);
  if (p == std::u16string::npos || p < kMinHeaderChars) {
    damaged(log, key, "damaged value (no header)", flag);
    return {};
  }
  // The header is Base64, hence ASCII: its code units are its characters.
  std::string headerText;
  for (size_t i = 0; i < p; ++i) {
    if ((*v)[i] >= 0x80) {
      damaged(log, key, "damaged value (not Base64)", flag);
      return {};
    }
    headerText += char((*v)[i]);
  }
  const auto header = base64Decode(headerText);
  if (!header || header->empty()) {
    damaged(log, key, "damaged value (not Base64)", flag);
    return {};
  }
  if ((*header)[0] != kStringArrayType) {
    damaged(log, key, "not a string array", flag);
    return {};
  }
  std::vector<std::string> out;
  out.reserve(header->size() - 1);
  size_t cursor = p + 1;
  for (size_t i = 1; i < header->size(); ++i) {
    const size_t length = (*header)[i];
    // A sum equal to the size is fine: it is the last entry ending exactly at the end, or an empty
    // one there.
    if (cursor + length > v->size()) {
      damaged(log, key, "damaged value (entries shorter than their lengths)", flag);
      return {};
    }
    out.push_back(toUtf8(std::u16string_view(*v).substr(cursor, length)));
    cursor += length;
  }
  return out;
}

}  // namespace tavuli::PrefArrays
