/*
 * Checks the directory file against itself, its name indexes and the users' records, and returns
 * what it finds as lines of text. The file is read into memory once, and the checks work on that
 * copy by entry number. Their order matters: the size tests give the entry count on which each
 * bounds test rests, and the walk of the free chain collects the numbers that the key check needs.
 * A directory file that can't be read gives no faults.
 */
#include "store/directory/dir_check.h"

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "store/index/btree_check.h"
#include "store/directory/dir_format.h"
#include "store/users/namestr_file.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

// Further faults are dropped, but the checks still run to their end.
constexpr std::size_t kMostFaults = 20;

// Serves for a single run, since the faults and the copied bytes stay in the object. It holds the
// session by reference, so the session must outlive it.
class DirectoryCheck {
 public:
  explicit DirectoryCheck(CheckSession& check) : check_(check) {}

  Faults run() {
    Session& session = check_.session;
    auto bytes = read_whole_file(BUILD_DATA_PATH(session, kDirectoryFile, 0));
    if (!bytes) return faults_;
    bytes_ = std::move(*bytes);
    // Must come before the subtractions below, which are unsigned and would wrap round for a
    // shorter file.
    if (bytes_.size() < kFirstDirEntryOffset) {
      fault("shorter (" + std::to_string(bytes_.size()) + " bytes) than its header and zero blocks");
      return faults_;
    }
    if ((bytes_.size() - kFirstDirEntryOffset) % kDirEntrySize != 0)
      fault("ends inside an entry (" + std::to_string(bytes_.size()) + " bytes)");
    // Rounds down, so a partial entry at the end is reported above but never read.
    count_ = static_cast<std::uint32_t>((bytes_.size() - kFirstDirEntryOffset) / kDirEntrySize);
    std::memcpy(&header_, bytes_.data(), sizeof header_);
    check_header();
    check_free_chain();
    check_entry_chain();
    check_keys();
    check_users();
    return faults_;
  }

 private:
  void fault(const std::string& text, const char* file = "dirstr.dat") {
    if (faults_.size() < kMostFaults) faults_.push_back(std::string(file) + ": " + text);
  }
  static std::string id_text(std::uint32_t id) { return "entry " + std::to_string(id); }
  bool in_file(std::uint32_t id) const { return id >= 1 && id <= count_; }
  // Does no bounds test of its own: callers test in_file first, or take the number from a loop up
  // to count_.
  DirEntry entry(std::uint32_t id) const {
    DirEntry e{};
    std::memcpy(&e, bytes_.data() + GET_DIR_ENTRY_OFFSET(id), sizeof e);
    return e;
  }

  void check_header() {
    const std::uint32_t last = header_.last_appended;
    // Zero passes as nothing appended yet. The lower bound is tested first, as the subtraction
    // after it would wrap.
    if (last != 0 && (last < kFirstDirEntryOffset || (last - kFirstDirEntryOffset) % kDirEntrySize != 0 ||
                      !in_file(DIR_ID_FROM_OFFSET(last))))
      fault("the header's last appended offset " + std::to_string(last) + " is no entry of the file");
  }

  // The set of visited numbers makes the walk end: in 5, 3, 5 the second 5 can't be inserted and
  // is reported. An entry without the free flag is reported too, but the walk goes on. After a
  // broken chain free_ stays empty, and check_keys then reports no keys of free entries.
  void check_free_chain() {
    std::set<std::uint32_t> seen;
    for (std::uint32_t id = header_.free_head; id != 0; id = entry(id).free_next) {
      if (!in_file(id)) return fault("the free chain leads to " + id_text(id) + ", beyond the file");
      if (!seen.insert(id).second) return fault("the free chain comes round to " + id_text(id) + " again");
      if (!(entry(id).flags & kDirFree)) fault(id_text(id) + " is on the free chain but not flagged free");
    }
    free_ = std::move(seen);
  }

  // The flags are not tested here, because a free entry may still be on this chain: choose_place
  // reuses such entries in their place.
  void check_entry_chain() {
    std::set<std::uint32_t> seen;
    for (std::uint32_t id = header_.chain_head; id != 0; id = entry(id).chain_previous) {
      if (!in_file(id)) return fault("the entry chain leads to " + id_text(id) + ", beyond the file");
      if (!seen.insert(id).second) return fault("the entry chain comes round to " + id_text(id) + " again");
    }
  }

  void check_keys() {
    Session& session = check_.session;
    // Counts over both indexes together, so an entry keyed once in each has two keys and is
    // reported.
    std::map<std::uint32_t, int> keys;
    for (bool sname : {false, true}) {
      // This switch selects which of the two index files the path builder names; it is put back to
      // false after the loop.
      session.opener.use_sname_index = sname;
      const std::string path = BUILD_DATA_PATH(session, kNameIndex, 0);
      const char* file = sname ? "sname.idx" : "cname.idx";
      if (!read_whole_file(path)) continue;
      auto problem = walk_index_file(path, [&](const IndexFileKey& key) {
        // Leaves this key alone, and the walk goes on with the next. Without it entry() would read
        // beyond the copied bytes.
        if (!in_file(key.record))
          return fault("key \"" + key.text + "\" points at " + id_text(key.record) + ", beyond dirstr.dat", file);
        ++keys[key.record];
        if (free_.count(key.record)) fault("key \"" + key.text + "\" points at the free " + id_text(key.record), file);
        const DirEntry e = entry(key.record);
        if (field_text(e.name) != key.text)
          fault("key \"" + key.text + "\" points at " + id_text(key.record) + " named \"" +
                    std::string(field_text(e.name)) + "\"",
                file);
      });
      if (problem) fault(*problem, file);
    }
    session.opener.use_sname_index = false;
    for (std::uint32_t id = 1; id <= count_; ++id) {
      if (entry(id).flags & kDirFree) continue;
      const int n = keys.count(id) ? keys[id] : 0;
      if (n != 1) fault(id_text(id) + " is in use with " + std::to_string(n) + " name keys");
    }
  }

  // Active users' records and their entries point at each other.
  void check_users() {
    auto names = read_whole_file(BUILD_DATA_PATH(check_.session, kNameFile, 0));
    if (!names) return;
    std::map<int, std::uint32_t> active;
    for (int n : users_in_use(check_)) {
      if (user_record_offset(n) + kUserRecordSize > names->size()) continue;
      UserRecord r{};
      std::memcpy(&r, names->data() + user_record_offset(n), sizeof r);
      if (r.flags & (kUserDeleted | kUserInactive)) continue;
      // Stored even when it is 0, so that an entry still claiming this user is reported by the
      // loop below. Deleted and inactive users are left out, and entries naming them pass.
      active[n] = r.dir_id;
      if (r.dir_id == 0) continue;
      const std::string who = "user " + std::to_string(n) + "'s ";
      if (!in_file(r.dir_id)) {
        fault(who + id_text(r.dir_id) + " is beyond the file");
        continue;
      }
      const DirEntry e = entry(r.dir_id);
      if ((e.flags & kDirFree) || e.user != n || !(e.flags & kDirLocalUser))
        fault(who + id_text(r.dir_id) + " does not name him as its local user");
    }
    // The opposite direction: if user 4's record names entry 7 and entry 9 also claims him, entry
    // 9 is reported here.
    for (std::uint32_t id = 1; id <= count_; ++id) {
      const DirEntry e = entry(id);
      if ((e.flags & kDirFree) || !(e.flags & kDirLocalUser)) continue;
      auto it = active.find(e.user);
      if (it != active.end() && it->second != id)
        fault(id_text(id) + " names user " + std::to_string(e.user) + ", whose record names entry " +
              std::to_string(it->second));
    }
  }

  CheckSession& check_;
  std::vector<std::uint8_t> bytes_;
  DirHeader header_{};
  std::uint32_t count_ = 0;
  std::set<std::uint32_t> free_;
  Faults faults_;
};

}  // namespace

Faults check_directory_file(const std::string& data_directory) {
  CheckSession check(data_directory);
  return DirectoryCheck(check).run();
}

}  // namespace mrv
