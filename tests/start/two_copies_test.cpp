// Two real tavuli-headless processes on one data folder, as a player who starts the game twice:
// the second says the world is in use and does not save; when the first quits and the stored save
// is still the one the second read, the second takes the save over and saves from then on;
// otherwise it keeps its world aside under a dated name and says so. It never ends 0 with its
// session unsaved.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/portable/temp_folder.h"
#include "backends/portable/whole_file.h"
#include "engine/prefs.h"

namespace tavuli {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  return readWholeFile(path.string()).bytes;
}

std::vector<fs::path> keptAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.json.other-copy-", 0) == 0 ||
        e.path().filename().string().rfind("prefs.json.unsaved-", 0) == 0)
      out.push_back(e.path());
  return out;
}

// One tavuli-headless with its standard input and output on pipes; standard error goes to a file.
class Headless {
 public:
  Headless(const std::vector<std::string>& args, const fs::path& errFile) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> all = {TAVULI_HEADLESS_EXE};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Headless() {
    closeInput();
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool started() const { return pid_ > 0; }

  void send(const std::string& text) {
    if (in_ < 0) return;
    EXPECT_EQ(::write(in_, text.data(), text.size()), ssize_t(text.size()));
  }
  void closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
  }

  // Reads standard output until a line starting with `start` (true), the end or `seconds`
  // (false).
  bool waitForLine(const std::string& start, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (std::any_of(lines_.begin(), lines_.end(),
                      [&](const std::string& l) { return l.rfind(start, 0) == 0; }))
        return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            until - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0 || !readSome(int(left))) return false;
    }
  }
  // Reads all of standard output and waits for the exit: the exit status.
  int finish(double seconds = 120) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until && readSome(500)) {
    }
    int st = 0;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &st, WNOHANG);
      if (r == pid_) break;
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "tavuli-headless did not end";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &st, 0);
        break;
      }
      ::usleep(20000);
    }
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
  }
  const std::vector<std::string>& lines() const { return lines_; }
  std::string output() const {
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all;
  }

 private:
  // One read of what has come, waiting at most `ms`: false at the end of the output.
  bool readSome(int ms) {
    if (out_ < 0) return false;
    pollfd p{out_, POLLIN, 0};
    const int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return n == 0 && ms > 0 ? true : false;
    char buf[4096];
    const ssize_t got = ::read(out_, buf, sizeof buf);
    if (got <= 0) {
      ::close(out_);
      out_ = -1;
      return false;
    }
    partial_.append(buf, size_t(got));
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back(partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int status_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// How the first copy ends, against the second that read the save while the first held it.
enum class First {
  QuitsUnchanged,  // quits with the save as the second read it
  SavesNewer,      // plays on after the second started, and saves a newer world as it quits
  OutlivesSecond,  // still holds the save when the second ends
};

struct Case {
  const char* name;
  First first;
};

class TwoCopiesTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.create("tavuli-two-copies", error)) << error;
    data_ = dir() / "data";
    // A world played and saved before: both copies start from it.
    std::ofstream(dir() / "before.txt") << "walk 3,14\n";
    Headless before({"--data-dir", data_.string(), "--script", (dir() / "before.txt").string()},
                    dir() / "before.err");
    ASSERT_TRUE(before.started());
    ASSERT_EQ(before.finish(), 0) << readAll(dir() / "before.err");
    ASSERT_TRUE(fs::exists(data_ / "prefs.json"));
  }

  fs::path dir() const { return fs::path(folder_.path()); }

  TempFolder folder_;
  fs::path data_;
};

TEST_P(TwoCopiesTest, TheSecondCopyNeverEndsWithItsSessionUnsavedInSilence) {
  const Case& c = GetParam();
  const fs::path firstErr = dir() / "first.err", secondErr = dir() / "second.err";
  // The first plays from its standard input, holding the save for as long as that stays open.
  Headless first({"--data-dir", data_.string(), "--script", "-"}, firstErr);
  ASSERT_TRUE(first.started());
  first.send("wait 0.1\nstate\n");
  ASSERT_TRUE(first.waitForLine("{", 60)) << "the first copy did not start: " << readAll(firstErr);
  const std::string asRead = readAll(data_ / "prefs.json");

  // The second plays, then waits for the first to let the save go (unless it outlives it).
  std::string script = "walk 4,14\n";
  if (c.first == First::QuitsUnchanged) script += "await notice save-works-again 60\nwalk 5,14\n";
  if (c.first == First::SavesNewer) script += "await notice save-kept-aside 60\nwalk 5,14\n";
  std::ofstream(dir() / "second.txt") << script;
  Headless second({"--data-dir", data_.string(), "--script", (dir() / "second.txt").string()},
                  secondErr);
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(second.waitForLine("notice save-in-use", 60))
      << second.output() << readAll(secondErr);

  std::string leftByFirst = asRead;
  if (c.first == First::OutlivesSecond) {
    EXPECT_EQ(second.finish(), 1) << "an unsaved session is no success\n" << readAll(secondErr);
    first.closeInput();
    EXPECT_EQ(first.finish(), 0) << readAll(firstErr);
  } else {
    if (c.first == First::SavesNewer) first.send("walk 3,13\n");
    first.closeInput();
    EXPECT_EQ(first.finish(), 0) << readAll(firstErr);
    leftByFirst = readAll(data_ / "prefs.json");
    if (c.first == First::QuitsUnchanged)
      ASSERT_EQ(leftByFirst, asRead) << "the first copy's quit changed the save";
    else
      ASSERT_NE(leftByFirst, asRead) << "the first copy saved nothing newer";
    const int status = second.finish();
    if (c.first == First::QuitsUnchanged) {
      EXPECT_EQ(status, 0) << second.output() << readAll(secondErr);
    } else {
      EXPECT_EQ(status, 1) << "an unsaved session is no success\n" << readAll(secondErr);
    }
  }
  const std::vector<std::string>& lines = second.lines();
  const std::string err = readAll(secondErr);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "notice save-in-use"), 1) << second.output();
  const std::string stored = readAll(data_ / "prefs.json");
  EXPECT_FALSE(parsePrefsText(stored).damaged);

  if (c.first == First::QuitsUnchanged) {
    // It took the save over: it saved its own world there, and kept nothing aside.
    const auto works = std::find(lines.begin(), lines.end(), "notice save-works-again");
    ASSERT_NE(works, lines.end()) << second.output();
    EXPECT_EQ(std::count(lines.begin(), works, "save"), 0) << "a save before it could";
    EXPECT_GT(std::count(works, lines.end(), "save"), 0) << "no save after it could";
    EXPECT_NE(stored, asRead) << "the second copy's walks are not in the save";
    EXPECT_TRUE(keptAside(data_).empty());
    return;
  }
  // Otherwise the save is the first copy's, and the second's world lies beside it, named.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "save"), 0) << second.output();
  EXPECT_EQ(stored, leftByFirst) << "the second copy wrote over the first's save";
  EXPECT_EQ(has(lines, "notice save-kept-aside"), c.first == First::SavesNewer) << second.output();
  const std::vector<fs::path> kept = keptAside(data_);
  ASSERT_EQ(kept.size(), 1u) << err;
  EXPECT_EQ(kept[0].filename().string().rfind("prefs.json.other-copy-", 0), 0u) << kept[0];
  EXPECT_NE(err.find("its world is kept as " + kept[0].string()), std::string::npos) << err;
  const PrefsText world = parsePrefsText(readAll(kept[0]));
  EXPECT_FALSE(world.damaged) << kept[0];
  EXPECT_GT(world.values.size(), 3u) << kept[0] << ": a whole world";
  EXPECT_NE(readAll(kept[0]), asRead) << "the second copy's walks are not in what it kept";
}

INSTANTIATE_TEST_SUITE_P(Ends, TwoCopiesTest,
                         ::testing::Values(Case{"first_quits", First::QuitsUnchanged},
                                           Case{"first_saves_newer", First::SavesNewer},
                                           Case{"first_outlives_second", First::OutlivesSecond}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavuli
