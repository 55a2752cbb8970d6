/*
 * Carries out what the game asks of the desktop: opening links, sharing, checking and deleting
 * files, and moving world files out and in. A link must pass acceptableURL before openURL hands it
 * to launch or spawnDetached, which blocks until the program has started or failed to. Exports are
 * written at once; brought files wait in brought_ until takeWorldFile collects them.
 */
#include "backends/desktop/desktop_services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/desktop/world_files.h"

namespace tavuli::desktop {
bool DesktopServices::acceptableURL(const std::string& url) {
  return acceptableLink(url);
}

bool DesktopServices::spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // Built before the fork, since allocating memory in the child of a threaded process can
  // deadlock. The pointers borrow from argv, and execvp needs the null at the end.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The program's start is reported through a pipe closed on exec: nothing read means it
  // started, a byte means it could not be run (not installed, not executable).
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return false;
  // Fork twice so the opener is adopted by init and never lingers as our zombie.
  pid_t child = fork();
  if (child < 0) {
    close(started[0]);
    close(started[1]);
    return false;
  }
  if (child == 0) {
    close(started[0]);
    setsid();
    pid_t grandchild = fork();
    // The middle process ends at once, so the waitpid below returns quickly; its status tells only
    // whether the second fork worked.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(args[0], args.data());
    const char failed = 1;
    ssize_t ignored = write(started[1], &failed, 1);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers copied from the game, which must not run or
    // be flushed twice.
    _exit(127);
  }
  // With this end left open here, the read below would never see end of file after a successful
  // exec.
  close(started[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  char failed = 0;
  ssize_t got;
  while ((got = read(started[0], &failed, 1)) < 0 && errno == EINTR) {
  }
  close(started[0]);
  // With xdg-open missing, execvp returns, one byte arrives, got is 1 and the result is false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

bool DesktopServices::openURL(const std::string& url) {
  if (!acceptableURL(url)) {
    log_.warn("refused to open a link that is not a plain https address: " + url.substr(0, 200));
    return false;
  }
  const std::vector<std::string> argv{"xdg-open", url};
  bool started = launch ? launch(argv) : spawnDetached(argv);
  if (!started) log_.warn("could not start xdg-open (is it installed?) for " + url);
  return started;
}

void DesktopServices::share(const std::string& text, const std::string& url,
                            const std::string& imagePath) {
  const std::string picture = resolve(imagePath);
  const std::string clip = url.empty() ? text : text + "\n" + url;
  if (setClipboard) setClipboard(clip);
  showNotice(fileExists(picture)
                 ? "画像を保存し、文章とリンクをクリップボードにコピーしました\n" + picture
                 : "文章とリンクをクリップボードにコピーしました");
  log_.info("shared: " + clip + (picture.empty() ? "" : " (" + picture + ")"));
}

bool DesktopServices::fileExists(const std::string& path) const {
  struct stat st {};
  return !path.empty() && ::stat(resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void DesktopServices::deleteFile(const std::string& path) {
  if (!path.empty()) std::remove(resolve(path).c_str());
}

ExportedFile DesktopServices::exportWorld(const std::string& text) {
  // The wall clock only names the file.
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const std::string folder =
      downloadFolder(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"), appDataPath());
  ExportedFile out;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  out.where = writeNewFile(folder, worldFileStem(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                           text, out.error);
  out.ok = !out.where.empty();
  out.name = out.ok ? out.where.substr(out.where.rfind('/') + 1) : "";
  if (out.ok) log_.info("the world is exported as " + out.where);
  return out;
}

void DesktopServices::bringWorldFile(const std::string& path) {
  brought_.push_back(readBroughtFile(path));
  log_.info("a world file to import: " + path);
}

std::optional<BroughtFile> DesktopServices::takeWorldFile() {
  if (brought_.empty()) return std::nullopt;
  // Files come out in the order they were brought, one for each call.
  BroughtFile file = std::move(brought_.front());
  brought_.pop_front();
  return file;
}

}  // namespace tavuli::desktop
