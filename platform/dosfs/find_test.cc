// Searches with DOS wildcards: which entries a pattern finds, in which order, with which details.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/test_support.h"

namespace mrv::dosfs {
namespace {

using testing::ScratchDirectory;

// SetUp writes the files again for each test, so the test that deletes them takes nothing from the
// others.
class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A.0", "A.001", "A.DAT", "AB.DAT", "N1.DAT", "NOTES.TXT", "NOEXT", "B"}) {
      // Each file holds its own name as its content, so its size is the length of the name:
      // NOTES.TXT has 9 bytes, which FoundEntriesCarryTheirDetails relies on.
      std::ofstream(dir.host() + "/" + name) << name;
    }
    // Lower case on the host, yet every search must report it as LOWER.DAT.
    std::ofstream(dir.host() + "/lower.dat") << "lower";
    // Twelve characters before the dot do not fit 8.3, so no search may list this file, not even
    // one for LONGFILE.TXT.
    std::ofstream(dir.host() + "/longfilename.txt") << "no 8.3 name";
    std::filesystem::create_directory(dir.host() + "/SUB");
  }

  // Every name a search finds, in the order found; with the error that ended it.
  std::vector<std::string> names(const std::string& pattern, std::uint16_t attributes,
                                 std::uint16_t* first = nullptr) {
    std::vector<std::string> found;
    FindData data;
    Status status = find_first(dir.dos(pattern), attributes, data);
    // Taken before the loop, which overwrites `status` with the results of find_next.
    if (first) *first = status.error;
    while (status.ok()) {
      found.push_back(data.name);
      status = find_next(data);
    }
    // A search that found nothing ended in find_first, whose error the caller checks through
    // `first`; only one that found something has to run out with kNoMoreFiles.
    if (!found.empty()) {
      EXPECT_EQ(status.error, kNoMoreFiles) << pattern;
    }
    return found;
  }

  ScratchDirectory dir;
};

TEST_F(Find, PatternsMatchNameAndExtensionApartInNameOrder) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    std::uint16_t attributes;
    Names expected;
  } cases[] = {
      {"*.*", kAttrNormal, {"A.0", "A.001", "A.DAT", "AB.DAT", "B", "LOWER.DAT", "N1.DAT", "NOEXT", "NOTES.TXT"}},
      {"*.*", kAttrDirectory,
       {"A.0", "A.001", "A.DAT", "AB.DAT", "B", "LOWER.DAT", "N1.DAT", "NOEXT", "NOTES.TXT", "SUB"}},
      {"????????.???", kAttrNormal,
       {"A.0", "A.001", "A.DAT", "AB.DAT", "B", "LOWER.DAT", "N1.DAT", "NOEXT", "NOTES.TXT"}},
      {"*.", kAttrNormal, {"B", "NOEXT"}},
      {"*.", kAttrDirectory, {"B", "NOEXT", "SUB"}},
      {"*", kAttrNormal, {"B", "NOEXT"}},
      {"A.0??", kAttrNormal, {"A.0", "A.001"}},
      {"A.*", kAttrNormal, {"A.0", "A.001", "A.DAT"}},
      {"N*.DAT", kAttrNormal, {"N1.DAT"}},
      {"N*", kAttrNormal, {"NOEXT"}},
      {"N*.*", kAttrNormal, {"N1.DAT", "NOEXT", "NOTES.TXT"}},
      {"??.DAT", kAttrNormal, {"A.DAT", "AB.DAT", "N1.DAT"}},
      {"?.*", kAttrNormal, {"A.0", "A.001", "A.DAT", "B"}},
      {"*.TXT", kAttrNormal, {"NOTES.TXT"}},
      {"a*.dat", kAttrNormal, {"A.DAT", "AB.DAT"}},
      {"lower.dat", kAttrNormal, {"LOWER.DAT"}},
      {"SUB", kAttrNormal, {}},
      {"SUB", kAttrDirectory, {"SUB"}},
      {"NOTESXYZ.TXTX", kAttrNormal, {}},
      {"LONGFILE.TXT", kAttrNormal, {}},
      {"X*.*", kAttrNormal, {}},
  };
  for (const Case& c : cases) {
    std::uint16_t first = 0;
    // The vectors are compared element by element, so a right set of names in the wrong order
    // fails too.
    EXPECT_EQ(names(c.pattern, c.attributes, &first), c.expected) << c.pattern << " with " << c.attributes;
    EXPECT_EQ(first, c.expected.empty() ? kFileNotFound : kNoError) << c.pattern;
  }
}

TEST_F(Find, FoundEntriesCarryTheirDetails) {
  FindData data;
  ASSERT_TRUE(find_first(dir.dos("NOTES.TXT"), kAttrNormal, data).ok());
  EXPECT_EQ(data.name, "NOTES.TXT");
  EXPECT_EQ(data.attribute, kAttrNormal);
  EXPECT_EQ(data.size, 9u);
  auto h = open(dir.dos("NOTES.TXT"), 0x40);
  ASSERT_TRUE(h.ok());
  // The packed value has the date in its upper 16 bits and the time in its lower 16; the search
  // must report the same stamp as the open handle.
  std::uint32_t packed = get_file_time(h.value).value;
  close(h.value);
  EXPECT_EQ(data.date, packed >> 16);
  EXPECT_EQ(data.time, packed & 0xFFFF);
  ASSERT_TRUE(find_first(dir.dos("SUB"), kAttrDirectory, data).ok());
  EXPECT_EQ(data.attribute, kAttrDirectory);
}

TEST_F(Find, AMissingDirectoryIsError3) {
  FindData data;
  EXPECT_EQ(find_first(dir.dos("NODIR\\*.*"), kAttrNormal, data).error, kPathNotFound);
  EXPECT_EQ(find_first(dir.dos("A.DAT\\*.*"), kAttrNormal, data).error, kPathNotFound);
  EXPECT_EQ(find_first(dir.dos("SUB\\"), kAttrNormal, data).error, kPathNotFound);
  EXPECT_EQ(find_first(dir.dos("..\\*.*"), kAttrNormal, data).error, kPathNotFound);
  // SUB exists but is empty, so the error is about the file and not the path.
  EXPECT_EQ(find_first(dir.dos("SUB\\*.*"), kAttrNormal, data).error, kFileNotFound);
}

TEST_F(Find, DeletingEachFoundFileDoesNotDisturbTheSearch) {
  std::vector<std::string> removed;
  FindData data;
  // `data` carries the search from call to call, so it has to go on after the entry it last
  // returned is gone.
  for (Status s = find_first(dir.dos("*.*"), kAttrNormal, data); s.ok(); s = find_next(data)) {
    ASSERT_TRUE(remove(dir.dos(data.name)).ok()) << data.name;
    removed.push_back(data.name);
  }
  EXPECT_EQ(removed.size(), 9u);
  // SUB stays because a search with kAttrNormal does not return directories, and the long name
  // because no search lists it.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"SUB", "longfilename.txt"}));
}

}  // namespace
}  // namespace mrv::dosfs
