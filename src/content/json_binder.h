// The Binder the scene builder hands to a game component's bind(): it fills each named field from
// the component's "fields" entry, resolving object paths and asset names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/json_entry.h"
#include "engine/binder.h"

namespace tavuli {

// Resolves an absolute object path ("Map/FolderMAP"); on failure returns empty and sets `why`.
using PathResolver = std::function<ObjectRef(const std::string& path, std::string& why)>;

class JsonBinder : public Binder {
 public:
  // `fields` may be null (no "fields" given). `where` names the component entry.
  JsonBinder(const Json* fields, std::string where, const AssetStore& assets, PathResolver resolve,
             SceneErrors& errors);

  bool field(const std::string& name, ObjectRef& out, bool optional = false) override;
  bool field(const std::string& name, MaterialPtr& out, bool optional = false) override;
  bool field(const std::string& name, std::vector<MaterialPtr>& out,
             bool optional = false) override;
  bool field(const std::string& name, SpritePtr& out, bool optional = false) override;
  bool field(const std::string& name, ClipPtr& out, bool optional = false) override;
  bool field(const std::string& name, std::string& out, bool optional = false) override;
  bool field(const std::string& name, int& out, bool optional = false) override;
  bool field(const std::string& name, float& out, bool optional = false) override;
  bool field(const std::string& name, bool& out, bool optional = false) override;
  bool field(const std::string& name, glm::vec2& out, bool optional = false) override;
  bool field(const std::string& name, Color& out, bool optional = false) override;
  using Binder::field;
  void fail(const std::string& name, const std::string& why) override;

  // Reports entries in "fields" that the component never asked for (misspelt names).
  void finish(const std::string& typeName);

 private:
  const Json* lookup(const std::string& name, bool optional);
  template <class T>
  bool asset(const std::string& name, std::shared_ptr<const T>& out, bool optional,
             const std::map<std::string, std::shared_ptr<const T>>& table, const char* kind);

  const Json* fields_;
  std::string where_;
  const AssetStore& assets_;
  PathResolver resolve_;
  SceneErrors& errors_;
  FoundMembers asked_;  // the fields some field() call found: finish() names the rest
};

}  // namespace tavuli
