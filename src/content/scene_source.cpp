// Reading the root description and its includes.
#include "content/json_entry.h"
#include "content/quick_json.h"
#include "content/scene_builder.h"

namespace tavuli {

namespace {
bool parseFragment(const std::string& file, const std::string& text, SceneFragment& out,
                   std::vector<std::string>& errors) {
  try {
    out.file = file;
    out.doc = parseJson(text);
  } catch (const Json::exception& e) {
    // A syntax error, or a number too large for a double (out_of_range). nlohmann's message
    // names line and column: "[json.exception.parse_error.101] parse error at line 3, column
    // 5: ..."; the part after the tag is what a person needs.
    std::string what = e.what();
    auto tag = what.find("] ");
    errors.push_back(
        file + ": not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    return false;
  }
  if (!out.doc.is_object()) {
    errors.push_back(file + ": expected a JSON object at the top");
    return false;
  }
  return true;
}
}  // namespace

std::vector<SceneFragment> loadSceneFragments(const ResourceLoader& loader,
                                              const std::string& rootName,
                                              std::vector<std::string>& errors) {
  std::vector<SceneFragment> fragments;
  auto rootText = loader.load(rootName);
  if (!rootText) {
    errors.push_back(rootName + ": cannot read the scene description");
    return fragments;
  }
  SceneFragment root;
  if (!parseFragment(rootName, *rootText, root, errors)) return fragments;

  std::vector<std::string> includes;
  if (auto it = root.doc.find("include"); it != root.doc.end()) {
    if (!it->is_array()) {
      errors.push_back(rootName + ": include: expected a list of file names");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const Json& name = (*it)[i];
        if (!name.is_string() || name.get<std::string>().empty())
          errors.push_back(rootName + ": include[" + std::to_string(i) +
                           "]: expected a file name, found " + brief(name));
        else
          includes.push_back(name.get<std::string>());
      }
    }
  }
  fragments.push_back(std::move(root));

  // Include names are relative to the root's folder.
  const auto slash = rootName.rfind('/');
  const std::string base = slash == std::string::npos ? "" : rootName.substr(0, slash + 1);
  for (const auto& name : includes) {
    const std::string file = base + name;
    auto text = loader.load(file);
    if (!text) {
      errors.push_back(rootName + ": include " + inQuotes(name) + ": cannot read " + file);
      continue;
    }
    SceneFragment fragment;
    if (parseFragment(file, *text, fragment, errors)) fragments.push_back(std::move(fragment));
  }
  return fragments;
}

}  // namespace tavuli
