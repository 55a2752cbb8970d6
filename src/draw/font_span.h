// The font check's reading of a font: byte ranges whose every read is bounds-checked, and the
// first fault found, thrown from deep inside a table walk and caught once in checkFont.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tavuli::draw::fontcheck {

struct Bad {
  std::string why;
};
[[noreturn]] inline void bad(std::string why) {
  throw Bad{std::move(why)};
}

// A byte range of the file (one table, or a part of one); every read is bounds-checked.
class Span {
 public:
  Span() = default;
  Span(const unsigned char* p, uint64_t n, std::string what)
      : p_(p), n_(n), what_(std::move(what)) {}
  uint64_t size() const { return n_; }
  const std::string& what() const { return what_; }
  bool has(uint64_t off, uint64_t len) const { return off <= n_ && len <= n_ - off; }
  void need(uint64_t off, uint64_t len) const {
    if (!has(off, len)) bad(what_ + " runs past its end");
  }
  unsigned u8(uint64_t o) const {
    need(o, 1);
    return p_[o];
  }
  unsigned u16(uint64_t o) const {
    need(o, 2);
    return unsigned(p_[o]) << 8 | p_[o + 1];
  }
  int s16(uint64_t o) const { return int16_t(uint16_t(u16(o))); }
  uint32_t u32(uint64_t o) const {
    need(o, 4);
    return uint32_t(p_[o]) << 24 | uint32_t(p_[o + 1]) << 16 | uint32_t(p_[o + 2]) << 8 | p_[o + 3];
  }
  Span sub(uint64_t off, uint64_t len, const std::string& what) const {
    need(off, len);
    return Span(p_ + off, len, what);
  }
  Span from(uint64_t off) const {
    need(off, 0);
    return Span(p_ + off, n_ - off, what_);
  }

 private:
  const unsigned char* p_ = nullptr;
  uint64_t n_ = 0;
  std::string what_;
};

constexpr uint32_t tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
         uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

}  // namespace tavuli::draw::fontcheck
