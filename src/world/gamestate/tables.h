// The comma-separated reader of the two data tables and the colour mark-up of the text table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavuli {

class Log;

namespace tables {

// A table indexed [field][line].
using Table = std::vector<std::vector<std::string>>;

struct Shape {
  const char* caseName;  // csvSet argument
  const char* resource;  // text resource name
  int lines;             // lines read
  int fields;            // fields read per line
};
inline constexpr Shape kMap{"map", "MapRemake - 1", 20, 20};
inline constexpr Shape kText{"text", "TextRemake - ja", 71, 2};

// Drops every double quote; a comma after an odd number of quotes becomes "，".
std::string unquote(std::string_view text);
// Reads `fields` x `lines` cells. Line ends are LF, CR, or CR LF (one end). Cells the resource
// lacks stay empty, and one diagnostic names the resource.
Table read(std::string_view text, const Shape& shape, Log& log);
// Colours every term of the table in every text, in ascending line order (cumulative, so tags
// may nest), then breaks the line after each "。". Terms are found in the texts' own letters only,
// never inside the tags, so a text grows at most linearly.
void markUp(Table& table, const std::string& openTag, const std::string& closeTag = "</color>");
// Every occurrence of `from` in `s` replaced by `to`, scanning left to right.
std::string replaceAll(const std::string& s, const std::string& from, const std::string& to);

}  // namespace tables
}  // namespace tavuli
