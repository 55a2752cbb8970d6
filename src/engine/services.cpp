/*
 * Checks links by their text alone and backs the test double with in-memory lists: a landed
 * capture puts its path on the list that existence checks and deletions use, without touching a
 * disk.
 */
#include "engine/services.h"

#include <algorithm>

namespace tavuli {

bool acceptableLink(const std::string& url) {
  if (url.rfind("https://", 0) != 0 || url.size() <= 8 || url.size() > 2048) return false;
  // Unsigned, so UTF-8 bytes from 0x80 up pass; as negative signed chars they would count as below
  // 0x20.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

bool FakeServices::openURL(const std::string& url) {
  if (!linksOpen || url.rfind("https://", 0) != 0) return false;
  opened.push_back(url);
  return true;
}

void FakeServices::captureScreenshot(const std::string& path) {
  captures.push_back(path);
  if (screenshotsLand && !fileExists(path)) existing.push_back(path);
}

bool FakeServices::fileExists(const std::string& path) const {
  return std::find(existing.begin(), existing.end(), path) != existing.end();
}

void FakeServices::deleteFile(const std::string& path) {
  existing.erase(std::remove(existing.begin(), existing.end(), path), existing.end());
}

ExportedFile FakeServices::exportWorld(const std::string& text) {
  // A refused export leaves no entry in exports.
  if (!exportsWork) return {false, "", "", "refused"};
  exports.push_back(text);
  return {true, "tavuli-world.json", dataPath + "/tavuli-world.json", ""};
}

std::optional<BroughtFile> FakeServices::takeWorldFile() {
  if (brought.empty()) return std::nullopt;
  // Moved out first, since pop_front destroys the element.
  BroughtFile f = std::move(brought.front());
  brought.pop_front();
  return f;
}

}  // namespace tavuli
