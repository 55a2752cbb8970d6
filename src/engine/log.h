// Diagnostics. Lines are kept (tests read them) and forwarded to a sink (stderr in the front ends).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavuli {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  struct Line {
    Level level;
    std::string text;
  };
  void info(const std::string& text) { write(Level::Info, text); }
  void warn(const std::string& text) { write(Level::Warning, text); }
  void error(const std::string& text) { write(Level::Error, text); }
  const std::vector<Line>& lines() const { return lines_; }
  size_t warnings() const;
  void clear() { lines_.clear(); }
  std::function<void(const Line&)> sink;

 private:
  void write(Level level, const std::string& text) {
    lines_.push_back({level, text});
    if (sink) sink(lines_.back());
  }
  std::vector<Line> lines_;
};

}  // namespace tavuli
