#include "content/quick_json.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tavuli {

namespace {

using Json = nlohmann::json;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

class Reader {
 public:
  Reader(const char* p, const char* end) : p_(p), end_(end) {}

  bool document(Json& out) {
    // A byte order mark nlohmann skips: left to it.
    static const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    if (end_ - p_ >= 3 && std::memcmp(p_, kByteOrderMark, 3) == 0) return false;
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  // nlohmann's reader keeps its own stack; this one recurses, so very deep nesting is left to it.
  static constexpr int kMaxDepth = 200;

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool value(Json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't': return word("true", Json(true), out);
      case 'f': return word("false", Json(false), out);
      case 'n': return word("null", Json(nullptr), out);
      default: return number(out);
    }
  }

  bool word(const char* w, Json v, Json& out) {
    const size_t n = std::strlen(w);
    if (size_t(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
    p_ += n;
    out = std::move(v);
    return true;
  }

  bool object(Json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = Json::object();
    skipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    Json::object_t& members = *out.get_ptr<Json::object_t*>();
    while (true) {
      skipSpace();
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      // Of equal keys the last one's value stands, in nlohmann's reader too.
      if (!value(members[std::move(key)], depth + 1)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != '}') return false;
      ++p_;
      return true;
    }
  }

  bool array(Json& out, int depth) {
    if (depth >= kMaxDepth) return false;
    ++p_;
    out = Json::array();
    skipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    Json::array_t& items = *out.get_ptr<Json::array_t*>();
    while (true) {
      skipSpace();
      items.emplace_back();
      if (!value(items.back(), depth + 1)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ != ']') return false;
      ++p_;
      return true;
    }
  }

  // After the opening quote up to and past the closing one. Control characters and byte
  // sequences that are not UTF-8 are errors, as nlohmann has them; \u escapes are left to it.
  bool string(std::string& s) {
    ++p_;
    const char* run = p_;
    while (true) {
      if (p_ == end_) return false;
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        s.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        s.append(run, p_);
        if (!escape(s)) return false;
        run = p_;
        continue;
      }
      if (c < 0x20) return false;
      if (c < 0x80) {
        ++p_;
        continue;
      }
      if (!utf8Sequence()) return false;
    }
  }

  bool escape(std::string& s) {
    if (end_ - p_ < 2) return false;
    const char e = p_[1];
    char c;
    switch (e) {
      case '"': c = '"'; break;
      case '\\': c = '\\'; break;
      case '/': c = '/'; break;
      case 'b': c = '\b'; break;
      case 'f': c = '\f'; break;
      case 'n': c = '\n'; break;
      case 'r': c = '\r'; break;
      case 't': c = '\t'; break;
      default: return false;  // \u and anything else
    }
    s.push_back(c);
    p_ += 2;
    return true;
  }

  // One well-formed UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms, no
  // surrogates, nothing past U+10FFFF), the ranges nlohmann's lexer accepts.
  bool utf8Sequence() {
    const unsigned char c = static_cast<unsigned char>(*p_);
    unsigned char lo = 0x80, hi = 0xBF;
    int more;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (end_ - p_ <= more) return false;
    for (int i = 1; i <= more; ++i) {
      const unsigned char b = static_cast<unsigned char>(p_[i]);
      if (b < lo || b > hi) return false;
      lo = 0x80;
      hi = 0xBF;
    }
    p_ += more + 1;
    return true;
  }

  // JSON's number grammar; the value as nlohmann takes it: a whole number without a sign is
  // unsigned, with one signed, anything with a fraction or exponent a double. A whole number too
  // large for its type, or a double out of range, is left to nlohmann's rules.
  bool number(Json& out) {
    const char* start = p_;
    bool negative = false, whole = true;
    if (*p_ == '-') {
      negative = true;
      ++p_;
    }
    if (p_ == end_) return false;
    if (*p_ == '0') {
      ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
      while (p_ < end_ && isDigit(*p_)) ++p_;
    } else {
      return false;
    }
    if (p_ < end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    char token[64];
    const size_t n = size_t(p_ - start);
    if (n >= sizeof token) return false;
    std::memcpy(token, start, n);
    token[n] = '\0';
    char* stop = nullptr;
    errno = 0;
    if (whole && negative) {
      const long long v = std::strtoll(token, &stop, 10);
      if (errno != 0 || stop != token + n) return false;
      out = static_cast<Json::number_integer_t>(v);
    } else if (whole) {
      const unsigned long long v = std::strtoull(token, &stop, 10);
      if (errno != 0 || stop != token + n) return false;
      out = static_cast<Json::number_unsigned_t>(v);
    } else {
      const double v = std::strtod(token, &stop);
      if (stop != token + n || !std::isfinite(v)) return false;
      out = static_cast<Json::number_float_t>(v);
    }
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool quickParseJson(const std::string& text, nlohmann::json& out) {
  return Reader(text.data(), text.data() + text.size()).document(out);
}

nlohmann::json parseJson(const std::string& text) {
  nlohmann::json doc;
  if (quickParseJson(text, doc)) return doc;
  return nlohmann::json::parse(text);
}

}  // namespace tavuli
