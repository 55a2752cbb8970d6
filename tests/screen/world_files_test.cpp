// The desktop's side of moving a world: the download folder an export goes to, a new file of
// its own there, a brought file read no further than a world file can be, and `tavuli --import`.
#if TAVULI_HAVE_DESKTOP

#include "backends/desktop/world_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "backends/desktop/desktop_services.h"
#include "backends/desktop/desktop_window.h"
#include "backends/portable/json_file_store.h"
#include "backends/portable/temp_folder.h"
#include "engine/log.h"
#include "game/persistence/pref_arrays.h"

namespace tavuli::desktop {
namespace {

namespace fs = std::filesystem;

// Each test gets a new fixture object and with it a temporary folder of its own, so files left by
// one test are not seen by another. The helpers take paths relative to that folder.
class WorldFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-world-files-", error)) << error;
  }
  // Only joins the path and creates nothing, so it also serves to name files and folders that must
  // be absent.
  std::string at(const std::string& rel) const { return dir_.path() + "/" + rel; }
  void folder(const std::string& rel) const { fs::create_directories(at(rel)); }
  // Parent folders are made first because an ofstream does not create them. An existing file is
  // replaced, which lets a test rewrite the same settings file with other contents.
  void write(const std::string& rel, const std::string& text) const {
    fs::create_directories(fs::path(at(rel)).parent_path());
    std::ofstream(at(rel), std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
  // proves that the file exists.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempFolder dir_;
};

TEST_F(WorldFiles, TheDownloadFolderIsTheOneThePlayerNamedElseDownloadsElseTheDataFolder) {
  struct Case {
    const char* what;
    std::string userDirs;  // ~/.config/user-dirs.dirs; "" for none
    bool downloads;        // whether ~/Downloads exists
    const char* expected;  // under the temporary home; "DATA" for the data folder
  };
  // The table is built inside the test because one row needs at() for an absolute path, which
  // differs on each run.
  const Case cases[] = {
      {"named with $HOME", "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", true, "Téléchargements"},
      {"named absolutely", "XDG_DOWNLOAD_DIR=\"" + at("home/elsewhere") + "\"\n", true,
       "elsewhere"},
      {"among others, after a comment",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"  \nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
       true, "Téléchargements"},
      {"commented out", "#XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", true, "Downloads"},
      {"named but missing", "XDG_DOWNLOAD_DIR=\"$HOME/gone\"\n", true, "Downloads"},
      {"without quotes", "XDG_DOWNLOAD_DIR=$HOME/Téléchargements\n", true, "Downloads"},
      {"relative", "XDG_DOWNLOAD_DIR=\"Téléchargements\"\n", true, "Downloads"},
      {"no file", "", true, "Downloads"},
      {"no file and no Downloads", "", false, "DATA"},
  };
  for (const Case& c : cases) {
    // The home is rebuilt for each case: a Downloads folder or user-dirs.dirs left by the case
    // before would change the answer. The last case depends on this, since the eight before it all
    // create Downloads.
    fs::remove_all(at("home"));
    folder("home/Téléchargements");
    folder("home/elsewhere");
    if (c.downloads) folder("home/Downloads");
    // An empty string stands for no settings file at all, not for an empty one.
    if (!c.userDirs.empty()) write("home/.config/user-dirs.dirs", c.userDirs);
    const std::string home = at("home");
    // The marker is turned into a std::string first, as == between two char pointers would compare
    // addresses, not text.
    const std::string expected =
        std::string(c.expected) == "DATA" ? at("data") : home + "/" + c.expected;
    EXPECT_EQ(downloadFolder(home.c_str(), nullptr, at("data")), expected) << c.what;
  }
  // XDG_CONFIG_HOME moves the file; without HOME only an absolute folder is found.
  write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
  // The home left by the last case has neither a settings file nor Downloads, so this answer can
  // only come from the file in the config folder.
  EXPECT_EQ(downloadFolder(at("home").c_str(), at("config").c_str(), at("data")),
            at("home/Téléchargements"));
  // The settings file is still found here, but its $HOME has nothing to stand for, so the result
  // falls back to the data folder. An empty HOME, on the next line, counts the same as none.
  EXPECT_EQ(downloadFolder(nullptr, at("config").c_str(), at("data")), at("data"));
  EXPECT_EQ(downloadFolder("", at("config").c_str(), at("data")), at("data"));
  write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + at("home/elsewhere") + "\"\n");
  // An absolute entry needs no home to be resolved. The folder it names still exists from the last
  // turn of the loop.
  EXPECT_EQ(downloadFolder(nullptr, at("config").c_str(), at("data")), at("home/elsewhere"));
  EXPECT_EQ(downloadFolder(nullptr, nullptr, at("data")), at("data"));
}

TEST_F(WorldFiles, AnExportIsANewFileNamedWithTheDateAndNeverWritesOverAnother) {
  // Month and day are padded to two digits.
  EXPECT_EQ(worldFileStem(2027, 1, 4), "tavuli-world-2027-01-04");
  std::string error;
  const std::string stem = worldFileStem(2027, 1, 4);
  // The first file of a day has no number; the next one with the same stem starts at -2.
  EXPECT_EQ(writeNewFile(dir_.path(), stem, "first", error), at("tavuli-world-2027-01-04.json"));
  EXPECT_EQ(writeNewFile(dir_.path(), stem, "second", error), at("tavuli-world-2027-01-04-2.json"));
  // A link planted at the next name is not written through.
  fs::create_symlink(at("target"), at("tavuli-world-2027-01-04-3.json"));
  // The link points at a file that does not exist, yet its name counts as taken: -3 is passed over
  // and -4 is used.
  EXPECT_EQ(writeNewFile(dir_.path(), stem, "third", error), at("tavuli-world-2027-01-04-4.json"));
  EXPECT_FALSE(fs::exists(at("target")));
  EXPECT_EQ(read(at("tavuli-world-2027-01-04.json")), "first");
  EXPECT_EQ(read(at("tavuli-world-2027-01-04-2.json")), "second");
  // Failure is told by an empty path, with the reason in error, which has to name the folder.
  EXPECT_EQ(writeNewFile(at("no-such-folder"), stem, "x", error), "");
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

TEST_F(WorldFiles, ABroughtFileIsReadNoFurtherThanAWorldFileCanBe) {
  write("small.json", "{}");
  const BroughtFile small = readBroughtFile(at("small.json"));
  EXPECT_EQ(small.name, "small.json");
  EXPECT_EQ(small.text, "{}");
  EXPECT_EQ(small.error, "");
  write("huge.json", std::string(3 * kMaxWorldFileBytes, 'x'));
  // One byte past the limit is kept on purpose: a file of exactly the limit gives
  // kMaxWorldFileBytes bytes, so the extra byte is what tells an oversized file from the largest
  // allowed one.
  EXPECT_EQ(readBroughtFile(at("huge.json")).text.size(), kMaxWorldFileBytes + 1);
  EXPECT_EQ(readBroughtFile(at("gone.json")).error, "見つかりません");
  folder("a-folder");
  // On Linux a folder can be opened for reading and fail only when it is read, so a successful
  // open is not enough to report a file as read.
  EXPECT_NE(readBroughtFile(at("a-folder")).error, "");
}

// The services the game speaks to: an export lands in the download folder under the day's date
// and says where; a file brought is handed to the game once.
TEST_F(WorldFiles, TheDesktopServicesExportIntoDownloadsAndHandOverWhatWasBrought) {
  folder("home/Downloads");
  const char* was = std::getenv("HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards `was`
  // only tells whether HOME had been set.
  const std::string home = was ? was : "";
  ::setenv("HOME", at("home").c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");  // the test run sets none; a developer's would point elsewhere
  Log log;
  DesktopServices services(at("data"), log);
  const ExportedFile first = services.exportWorld("{\"tavuli世界\": 1}");
  const ExportedFile second = services.exportWorld("{}");
  // HOME is put back before the first ASSERT, since a failing one leaves the test at once and
  // later tests in this process would inherit the temporary home.
  if (was)
    ::setenv("HOME", home.c_str(), 1);
  else
    ::unsetenv("HOME");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(fs::path(first.where).parent_path(), fs::path(at("home/Downloads")));
  EXPECT_EQ(first.name.rfind("tavuli-world-", 0), 0u) << first.name;
  // The day of the run is not known here, so only the prefix and the length are compared; any date
  // written as in the sample gives the same 28 characters.
  EXPECT_EQ(first.name.size(), std::string("tavuli-world-2027-01-04.json").size()) << first.name;
  EXPECT_EQ(read(first.where), "{\"tavuli世界\": 1}");
  ASSERT_TRUE(second.ok);
  EXPECT_NE(second.where, first.where);
  EXPECT_NE(second.name.find("-2.json"), std::string::npos) << second.name;

  // Dropped on the window, as the front end hands them on.
  write("brought.json", "{}");
  DesktopWindow window;
  // The strings are kept in a named array because dropped[] holds pointers into them.
  const std::string paths[] = {at("brought.json"), at("gone.json")};
  const char* dropped[] = {paths[0].c_str(), paths[1].c_str()};
  window.dropEvent(2, dropped);
  for (const std::string& path : window.takeDroppedFiles()) services.bringWorldFile(path);
  EXPECT_TRUE(window.takeDroppedFiles().empty());
  // Files come out in the order they were brought. One that could not be read takes its place too,
  // carrying its error instead of text.
  auto a = services.takeWorldFile();
  auto b = services.takeWorldFile();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->text, "{}");
  EXPECT_EQ(b->error, "見つかりません");
  EXPECT_FALSE(services.takeWorldFile());
}

}  // namespace
}  // namespace tavuli::desktop

namespace {

namespace fs = std::filesystem;

// Single quotes keep the shell from splitting or expanding the text, which must hold no single
// quote itself.
std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// `tavuli --import FILE`, with the home and data folders in a folder of the test's own.
class ImportFlag : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(dir_.create("tavuli-import-", error)) << error;
  }
  std::string at(const std::string& rel) const { return dir_.path() + "/" + rel; }
  // Returns the raw status of std::system, so callers compare it only with 0. args goes to the
  // shell as it is, and paths in it must already be quoted. Both output streams land in run.log,
  // which each run overwrites.
  int runTavuli(const std::string& args, bool onScreen, std::string& log) {
    // The variables are set in front of the command, so they hold for that one run and leave the
    // test's own environment alone.
    std::string cmd = "HOME=" + quoted(dir_.path()) + " XDG_DATA_HOME=" + quoted(at("xdg")) +
                      " ASAN_OPTIONS=detect_leaks=0:$ASAN_OPTIONS ";
    if (onScreen) {
      // Gives a number from 100 to 899: process 1234 gives 13579, whose remainder by 800 is 779,
      // so the search starts at display 879. With -a, xvfb-run moves on if that one is taken.
      const std::string display = std::to_string(100 + (::getpid() * 11 + 5) % 800);
      cmd += "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' ";
    }
    const char* exe = std::getenv("TAVULI_SCREEN_EXE");
    cmd += quoted(exe ? exe : TAVULI_DESKTOP_EXE) + " " + args + " > " + quoted(at("run.log")) +
           " 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(at("run.log"));
    std::stringstream text;
    text << in.rdbuf();
    log = text.str();
    return status;
  }
  tavuli::TempFolder dir_;
};

// A save from the walkthrough, a third of the way through: a world file without the mark.
const std::string kThirdWay = std::string(TAVULI_SOURCE_RESOURCES) +
                              "/../tests/fuzz/corpus/restore/walkthrough_33_percent.json";

TEST_F(ImportFlag, IsListedInTheHelp) {
  std::string log;
  ASSERT_EQ(runTavuli("--help", false, log), 0) << log;
  EXPECT_NE(log.find("--import"), std::string::npos) << log;
}

TEST_F(ImportFlag, ADamagedFileIsRefusedWithTheReasonBeforeAnyWindowOpens) {
  // The JSON ends right after a key. The temporary stream closes at the end of the statement, so
  // the file is complete before the program starts.
  std::ofstream(at("broken.json")) << "{\"SAVEHEXLISTint段階\": ";
  std::string log;
  EXPECT_NE(runTavuli("--data-dir " + quoted(at("data")) + " --import " + quoted(at("broken.json")),
                      false, log),
            0);
  EXPECT_NE(log.find("cannot import " + at("broken.json")), std::string::npos) << log;
  EXPECT_NE(log.find("JSON として読めません"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(at("data/prefs.json"))) << "nothing was started";
  EXPECT_NE(runTavuli("--import " + quoted(at("missing.json")), false, log), 0);
}

TEST_F(ImportFlag, AGoodFileReplacesTheWorldOnceConfirmedAndTheOldOneIsKeptAside) {
  // Checked here and not in SetUp, because the other tests of this fixture run without a virtual
  // screen.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  // A world of this device first: a seed planted on 3,14 and saved on quitting.
  std::ofstream(at("plant.txt")) << "wait 0.5\nwalk 3,14\n";
  std::string log;
  const std::string data = "--data-dir " + quoted(at("data"));
  ASSERT_EQ(runTavuli(data + " --script " + quoted(at("plant.txt")) + " --speed 20 --frames 200",
                      true, log),
            0)
      << log;
  // The file is offered; the script answers the question as the player would.
  std::ofstream(at("yes.txt")) << "wait 0.2\npress Btm読込置き換える\nwait 0.5\n";
  // Uses the same data folder as the run before, so the import meets the planted world and has to
  // ask before replacing it.
  ASSERT_EQ(runTavuli(data + " --import " + quoted(kThirdWay) + " --script " +
                          quoted(at("yes.txt")) + " --speed 20 --frames 200",
                      true, log),
            0)
      << log;
  EXPECT_NE(log.find("holds a world"), std::string::npos) << log;

  tavuli::Log plog;
  // The imported file is loaded into a store in memory so that both sides are read through the
  // same calls. Only string values are copied; comparing a key of another type would need it
  // copied here too.
  tavuli::MemoryPrefStore file;
  {
    std::ifstream in(kThirdWay);
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& [key, value] : tavuli::parsePrefsText(text.str()).values)
      if (const auto* s = std::get_if<std::string>(&value)) file.SetString(key, *s);
  }
  // Opened only after the game has exited, so it reads what was really written to disk.
  tavuli::JsonFilePrefStore store(at("data/prefs.json"), plog);
  EXPECT_EQ(tavuli::PrefArrays::ReadIntArray(store, plog, "SAVEHEXLISTint段階"),
            tavuli::PrefArrays::ReadIntArray(file, plog, "SAVEHEXLISTint段階"))
      << "the saved world is the imported one:\n"
      << log;
  EXPECT_EQ(store.GetString("STRING実績"), file.GetString("STRING実績"));
  int kept = 0;
  for (const auto& e : fs::directory_iterator(at("data")))
    if (e.path().filename().string().rfind("prefs.json.replaced-", 0) == 0) {
      ++kept;
      tavuli::JsonFilePrefStore aside(e.path().string(), plog);
      const std::vector<int> stages =
          tavuli::PrefArrays::ReadIntArray(aside, plog, "SAVEHEXLISTint段階");
      // Must hold before the index below is used.
      ASSERT_EQ(stages.size(), 400u);
      // The script counts tiles from one and the list from zero, column by column with 20 rows
      // each: 3,14 becomes column 2, row 13, which is entry 53.
      EXPECT_EQ(stages[20 * 2 + 13], 1) << "the planted world is the one kept aside";
    }
  // Exactly one copy: the first run had no world to set aside, and the import replaces one.
  EXPECT_EQ(kept, 1) << log;
}

}  // namespace

#endif  // TAVULI_HAVE_DESKTOP
