// Fills a game component's fields from its entry in the scene description, by field name.
// A component lists its fields once in bind(); the scene builder supplies a Binder that resolves
// each named value (object paths, assets, plain values) and reports a missing or malformed one
// with its path in the file. Fields that bind() marks optional keep their default when absent.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/assets.h"
#include "engine/scene.h"

namespace tavuli {

class Binder {
 public:
  virtual ~Binder() = default;
  // Each returns true when the field was present and set.
  virtual bool field(const std::string& name, ObjectRef& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, MaterialPtr& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, std::vector<MaterialPtr>& out,
                     bool optional = false) = 0;
  virtual bool field(const std::string& name, SpritePtr& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, ClipPtr& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, std::string& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, int& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, float& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, bool& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, glm::vec2& out, bool optional = false) = 0;
  virtual bool field(const std::string& name, Color& out, bool optional = false) = 0;

  // A component reference: the object at the path, which must carry a T.
  template <class T>
  bool field(const std::string& name, Ref<T>& out, bool optional = false) {
    ObjectRef obj;
    if (!field(name, obj, optional)) return false;
    if (obj && !obj->template get<T>()) {
      fail(name, "the object has no component of the expected kind");
      return false;
    }
    out = Ref<T>(obj);
    return true;
  }
  // Reports an error for this field (the builder stops start-up after the pass).
  virtual void fail(const std::string& name, const std::string& why) = 0;
};

// A component the scene description can create and fill: "type" in the file names it.
class Bindable {
 public:
  virtual ~Bindable() = default;
  virtual void bind(Binder& b) = 0;
};

}  // namespace tavuli
