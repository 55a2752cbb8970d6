// The whole-file reader the game's readers share: what it reads, where it stops, what it refuses.
#include "backends/portable/whole_file.h"

#include <string>

#include <gtest/gtest.h>

#include "backends/portable/temp_folder.h"
#include "support/store_folder.h"

namespace tavuli {
namespace {

TEST(WholeFile, ReadsTheFileStopsPastItsLimitAndRefusesWhatIsNoFile) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(folder.create("tavuli-whole-file", error)) << error;
  const std::string big(200000, 'x');  // more than one block
  writeAll(folder / "big", big);
  writeAll(folder / "empty", "");
  writeAll(folder / "text", std::string("行\0末", 7));
  std::filesystem::create_directory(folder / "dir");

  using End = WholeFile::End;
  struct Case {
    const char* name;
    size_t limit;
    End end;
    size_t size;
  };
  const Case cases[] = {
      {"big", SIZE_MAX, End::Read, big.size()},
      {"big", 1000, End::Read, 65536},  // stops after the block that passes the limit
      {"empty", SIZE_MAX, End::Read, 0},
      {"text", SIZE_MAX, End::Read, 7},
      {"missing", SIZE_MAX, End::CannotOpen, 0},
      {"dir", SIZE_MAX, End::CannotRead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WholeFile file = readWholeFile((folder / c.name).string(), c.limit);
    EXPECT_EQ(file.end, c.end);
    EXPECT_EQ(file.bytes.size(), c.size);
  }
  EXPECT_EQ(readWholeFile((folder / "big").string()).bytes, big);
  EXPECT_EQ(readWholeFile((folder / "text").string()).bytes, std::string("行\0末", 7));
}

}  // namespace
}  // namespace tavuli
