#include "world/gamestate/tables.h"

#include <utility>

#include "engine/log.h"

namespace tavuli::tables {

namespace {

constexpr std::string_view kFullwidthComma = "，";  // U+FF0C
constexpr std::string_view kFullStop = "。";
constexpr std::string_view kFullStopBreak = "。\n";

// Lines of `text`; a CR LF pair ends one line (files saved on Windows read as intended).
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ',') {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

// A text being marked up, with a flag per byte: set for the bytes of tags the mark-up put in.
struct MarkedText {
  std::string text;
  std::vector<bool> tag;

  void append(const std::string& s, bool isTag) {
    text += s;
    tag.insert(tag.end(), s.size(), isTag);
  }
  void appendFrom(const MarkedText& from, size_t pos, size_t n) {
    text.append(from.text, pos, n);
    tag.insert(tag.end(), from.tag.begin() + long(pos), from.tag.begin() + long(pos + n));
  }
  bool touchesTag(size_t pos, size_t n) const {
    for (size_t i = pos; i < pos + n; ++i)
      if (tag[i]) return true;
    return false;
  }
};

// Wraps every occurrence of `term` in the text's own bytes. An occurrence that reaches into a tag
// is left alone: with a term found inside the tags, each pass would otherwise add tags that the
// next pass finds again, and the text would grow exponentially with the number of such terms.
void colourTerm(MarkedText& m, const std::string& term, const std::string& openTag,
                const std::string& closeTag) {
  size_t pos = m.text.find(term);
  if (pos == std::string::npos) return;
  MarkedText out;
  out.text.reserve(m.text.size() + openTag.size() + term.size() + closeTag.size());
  size_t start = 0;
  while (pos != std::string::npos) {
    if (m.touchesTag(pos, term.size())) {
      pos = m.text.find(term, pos + 1);
      continue;
    }
    out.appendFrom(m, start, pos - start);
    out.append(openTag, true);
    out.appendFrom(m, pos, term.size());
    out.append(closeTag, true);
    start = pos + term.size();
    pos = m.text.find(term, start);
  }
  out.appendFrom(m, start, m.text.size() - start);
  m = std::move(out);
}

}  // namespace

std::string unquote(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t quotes = 0;
  for (char c : text) {
    if (c == '"') {
      ++quotes;
    } else if (c == ',' && quotes % 2 == 1) {
      out += kFullwidthComma;
    } else {
      out += c;
    }
  }
  return out;
}

Table read(std::string_view text, const Shape& shape, Log& log) {
  Table table(size_t(shape.fields), std::vector<std::string>(size_t(shape.lines)));
  const std::string plain = unquote(text);
  const auto lines = splitLines(plain);
  int shortLines = 0;
  for (int i = 0; i < shape.lines; ++i) {
    if (size_t(i) >= lines.size()) {
      ++shortLines;
      continue;
    }
    const auto fields = splitFields(lines[size_t(i)]);
    if (fields.size() < size_t(shape.fields)) ++shortLines;
    for (int j = 0; j < shape.fields && size_t(j) < fields.size(); ++j)
      table[size_t(j)][size_t(i)] = std::string(fields[size_t(j)]);
  }
  if (shortLines > 0)
    log.warn(std::string("table \"") + shape.resource + "\": " + std::to_string(shortLines) +
             " of its " + std::to_string(shape.lines) + " lines lack cells (expected " +
             std::to_string(shape.fields) + " fields each); the missing cells are empty");
  return table;
}

std::string replaceAll(const std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  size_t pos = s.find(from);
  if (pos == std::string::npos) return s;
  std::string out;
  out.reserve(s.size() + to.size());
  size_t start = 0;
  while (pos != std::string::npos) {
    out.append(s, start, pos - start);
    out += to;
    start = pos + from.size();
    pos = s.find(from, start);
  }
  out.append(s, start, std::string::npos);
  return out;
}

void markUp(Table& table, const std::string& openTag, const std::string& closeTag) {
  if (table.size() < 2) return;
  const std::vector<std::string>& terms = table[0];
  std::vector<std::string>& texts = table[1];
  const std::string stop(kFullStop), stopBreak(kFullStopBreak);
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].empty()) continue;
    MarkedText m;
    m.append(texts[i], false);
    for (const std::string& term : terms)
      if (!term.empty()) colourTerm(m, term, openTag, closeTag);
    texts[i] = replaceAll(m.text, stop, stopBreak);
  }
}

}  // namespace tavuli::tables
