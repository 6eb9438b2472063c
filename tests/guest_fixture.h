// An installation of five people (3 the owner, 7 an FYI guest), a resource, a pool of two resources and a
// group of two people, with helpers that read a user's day, a copy, a text and an activity list, and that
// compare every file of the data directory before and after an operation.
#pragma once

#include <dirent.h>

#include <map>
#include <string>
#include <vector>

#include "store/users/activity_queue.h"
#include "store/schedule/avail_check.h"
#include "store/schedule/avail_format.h"
#include "store/base/bitmap.h"
#include "store/books/book_file.h"
#include "store/files/data_file_type.h"
#include "store/books/edit_buffer.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "tests/book_fixture.h"
#include "tests/new_appointment.h"

namespace mrv::testing {

inline std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Five people (3 the owner, 7 the FYI guest), a resource, and a pool of two resources.
class GuestFixture : public BookFixture {
 public:
  static constexpr int kOwner = 3, kAnn = 4, kBob = 5, kCid = 10, kFyi = 7, kRoom = 6, kPoolA = 8, kPoolB = 9;

  GuestFixture() {
    for (int user : {kOwner, kAnn, kBob, kCid, kFyi}) add_user(user);
    for (int user : {kRoom, kPoolA, kPoolB}) add_user(user, true);
    session.directory.settings.availability_publishing = true;
    const UserSet team = set_of({kAnn, kBob});
    group = ADD_GROUP(session, kOwner, "$TEAM", kGroupSystemWide, &team);
    const UserSet rooms = set_of({kPoolA, kPoolB});
    pool = ADD_GROUP(session, kOwner, "$ROOMS", kGroupSystemWide | kGroupResources | kGroupDefined, &rooms);
  }

  // A new appointment at 10:00 for an hour in the edit buffer.
  void edit_new(const UserSet& guests, const UserSet& fyi, const std::string& text) {
    put_new_appointment(session, kOwner, kToday, guests, fyi, text);
  }

  // The live records of the user's day in the book of the kind, in slot order.
  std::vector<ItemSlot> day_slots(int user, const DosDate& date = kToday, int kind = kAppointments) {
    std::vector<ItemSlot> slots;
    BookFile book(session, user, kind);
    const std::uint16_t first = book.day_block(day_of(date));
    if (first == kNoBlock) return slots;
    auto run = book.read_run(first);
    for (std::uint32_t at : run->slot_offsets())
      if (!run->slot_at(at).record.is_deleted()) slots.push_back(run->slot_at(at));
    return slots;
  }

  ItemRecord copy_of(int user) {
    FoundItem f = FIND_ITEM_IN_BOOK(session, user, session.edit.item.record);
    EXPECT_TRUE(f.found) << user;
    return f.record;
  }

  std::string text_of(int user, std::uint32_t offset, std::size_t length) {
    std::vector<std::uint8_t> buffer(length);
    READ_ITEM_TEXT(session, user, offset, buffer, kAppointments);
    return {buffer.begin(), buffer.end()};
  }

  std::vector<std::uint32_t> activity_of(int user) {
    std::vector<std::uint32_t> offsets;
    ActivityNode node;
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(session, user, node, position); more;
         more = GET_NEXT_ACTIVITY(session, user, node, position))
      offsets.push_back(node.description_offset);
    return offsets;
  }

  std::size_t availability_updates() {
    return file_bytes(BUILD_DATA_PATH(session, kAvailUpdateLog, 0)).size() / sizeof(AvailUpdate);
  }

  // The n-th update of the availability log (from 0).
  AvailUpdate availability_update(std::size_t n) {
    return record_at<AvailUpdate>(BUILD_DATA_PATH(session, kAvailUpdateLog, 0),
                                  static_cast<std::uint32_t>(n * sizeof(AvailUpdate)));
  }

  // The availability log is checked beside the books and heaps.
  void TearDown() override {
    BookFixture::TearDown();
    if (check_files) {
      EXPECT_EQ(check_avail_log(session), std::vector<std::string>{});
    }
  }

  // Every file of the data directory, by name.
  std::map<std::string, std::vector<std::uint8_t>> snapshot(const std::string& dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = dir + "/" + name;
      if (e->d_type == DT_DIR) {
        for (auto& [sub, bytes] : snapshot(path)) files[name + "/" + sub] = bytes;
      } else {
        files[name] = file_bytes(path);
      }
    }
    closedir(d);
    return files;
  }

  // The names of the files whose bytes differ between two snapshots.
  static std::vector<std::string> changed(const std::map<std::string, std::vector<std::uint8_t>>& before,
                                          const std::map<std::string, std::vector<std::uint8_t>>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
      auto it = before.find(name);
      if (it == before.end() || it->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : before)
      if (!after.count(name)) names.push_back(name);
    return names;
  }

  int group = 0, pool = 0;
};

}  // namespace mrv::testing
