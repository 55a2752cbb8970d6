/*
 * Finds where an exported world goes, writes it there as a fresh file, and reads a file the player
 * brings back. The folder comes from a small parse of user-dirs.dirs, with simpler guesses behind
 * it, and the export is then created under the first free numbered name. Nothing is kept between
 * calls: the functions work on their arguments and the file system alone. Failures come back as
 * text, in an `error` string or in the returned BroughtFile.
 */
#include "backends/desktop/world_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavuli::desktop {

namespace fs = std::filesystem;

namespace {

// Why a file could not be read, in the player's words.
std::string whyUnread(int err) {
  switch (err) {
    case ENOENT: return "見つかりません";
    case EACCES:
    case EPERM: return "読む許可がありません";
    default: return std::string("読めません: ") + std::strerror(err);
  }
}

bool isFolder(const std::string& path) {
  // The error_code overload does not throw, so a path that can't be examined counts as no folder.
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// XDG_DOWNLOAD_DIR="$HOME/Downloads" or ="/an/absolute/path"; the only forms the file holds.
std::string userDirsDownload(const std::string& file, const std::string& home) {
  // A missing file gives no lines, so the result is "", which isFolder() turns down and
  // downloadFolder() moves on to its next choice.
  std::ifstream in(file);
  std::string line, found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_DOWNLOAD_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
      value.pop_back();
    // The size test comes first because a lone quote would pass as both the opening and the
    // closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // With home "/home/me", "$HOME/Downloads" loses its first five characters and becomes
    // "/home/me/Downloads".
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty()) continue;
      value = home + value.substr(5);
    } else if (value.empty() || value[0] != '/') {
      continue;
    }
    found = value;  // the last one counts, as the shell that sources the file would have it
  }
  return found;
}

}  // namespace

std::string downloadFolder(const char* home, const char* configHome, const std::string& fallback) {
  const std::string h = home ? home : "";
  std::string config = configHome && *configHome ? configHome : "";
  if (config.empty() && !h.empty()) config = h + "/.config";
  if (!config.empty()) {
    const std::string named = userDirsDownload(config + "/user-dirs.dirs", h);
    if (isFolder(named)) return named;
  }
  if (!h.empty() && isFolder(h + "/Downloads")) return h + "/Downloads";
  return fallback;
}

std::string worldFileStem(int year, int month, int day) {
  char buf[40];
  // A four-digit year makes 23 characters and the terminator, well within the 40 bytes; snprintf
  // would cut anything longer.
  std::snprintf(buf, sizeof buf, "tavuli-world-%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string writeNewFile(const std::string& folder, const std::string& stem,
                         const std::string& text, std::string& error) {
  for (int n = 1; n < 1000; ++n) {
    const std::string path =
        folder + "/" + stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".json";
    // O_EXCL makes the check for an existing name and the creation one step. A symbolic link at
    // the name, even a dangling one, also gives EEXIST, so the loop tries the next number.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = "cannot create " + path + ": " + std::strerror(errno);
      return "";
    }
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      // A signal may interrupt a write before any byte is taken, so it is tried again; a short
      // write only moves `done` on.
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += size_t(w);
    }
    // fsync brings out disk errors that write() may not have reported yet, before the path is
    // returned as a success.
    const bool whole = done == text.size() && ::fsync(fd) == 0;
    // close() may change errno, so the cause of a failed write or fsync is kept first.
    const int saved = errno;
    if (::close(fd) != 0 || !whole) {
      error = "cannot write " + path + ": " + std::strerror(whole ? errno : saved);
      ::unlink(path.c_str());  // a part of a world is no world file
      return "";
    }
    return path;
  }
  error = "too many world files named " + stem + " in " + folder;
  return "";
}

BroughtFile readBroughtFile(const std::string& path) {
  BroughtFile file;
  file.name = fs::path(path).filename().string();
  // Without blocking: a FIFO dropped or named must not hang the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.error = whyUnread(errno);
    return file;
  }
  struct stat st {};
  // Checking the open descriptor rather than the path means the file examined is the one read
  // below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    file.error = S_ISDIR(st.st_mode) ? "フォルダーです" : "ふつうのファイルではありません";
    ::close(fd);
    return file;
  }
  char buf[1 << 16];
  // The last read may overshoot the limit by up to one buffer (65536 bytes). The trim below leaves
  // one byte over the limit, enough for a caller to see the file is too large.
  while (file.text.size() <= kMaxWorldFileBytes) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = whyUnread(errno);
      break;
    }
    if (n == 0) break;
    file.text.append(buf, size_t(n));
  }
  ::close(fd);
  if (file.text.size() > kMaxWorldFileBytes + 1) file.text.resize(kMaxWorldFileBytes + 1);
  // A read that fails midway leaves no partial text beside its error.
  if (!file.error.empty()) file.text.clear();
  return file;
}

}  // namespace tavuli::desktop
