// Helpers for tests of the directory store: an installation whose dirstr.dat was made at its header load,
// entries added as the callers of the adder fill them, the keys of an index, and the checks run after every
// scenario.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/index/btree_check.h"
#include "store/directory/dir_check.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_format.h"
#include "store/directory/dirstr.h"
#include "store/files/opener.h"
#include "tests/installation.h"

namespace mrv::testing {

inline DirEntry named_entry(const std::string& name, std::uint16_t flags = 0, const std::string& address = {},
                            char kind = 0) {
  DirEntry e{};
  put_field_text(e.name, name.c_str());
  put_field_text(e.address, address.c_str());
  e.flags = flags;
  e.kind = static_cast<std::uint8_t>(kind);
  return e;
}

// The keys of an index file in order; none when it is missing.
inline std::vector<IndexFileKey> index_keys(const std::string& path) {
  std::vector<IndexFileKey> keys;
  walk_index_file(path, [&](const IndexFileKey& k) { keys.push_back(k); });
  return keys;
}

// A file of those bytes, as a person or another program would leave it.
inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  auto made = dosfs::create(path);
  if (!made.ok() || !dosfs::write(made.value, bytes).ok()) std::abort();
  dosfs::close(made.value);
}

inline std::uint16_t field_flags(const IndexFileKey& k) {
  return static_cast<std::uint16_t>(k.key_fields[6] | k.key_fields[7] << 8);
}
inline std::uint16_t field_owner(const IndexFileKey& k) {
  return static_cast<std::uint16_t>(k.key_fields[8] | k.key_fields[9] << 8);
}

class DirectoryTest : public ::testing::Test {
 protected:
  std::uint32_t add(const std::string& name, std::uint16_t flags = 0, const std::string& address = {}, char kind = 0,
                    DirAddOptions options = {}) {
    DirEntry e = named_entry(name, flags, address, kind);
    DirHeader header{};
    return ADD_DIR_ENTRY(session, 0, e, header, options);
  }
  DirEntry read(std::uint32_t id) {
    DirEntry e{};
    READ_DIR_ENTRY(session, 0, id, e);
    return e;
  }
  DirHeader header() { return record_at<DirHeader>(dirstr_path(), 0); }
  std::string dirstr_path() { return inst.path(kDirectoryFile, 0); }
  std::string cname_path() { return inst.data + "\\cname.idx"; }
  std::vector<IndexFileKey> name_keys() { return index_keys(cname_path()); }
  std::vector<std::string> key_texts() {
    std::vector<std::string> texts;
    for (const auto& k : name_keys()) texts.push_back(k.text);
    return texts;
  }

  // The directory's and every index's invariants: the name indexes, the lists' and the departments' files.
  void expect_sound() {
    EXPECT_EQ(check_directory_file(inst.data), Faults{});
    EXPECT_EQ(check_index_file(cname_path(), true), std::nullopt);
    EXPECT_EQ(check_index_file(inst.data + "\\sname.idx", true), std::nullopt);
    for (const char* folder : {"\\GROUPS\\", "\\deptmnts\\"}) {
      dosfs::FindData found;
      const std::string directory = inst.data + folder;
      for (auto r = dosfs::find_first(directory + "*.*", 0, found); r.ok(); r = dosfs::find_next(found))
        EXPECT_EQ(check_index_file(directory + found.name, true), std::nullopt) << found.name;
    }
  }

  Installation inst;
  Session& session = inst.session;
  ScriptedUi& ui = inst.ui;
};

}  // namespace mrv::testing
