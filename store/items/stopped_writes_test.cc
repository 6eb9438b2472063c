// Every path that changes a day, stopped after its k-th change of a file (a write, a create, a rename, a
// remove) for every k (no later change reaches the disk, as when the process is killed there): the books,
// heaps, activity files and the availability log still pass their checkers (the books, heaps and log in the
// fixture's TearDown).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/errors.h"
#include "store/books/book_compact.h"
#include "store/books/book_writer.h"
#include "store/books/day_blocks.h"
#include "store/books/day_purge.h"
#include "store/items/remove_item.h"
#include "store/items/save_item.h"
#include "store/users/activity_check.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::make_date;
using testing::set_of;

class StoppedWrites : public testing::GuestFixture {
 public:
  // A day with two group items, one of them removed again (so the day has a freed slot), the other saved
  // last, so that the edit buffer holds it; an item in January and one in February.
  void prepare() {
    save_on(march(6), 12, set_of({kAnn, kBob}), "Second");
    second = copy_of(kOwner);
    save_on(march(6), 14, set_of({kAnn}), "Gone");
    ItemRecord gone = copy_of(kOwner);
    ASSERT_TRUE(REMOVE_ITEM(session, gone));
    save_on(make_date(10, 1, 2025), 9, set_of({kAnn}), "January");
    save_on(make_date(3, 2, 2025), 9, set_of({kAnn}), "February");
    save_on(march(6), 10, set_of({kAnn, kBob, kRoom, kFyi}), "Planning");
    planning = copy_of(kOwner);
  }

  void save_on(const DosDate& date, int hour, const UserSet& guests, const std::string& text) {
    edit_new(guests, {}, text);
    session.edit.item.record.date = session.edit.item.record.second_date = date;
    session.edit.item.record.start_hour = static_cast<std::uint8_t>(hour);
    ASSERT_TRUE(SAVE_ITEM(session));
  }

  // Runs the path stopped after `changes` changes of files.
  void run_stopped(const std::function<void()>& path, int changes) {
    dosfs::set_faults({.stop_at = changes + 1});
    try {
      path();
    } catch (const AbandonOperation&) {
    }
    dosfs::clear_faults();
    session.client.current_user = kOwner;
  }

  ItemRecord second{}, planning{};
};

struct Path {
  const char* name;
  int changes;  // the most changes of files the path makes here
  std::function<void(StoppedWrites&)> run;
};

const Path kPaths[] = {
    {"OwnersRemoval", 50,
     [](StoppedWrites& t) {
       ItemRecord r = t.planning;
       REMOVE_ITEM(t.session, r);
     }},
    {"GuestsDeclineAndRemoval", 14,
     [](StoppedWrites& t) {
       t.session.client.current_user = StoppedWrites::kAnn;
       ItemRecord r = t.copy_of(StoppedWrites::kAnn);
       t.session.hooks.decline_before_delete(t.session, r);
       REMOVE_ITEM(t.session, r);
     }},
    {"Change", 37,
     [](StoppedWrites& t) {
       t.session.edit.item.guests = set_of({StoppedWrites::kOwner, StoppedWrites::kAnn, StoppedWrites::kCid});
       t.session.edit.item.record.start_hour = 11;
       t.session.edit.description = bytes_of("Planning, moved and renamed");
       SAVE_ITEM(t.session);
     }},
    {"Rewrite", 2,
     [](StoppedWrites& t) {
       for (int user : {StoppedWrites::kOwner, StoppedWrites::kAnn}) {
         ItemRecord r = t.second;
         r.start_hour = 16;
         REWRITE_ITEM(t.session, user, r);
       }
     }},
    {"SaveIntoAFreedSlot", 23,
     [](StoppedWrites& t) {
       t.edit_new(set_of({StoppedWrites::kAnn, StoppedWrites::kBob}), {}, "Into the freed slot");
       t.session.edit.item.record.start_hour = 15;
       SAVE_ITEM(t.session);
     }},
    {"PurgeAndSaveIntoAFreeBlock", 21,
     [](StoppedWrites& t) {
       PURGE_OLDEST_MONTH(t.session, StoppedWrites::kAnn);
       FREE_DAY(t.session, StoppedWrites::kOwner, make_date(3, 2, 2025));
       t.save_on(make_date(4, 2, 2025), 9, set_of({StoppedWrites::kAnn}), "Into a free block");
     }},
    {"Compaction", 8,
     [](StoppedWrites& t) {
       FREE_DAY(t.session, StoppedWrites::kOwner, make_date(10, 1, 2025));
       COMPACT_BOOK(t.session, StoppedWrites::kOwner, kAppointments);
     }},
};

// Every path with every count of changes it may be stopped after, from none to all, with the guests' copies
// written one after another (1) and by four threads (4).
std::vector<std::tuple<int, int, int>> every_stop() {
  std::vector<std::tuple<int, int, int>> stops;
  for (int workers : {1, 4})
    for (int path = 0; path < static_cast<int>(std::size(kPaths)); ++path)
      for (int changes = 0; changes <= kPaths[path].changes; ++changes) stops.emplace_back(path, changes, workers);
  return stops;
}

class EveryPathStopped : public StoppedWrites, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(EveryPathStopped, LeavesEveryFilePassingItsChecker) {
  const auto [path, changes, workers] = GetParam();
  session.parallel_fan_out.workers = workers;
  prepare();
  run_stopped([&] { kPaths[path].run(*this); }, changes);
  EXPECT_EQ(check_activity_files(inst.data), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AfterEachWrite, EveryPathStopped, ::testing::ValuesIn(every_stop()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>>& info) {
                           const int workers = std::get<2>(info.param);
                           return std::string(kPaths[std::get<0>(info.param)].name) + "_" +
                                  std::to_string(std::get<1>(info.param)) +
                                  (workers > 1 ? "_on" + std::to_string(workers) + "threads" : "");
                         });

// The counts above cover every change each path makes.
class WritesOfEachPath : public StoppedWrites, public ::testing::WithParamInterface<int> {};

TEST_P(WritesOfEachPath, AreNoMoreThanTheTestStopsAfter) {
  prepare();
  dosfs::clear_faults();
  kPaths[GetParam()].run(*this);
  EXPECT_LE(dosfs::mutations_counted(), kPaths[GetParam()].changes);
}

INSTANTIATE_TEST_SUITE_P(Unstopped, WritesOfEachPath, ::testing::Range(0, static_cast<int>(std::size(kPaths))),
                         [](const ::testing::TestParamInfo<int>& info) { return kPaths[info.param].name; });

}  // namespace
}  // namespace mrv
