/*
 * Finds the resources folder and reads text out of it. The search starts from the running
 * executable and ends at a path fixed at build time; missing folders and files give a fallback or
 * nullopt rather than an exception.
 */
#include "backends/portable/file_resources.h"

#include <filesystem>
#include <system_error>

#include "backends/portable/whole_file.h"

#ifndef TAVULI_SOURCE_RESOURCES
#define TAVULI_SOURCE_RESOURCES "resources"
#endif
#ifndef TAVULI_INSTALLED_RESOURCES
// Joined to the executable's folder: /usr/bin gives /usr/share/tavuli/resources. An absolute path
// here would replace that folder altogether.
#define TAVULI_INSTALLED_RESOURCES "../share/tavuli/resources"
#endif

namespace tavuli {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  WholeFile file = readWholeFile(p.string());
  if (file.end != WholeFile::End::Read) return std::nullopt;
  // A member of a local is not moved implicitly; without std::move the text would be copied.
  return std::move(file.bytes);
}

bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

std::optional<std::string> FileResources::load(const std::string& name) const {
  // A name never climbs out of the resources folder.
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') return std::nullopt;
  // This tests the optional, not the text, so an empty .csv still wins over the bare name.
  if (auto text = readFile(fs::path(dir_) / (name + ".csv"))) return text;
  return readFile(fs::path(dir_) / name);
}

std::string FileResources::defaultDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) {
    exe = argv0 && *argv0 ? fs::absolute(fs::path(argv0), ec) : fs::path();
  }
  if (!exe.empty()) {
    const fs::path dir = exe.parent_path();
    if (isDir(dir / "resources")) return (dir / "resources").string();
    if (isDir(dir.parent_path() / "resources")) return (dir.parent_path() / "resources").string();
    // installed: PREFIX/bin/tavuli and PREFIX/share/tavuli/resources
    const fs::path installed = (dir / TAVULI_INSTALLED_RESOURCES).lexically_normal();
    if (isDir(installed)) return installed.string();
  }
  return TAVULI_SOURCE_RESOURCES;
}

}  // namespace tavuli
