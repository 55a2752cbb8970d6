/*
 * Turns parsed scene fragments into live objects in the engine, in passes that share one
 * BuildContext. The overload taking a root name loads the fragments and returns before building if
 * loading reported anything; otherwise it hands them to the other overload. There the assets of
 * all fragments are built, then the objects, then the queued component binds run, and the errors
 * and settings gathered in the context move into the result.
 */
#include "content/scene_builder.h"

#include "content/build_context.h"
#include "content/json_binder.h"

namespace tavuli {

SceneBuild buildScene(Engine& engine, const ComponentRegistry& registry,
                      const std::vector<SceneFragment>& fragments, const KnownObjects& known) {
  BuildContext ctx{engine, registry, {}, Json::object(), {}, {}, {}};
  // Known objects are registered first, so a fragment that declares the same path adds a second
  // entry and resolving that path then fails as ambiguous.
  for (const auto& [path, obj] : known) ctx.paths[path].push_back(obj);
  for (size_t i = 1; i < fragments.size(); ++i)
    if (fragments[i].doc.contains("include"))
      ctx.errors.add(fragments[i].file + ": include", "only the root file may include others");

  // Assets of every file first, so that any object may use any file's assets.
  for (const auto& f : fragments) buildAssets(ctx, f);
  for (const auto& f : fragments) buildObjects(ctx, f);

  // Every object exists now: fields may point forward.
  PathResolver resolve = [&ctx](const std::string& path, std::string& why) {
    return ctx.resolve(path, why);
  };
  for (const PendingBind& p : ctx.binds) {
    JsonBinder binder(p.fields, p.where, engine.assets, resolve, ctx.errors);
    p.component->bind(binder);
    binder.finish(p.type);
  }
  engine.physics.markStaticDirty();

  SceneBuild result;
  result.errors = std::move(ctx.errors.list);
  result.settings = std::move(ctx.settings);
  return result;
}

SceneBuild buildScene(Engine& engine, const ComponentRegistry& registry,
                      const std::string& rootName) {
  std::vector<std::string> errors;
  auto fragments = loadSceneFragments(engine.resources(), rootName, errors);
  if (!errors.empty()) {
    SceneBuild result;
    result.errors = std::move(errors);
    return result;
  }
  return buildScene(engine, registry, fragments);
}

}  // namespace tavuli
