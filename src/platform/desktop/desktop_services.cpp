/*
 * Opens links, shares pictures and handles files on a desktop over POSIX calls. openURL passes an
 * accepted link to xdg-open through the launch hook or spawnDetached; share fills the clipboard
 * and shows a notice; writePng encodes in memory, then writes a temporary file and renames it into
 * place.
 */
#include "platform/desktop/desktop_services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <stb_image_write.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavuli::desktop {
bool DesktopServices::acceptableURL(const std::string& url) {
  return acceptableLink(url);
}

bool DesktopServices::spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow argv's strings, and execvp needs the closing null. Building the list
  // before fork leaves the children only system calls to make.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Fork twice so the opener is adopted by init and never lingers as our zombie.
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    pid_t grandchild = fork();
    // The middle child exits at once, and its status tells the parent whether the second fork
    // worked.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DesktopServices::openURL(const std::string& url) {
  if (!acceptableURL(url)) {
    log_.warn("refused to open a link that is not a plain https address: " + url.substr(0, 200));
    return false;
  }
  const std::vector<std::string> argv{"xdg-open", url};
  bool started = launch ? launch(argv) : spawnDetached(argv);
  if (!started) log_.warn("could not start xdg-open for " + url);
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

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  // Widening to size_t before multiplying keeps large sizes from overflowing int. A 2 by 2 picture
  // needs 16 bytes; extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  std::vector<unsigned char> png;
  auto append = [](void* to, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(to);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot encode the picture";
    return false;
  }
  // A file of our own beside the picture: a stale one goes first, and a link planted at its name
  // is never followed to write somewhere else.
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "cannot create " + tmp;
    return false;
  }
  size_t done = 0;
  // write may take only part of the data, so the loop goes on from done. An error other than EINTR
  // leaves done short, which the check after close catches.
  while (done < png.size()) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // close stands first in the condition so the descriptor is closed in either case, and its error
  // counts as a failed write.
  if (::close(fd) != 0 || done < png.size()) {
    if (error) *error = "cannot write " + tmp;
    ::unlink(tmp.c_str());
    return false;
  }
  // Renaming within one directory replaces an old picture in one step, so a reader of path finds
  // either picture whole.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot move the picture to " + path;
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace tavuli::desktop
