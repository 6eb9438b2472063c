// The transfer file byte for byte on a fixture of three items, its header alone for an empty range, the
// former file kept when a write fails; and the re-filing of a task that lies on another day than its own.
#include "store/maintenance/transfer_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/base/texts.h"
#include "store/books/originator_block.h"
#include "store/books/book_file.h"
#include "store/exchange/item_body.h"
#include "store/exchange/message_writer.h"
#include "store/exchange/remote_guest_format.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/items/add_item.h"
#include "store/users/accounts.h"
#include "store/users/user_records.h"
#include "tests/directory_support.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

std::string golden_path() { return std::string(MRV_TESTDATA_DIR) + "/transfer_three_items.hex"; }

// Text rather than raw bytes, so that a mismatch with the golden file can be read. Bytes are
// parted by spaces and a line ends after each 32nd byte and after the last one: 33 bytes give a
// full line and a line of one, and no bytes give an empty string.
std::string hex_lines(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Two hex digits and the terminating zero that snprintf writes.
  char two[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
    out += (i % 32 == 31 || i + 1 == bytes.size()) ? '\n' : ' ';
  }
  return out;
}

// The dates of the bodies of the transfer file, one after the other.
std::vector<DosDate> body_dates(const std::vector<std::uint8_t>& bytes) {
  std::vector<DosDate> dates;
  // Bodies have no fixed length, so each one's size must be worked out from its own record and
  // guest list to find the next. A file of the header alone ends the loop at once and gives no
  // dates.
  for (std::size_t at = sizeof(TransferHeader); at + sizeof(ItemRecord) <= bytes.size();) {
    ItemRecord r;
    std::memcpy(&r, bytes.data() + at, sizeof r);
    dates.push_back(r.date);
    // The description text lies between the originator block and the guest list, so its length
    // from the record is needed to reach the list head. From there the step is the head and one
    // fixed-size entry for each guest counted in it.
    const std::size_t list = at + sizeof r + sizeof(OriginatorBlock) + r.description_length;
    GuestListHead head;
    std::memcpy(&head, bytes.data() + list, sizeof head);
    at = list + kGuestListHeadSize + head.entries * kRemoteGuestSize;
  }
  return dates;
}

class TransferFile : public testing::BookFixture {
 public:
  TransferFile() {
    for (int n : {1, 2}) add_user(n);
    // The header carries these ten bytes, so they are set to a fixed value; otherwise the
    // byte-for-byte comparison with the golden file would depend on the installation.
    const std::uint8_t fixed[10] = {'M', 'R', 'V', 'T', 'E', 'S', 'T', '0', '0', '1'};
    std::memcpy(session.directory.settings.installation, fixed, sizeof fixed);
  }
  // Adds an item owned by user 1 to the book of the given kind. The session's current kind selects
  // the book, so it is switched for the call and then put back to appointments, which the tests
  // count on afterwards.
  void add(int kind, const DosDate& date, const std::string& text, const UserSet* guests = nullptr) {
    session.client.item_kind = kind;
    NewItem item;
    item.owner = 1;
    item.date = item.second_date = item.first_date = date;
    item.start_hour = kind == kAppointments ? 9 : 0;
    item.duration = 2;
    // The guest flag goes with the list: the transfer reads an item's guests only when this flag
    // is set.
    item.flags = static_cast<std::uint16_t>(kItemAccepted | (guests ? kItemHasGuests : 0));
    item.guests = guests;
    const auto bytes = testing::bytes_of(text);
    item.description = bytes;
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session, item).status, AddStatus::kAdded);
    session.client.item_kind = kAppointments;
  }
  // Names of the files in \T, taken before and after a run to show whether it left one behind. The
  // search ends at the first answer that is not ok, so an empty or absent directory gives an empty
  // list.
  std::vector<std::string> snapshot_names() {
    std::vector<std::string> names;
    dosfs::FindData found;
    for (auto r = dosfs::find_first(inst.data + "\\T\\*.*", 0, found); r.ok(); r = dosfs::find_next(found))
      names.push_back(found.name);
    return names;
  }
  std::vector<std::uint8_t> transfer() { return testing::file_bytes(BUILD_DATA_PATH(session, kTransferFile, 1)); }
};

TEST_F(TransferFile, ARangeWithoutItemsHoldsTheHeaderAlone) {
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, 1, march(20), march(25)));
  const auto bytes = transfer();
  ASSERT_EQ(bytes.size(), sizeof(TransferHeader));
  TransferHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(h.kind, kKindTransfer);
  EXPECT_EQ(h.date, march(20));
  EXPECT_EQ(h.last_date, march(25));
  EXPECT_EQ(h.four, 4);
  // The name is that of the session's current user, not looked up from the user number passed for
  // the book.
  EXPECT_EQ(field_text(h.user_name), "USER 1");
  EXPECT_EQ(std::memcmp(h.installation, "MRVTEST001", 10), 0);
}

// The items are added notes first and appointments last, the reverse of the order in the file, so
// the order found there comes from the writer's walk over the kinds. "Outside" on the 30th lies
// past the last day, the 20th, and must add nothing to the size.
TEST_F(TransferFile, ThreeItemsAreWrittenKindAfterKindByteForByte) {
  const UserSet guests = set_of({1, 2});
  add(kENotes, march(9), "Note");
  add(kTasks, march(11), "Report");
  add(kAppointments, march(10), "Budget", &guests);
  add(kAppointments, march(30), "Outside");
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, 1, march(1), march(20)));
  const auto bytes = transfer();
  const std::size_t head = sizeof(TransferHeader), record = sizeof(ItemRecord), block = sizeof(OriginatorBlock);
  // The 6 is the length of "Budget". The writer takes the current user out of the guest set {1,
  // 2}, yet two entries are expected, and the items without guests below still have one: a body's
  // list holds one entry more than the set handed over.
  const std::size_t appointment = record + block + 6 + kGuestListHeadSize + 2 * kRemoteGuestSize;
  const std::size_t task = record + block + 6 + kGuestListHeadSize + kRemoteGuestSize;
  const std::size_t note = record + block + 4 + kGuestListHeadSize + kRemoteGuestSize;
  ASSERT_EQ(bytes.size(), head + appointment + task + note);
  ItemRecord first;
  std::memcpy(&first, bytes.data() + head, record);
  EXPECT_EQ(first.date, march(10));
  // The mask keeps bits 10 to 12. An appointment here has bit 10 alone (0x0400); the task below
  // has bits 10 and 11 (0x0C00).
  EXPECT_EQ(first.flags & 0x1C00, 0x0400);  // written by its owner, an appointment
  ItemRecord second;
  std::memcpy(&second, bytes.data() + head + appointment, record);
  EXPECT_EQ(second.flags & 0x1C00, 0x0C00);  // a task
  GuestListHead guest_head;
  std::memcpy(&guest_head, bytes.data() + head + record + block + 6, sizeof guest_head);
  EXPECT_EQ(guest_head.entries, 2);
  EXPECT_EQ(guest_head.people, 2);

  const std::string written = hex_lines(bytes);
  // With the variable set, the golden file is rewritten from this run before it is read, so the
  // comparison below then passes whatever was written; the new file has to be checked by eye. The
  // stream is a temporary, closed at the end of the statement, so the read that follows sees the
  // whole text.
  if (std::getenv("MRV_UPDATE_GOLDEN")) std::ofstream(golden_path()) << written;
  std::ifstream golden(golden_path());
  ASSERT_TRUE(golden) << golden_path();
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(written, expected.str());
}

TEST_F(TransferFile, GuestAccessAndAFailedWriteLeaveTheFormerFile) {
  add(kAppointments, march(10), "Budget");
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, 1, march(1), march(20)));
  const auto former = transfer();
  // A second item makes the new content differ from the former, so a file replaced by mistake
  // would show.
  add(kAppointments, march(11), "Later");
  const auto files_before = snapshot_names();
  // The transfer writes its header first and then each body in one write, so the third of these is
  // the body of "Later": the run fails when the temporary file is already partly filled.
  dosfs::set_faults({.fail_write_at = 3});
  EXPECT_FALSE(WRITE_TRANSFER_FILE(session, 1, march(1), march(20)));
  dosfs::clear_faults();
  EXPECT_EQ(transfer(), former);
  EXPECT_EQ(snapshot_names(), files_before);  // no temporary file stays behind
  // The refusal comes before a temporary file is made, and shows message 154.
  session.client.guest_access = true;
  EXPECT_FALSE(WRITE_TRANSFER_FILE(session, 1, march(1), march(20)));
  EXPECT_EQ(ui.last("message")->text, text_by_number(154));
  EXPECT_EQ(transfer(), former);
}

// The file takes the former one's place in one step; while another run's file is held there the placing is
// tried again, and then goes through.
TEST_F(TransferFile, AFileHeldByAnotherRunIsTriedAgainAndThenReplaced) {
  add(kAppointments, march(10), "Budget");
  // This first file covers a range without items and so holds no body; the date found at the end
  // can only come from the second run.
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, 1, march(20), march(25)));
  const std::string path = BUILD_DATA_PATH(session, kTransferFile, 1);
  const auto files_before = snapshot_names();
  // Five busy answers stay well below the 201 attempts the placing makes, so it succeeds before
  // giving up.
  dosfs::set_faults({.busy_path = path, .busy_count = 5});
  EXPECT_TRUE(WRITE_TRANSFER_FILE(session, 1, march(1), march(20)));
  dosfs::clear_faults();
  EXPECT_EQ(body_dates(transfer()), std::vector<DosDate>{march(10)});
  EXPECT_EQ(snapshot_names(), files_before);
}

TEST_F(TransferFile, ALocalGuestWithoutADirectoryEntryGetsHisNameAndState) {
  UserRecord guest{};
  READ_USER_NAME(session, 2, &guest, false);
  // With the directory number zeroed in the record, the name must still come through while the
  // address stays empty.
  guest.dir_id = 0;
  const std::string path = inst.data + "\\ENTRY.TMP";
  auto made = dosfs::create(path);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(WRITE_LOCAL_GUEST_ENTRY(session, made.value, &guest, 0, kGuestAccepted));
  dosfs::close(made.value);
  const RemoteGuest entry = testing::record_at<RemoteGuest>(path, 0);
  EXPECT_EQ(field_text(entry.name), "USER 2");
  EXPECT_EQ(entry.length, kRemoteGuestSize);
  EXPECT_EQ(entry.state, kGuestAccepted);
  EXPECT_EQ(entry.dir_id, 0u);
  EXPECT_EQ(field_text(entry.address), "");
}

// The file goes on past New Year, and a cancellation notice in the range is no item to transfer.
TEST_F(TransferFile, ARangeOverNewYearHoldsBothYearsItemsAndNoNotice) {
  const DosDate december = testing::make_date(30, 12, 2025), january = testing::make_date(5, 1, 2026);
  add(kAppointments, december, "December");
  add(kAppointments, january, "January");
  // Built by hand because add() marks its items as accepted and cannot set the notice flag. The
  // notice lies inside the range, so only its flag keeps it out of the file.
  NewItem notice;
  notice.owner = 1;
  notice.date = notice.second_date = notice.first_date = testing::make_date(6, 1, 2026);
  notice.start_hour = 9;
  notice.duration = 2;
  notice.flags = kItemNotice;
  const auto text = testing::bytes_of("Cancelled");
  notice.description = text;
  ASSERT_EQ(ADD_ITEM_TO_BOOK(session, notice).status, AddStatus::kAdded);
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, 1, testing::make_date(29, 12, 2025), testing::make_date(10, 1, 2026)));
  EXPECT_EQ(body_dates(transfer()), (std::vector<DosDate>{december, january}));
}

class Refiling : public TransferFile {
 public:
  // The task of `text` on the day made to say it is dated `own`.
  void misdate(const DosDate& day, const DosDate& own) {
    // Changes the date inside the stored record without moving it, which is what makes it
    // misfiled. It takes the record at the fixed offset kSlotSize, so the tests call it while the
    // day holds a single task; further tasks are added afterwards.
    session.client.item_kind = kTasks;
    BookFile book(session, 1, kTasks);
    const std::uint16_t first = book.day_block(day_of(day));
    auto run = book.read_run(first);
    ASSERT_TRUE(run);
    ItemSlot slot = run->slot_at(kSlotSize);
    slot.record.date = slot.record.second_date = own;
    book.write_record(first, kSlotSize, slot.record);
    session.client.item_kind = kAppointments;
  }
  // The texts of the tasks that lie on this day, whatever date their records state. Each text is
  // read through the record's owner and offset, so a re-filed record that had lost its text would
  // show here too.
  std::vector<std::string> tasks_on(const DosDate& day) {
    session.client.item_kind = kTasks;
    std::vector<std::string> texts;
    BookFile book(session, 1, kTasks);
    const std::uint16_t first = book.day_block(day_of(day));
    // A day without a block has no run to read and gives an empty list.
    if (first != kNoBlock) {
      auto run = book.read_run(first);
      for (std::uint32_t at : run->slot_offsets()) {
        const ItemRecord r = run->slot_at(at).record;
        // Deleted records can still lie in the run and do not count as being on the day.
        if (r.is_deleted()) continue;
        std::vector<std::uint8_t> text(r.description_length);
        READ_ITEM_TEXT(session, r.owner, r.description_offset, text, kTasks);
        texts.emplace_back(text.begin(), text.end());
      }
    }
    session.client.item_kind = kAppointments;
    return texts;
  }
};

TEST_F(Refiling, AMisfiledTaskGoesBackToItsOwnDayAndAPendingInTrayStays) {
  add(kTasks, march(5), "Misfiled");
  misdate(march(5), march(3));
  add(kTasks, march(5), "At home");
  const std::string tray = BUILD_DATA_PATH(session, kInTray, 1);
  MAKE_DIRECTORY_PATH(tray.substr(0, tray.find_last_of('\\')));
  testing::write_file(tray, testing::bytes_of("pending message"));
  const auto heap_before = testing::file_bytes(BUILD_DATA_PATH(session, kTextHeap, 1));
  EXPECT_EQ(RESEND_TO_OWN_QUEUES(session), kAppointments);
  EXPECT_EQ(tasks_on(march(3)), std::vector<std::string>{"Misfiled"});
  EXPECT_EQ(tasks_on(march(5)), std::vector<std::string>{"At home"});
  EXPECT_EQ(testing::file_bytes(tray), testing::bytes_of("pending message"));
  // RESEND_MISFILED_ITEMS works on the current kind alone, unlike the run over all users, which
  // sets each kind itself.
  session.client.item_kind = kTasks;
  EXPECT_EQ(RESEND_MISFILED_ITEMS(session, 1, march(1), march(31)), 0);  // nothing left to move
}

TEST_F(Refiling, TheWalkGoesOnPastNewYear) {
  // A task on 31 December makes the walk step from that day to 1 January, the step where the date
  // function reports a new year. If that answer were taken as the end, the task on 5 January would
  // never be reached. "Old year" lies on its own day, so the count is 1.
  add(kTasks, testing::make_date(31, 12, 2025), "Old year");
  add(kTasks, testing::make_date(5, 1, 2026), "Misfiled");
  misdate(testing::make_date(5, 1, 2026), testing::make_date(3, 1, 2026));
  session.client.item_kind = kTasks;
  EXPECT_EQ(RESEND_MISFILED_ITEMS(session, 1, testing::make_date(1, 12, 2025), testing::make_date(31, 1, 2026)), 1);
  EXPECT_EQ(tasks_on(testing::make_date(3, 1, 2026)), std::vector<std::string>{"Misfiled"});
}

TEST_F(Refiling, InactiveUsersAreSkippedAndGuestAccessRefused) {
  add_user(3);
  session.client.current_user = 3;
  add(kTasks, march(5), "Misfiled");
  session.client.current_user = 1;
  misdate(march(5), march(3));
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, 1, false), 1);
  RESEND_TO_OWN_QUEUES(session);
  EXPECT_EQ(tasks_on(march(5)), std::vector<std::string>{"Misfiled"});
  // The second toggle makes user 1 active again, so that in the next run only guest access can
  // keep the task on the wrong day.
  ASSERT_EQ(TOGGLE_USER_INACTIVE(session, 1, false), 1);
  session.client.guest_access = true;
  RESEND_TO_OWN_QUEUES(session);
  EXPECT_EQ(tasks_on(march(5)), std::vector<std::string>{"Misfiled"});
  EXPECT_EQ(ui.last("message")->text, text_by_number(154));
}

}  // namespace
}  // namespace mrv
