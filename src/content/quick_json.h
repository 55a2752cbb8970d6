// A quick reader for the scene description's JSON. nlohmann's parser reads a character at a time
// and was two fifths of a start-up; this one reads the plain forms the scene files use and makes
// the very same document. Whatever it does not read exactly as nlohmann would (an error, a \u
// escape, a byte order mark, deep nesting, a number only nlohmann's rules settle) it leaves to
// nlohmann, so the result and every error message stay nlohmann's.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace tavuli {

// True and the document in `out` when `text` is JSON of the forms read here; false (and `out`
// unspecified) otherwise: then nlohmann::json::parse(text) says what it is.
bool quickParseJson(const std::string& text, nlohmann::json& out);

// The document of `text` as nlohmann::json::parse(text) makes it (and throwing as it throws).
nlohmann::json parseJson(const std::string& text);

}  // namespace tavuli
