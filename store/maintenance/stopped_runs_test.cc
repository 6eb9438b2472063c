// The runs that change many files at once, stopped after their k-th change of a file (a write, a create, a
// rename, a remove) for every k, as when the process is killed there: the import of an item message, the
// laptop synchronisation import, the book-wide maintenance runs, the transfer file and the gateway scan. After
// each stop every checker passes (the books, heaps and availability log in the fixture's TearDown; the
// activity files, namestr.dat and dirstr.dat here).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"
#include "store/directory/dir_check.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_writer.h"
#include "store/exchange/sync_files.h"
#include "store/mail/gateway_scan.h"
#include "store/mail/mail_fixture.h"
#include "store/mail/mail_paths.h"
#include "store/mail/send_plan.h"
#include "store/maintenance/book_runs.h"
#include "store/maintenance/transfer_file.h"
#include "store/users/activity_check.h"
#include "store/users/namestr_check.h"

namespace mrv {
namespace {

using testing::make_date;
using testing::set_of;

class StoppedRuns : public testing::MailFixture {
 public:
  // Items with guests on both sides of New Year; a message for Ann from another server in the shared work
  // directory and in \in; a file for the peer in \miscout; a synchronisation file from the owner's laptop.
  void prepare() {
    MAKE_DIRECTORY_PATH(inst.data + "\\T");
    MAKE_DIRECTORY_PATH(inst.data + "\\in");
    MAKE_DIRECTORY_PATH(miscout_directory(session));
    save_on(march(6), set_of({kOwner, kAnn, kBob}), "Planning");
    planning = copy_of(kOwner);
    save_on(make_date(31, 12, 2025), set_of({kOwner, kAnn}), "December");
    save_on(make_date(2, 1, 2026), set_of({kOwner, kAnn, kCid}), "January");
    ItemRecord january = copy_of(kOwner);
    GuestReadOptions raw;
    raw.raw = true;
    UserSet with_group = READ_ITEM_GUESTS(session, january, raw).value_or(UserSet{});
    TOGGLE_BIT(with_group.bits, group);
    ASSERT_TRUE(REWRITE_ITEM(session, kOwner, january, &with_group, RewriteOptions{}));
    const auto message = message_of(planning, "USER 4");
    ASSERT_TRUE(dosfs::create_whole(inst.data + "\\T\\MSG.001", message).ok());
    ASSERT_TRUE(dosfs::create_whole(inst.data + "\\in\\VISIT", message).ok());
    std::vector<std::uint8_t> peer(512, 0);
    peer[0] = 3;
    std::memcpy(peer.data() + 2, "SERVERB", 7);
    peer[510] = 'O';
    peer[511] = 'k';
    peer.insert(peer.end(), {'d', 'a', 't', 'a'});
    ASSERT_TRUE(dosfs::create_whole(miscout_directory(session) + "\\PEER", peer).ok());
    session.directory.settings.options_a |= kLaptopSyncOption;
    WRITE_SYNC_RECORD(session, kOwner, planning, std::nullopt, kSyncActivityNew);
    const std::string out = BUILD_DATA_PATH(session, kSyncOut, kOwner);
    ASSERT_TRUE(dosfs::create_whole(BUILD_DATA_PATH(session, kSyncIn, kOwner), testing::file_bytes(out)).ok());
    RESET_SYNC_FILE(session, true, kOwner);
    session.client.current_user = kOwner;
  }

  void save_on(const DosDate& date, const UserSet& guests, const std::string& text) {
    edit_new(guests, {}, text);
    ItemRecord& r = session.edit.item.record;
    r.date = r.second_date = r.first_date = date;
    std::memcpy(r.layout_mark, "W1", 2);
    ASSERT_TRUE(SAVE_ITEM(session));
  }

  std::vector<std::uint8_t> message_of(const ItemRecord& item, const std::string& to) {
    const TransferHeader h = BUILD_MESSAGE_HEADER(session, &item, kKindOtherServer, 0, to);
    std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(&h),
                                    reinterpret_cast<const std::uint8_t*>(&h) + sizeof h);
    const auto body = WRITE_ITEM_BODY(session, kOwner, item);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
  }

  void run_stopped(const std::function<void()>& path, int changes) {
    dosfs::set_faults({.stop_at = changes + 1});
    try {
      path();
    } catch (const AbandonOperation&) {
    }
    dosfs::clear_faults();
    session.client.current_user = kOwner;
  }

  ItemRecord planning{};
};

struct Run {
  const char* name;
  int changes;  // the most changes of files the run makes here
  std::function<void(StoppedRuns&)> run;
};

const DosDate kFirst = make_date(1, 3, 2025);

const Run kRuns[] = {
    {"Import", 30, [](StoppedRuns& t) { import_message_file(t.session, 0, t.inst.data + "\\T\\MSG.001"); }},
    {"SyncImport", 20, [](StoppedRuns& t) { IMPORT_SYNC_FILE(t.session); }},
    {"Purge", 80,
     [](StoppedRuns& t) { PURGE_USER_ITEMS(t.session, StoppedRuns::kOwner, kFirst, GET_RANGE_END(t.session.range)); }},
    {"GuestReplacement", 20,
     [](StoppedRuns& t) {
       t.ui.message_answers = {kConfirmKey};
       REPLACE_GUEST_IN_ITEMS(t.session, StoppedRuns::kAnn, StoppedRuns::kCid, kFirst, GET_RANGE_END(t.session.range));
     }},
    {"GroupDissolution", 20,
     [](StoppedRuns& t) { DISSOLVE_GROUP_IN_ITEMS(t.session, t.group, kFirst, GET_RANGE_END(t.session.range)); }},
    {"TransferFile", 12,
     [](StoppedRuns& t) { WRITE_TRANSFER_FILE(t.session, StoppedRuns::kOwner, kFirst, GET_RANGE_END(t.session.range)); }},
    {"GatewayScan", 40,
     [](StoppedRuns& t) {
       t.session.directory.settings.runtime_options = kOptionGatewayScan;
       SCAN_GATEWAY(t.session);
       IMPORT_IN_DIRECTORY(t.session, 0);
     }},
};

std::vector<std::tuple<int, int>> every_stop() {
  std::vector<std::tuple<int, int>> stops;
  for (int run = 0; run < static_cast<int>(std::size(kRuns)); ++run)
    for (int changes = 0; changes <= kRuns[run].changes; ++changes) stops.emplace_back(run, changes);
  return stops;
}

class EveryRunStopped : public StoppedRuns, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryRunStopped, LeavesEveryFilePassingItsChecker) {
  const auto [run, changes] = GetParam();
  prepare();
  run_stopped([&] { kRuns[run].run(*this); }, changes);
  EXPECT_EQ(check_activity_files(inst.data), std::vector<std::string>{});
  EXPECT_EQ(check_namestr_file(inst.data), std::vector<std::string>{});
  EXPECT_EQ(check_directory_file(inst.data), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AfterEachChange, EveryRunStopped, ::testing::ValuesIn(every_stop()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(kRuns[std::get<0>(info.param)].name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// The counts above cover every change each run makes, and each run does change files.
class ChangesOfEachRun : public StoppedRuns, public ::testing::WithParamInterface<int> {};

TEST_P(ChangesOfEachRun, AreNoMoreThanTheTestStopsAfter) {
  prepare();
  dosfs::clear_faults();
  kRuns[GetParam()].run(*this);
  EXPECT_GT(dosfs::mutations_counted(), 0);
  EXPECT_LE(dosfs::mutations_counted(), kRuns[GetParam()].changes);
}

INSTANTIATE_TEST_SUITE_P(Unstopped, ChangesOfEachRun, ::testing::Range(0, static_cast<int>(std::size(kRuns))),
                         [](const ::testing::TestParamInfo<int>& info) { return kRuns[info.param].name; });

}  // namespace
}  // namespace mrv
