#include "store/maintenance/transfer_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/base/guest_access.h"
#include "store/base/kept_value.h"
#include "store/books/book_file.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/day_index.h"
#include "store/books/day_queries.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/message_writer.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/items/remove_item.h"
#include "store/base/bitmap.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr int kKinds[] = {kAppointments, kTasks, kENotes};
constexpr int kPlaceAttempts = 201;  // as the opener tries a file another holds

// A file made under a name DOS chooses beside the final one and renamed over it once complete; removed when
// it is given up.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string final_path) : final_(std::move(final_path)) {
    path_ = final_.substr(0, final_.find_last_of('\\'));
    MAKE_DIRECTORY_PATH(path_);
    const auto made = dosfs::create_unique(path_);
    if (made.ok()) handle_ = made.value;
  }
  ~TemporaryFile() {
    if (handle_ > 0) dosfs::close(handle_);
    if (!placed_ && handle_ > 0) dosfs::remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  dosfs::Handle handle() const { return handle_; }
  // Closes the file and puts it in place of the final one in one step, so the final one is never missing; while
  // someone holds the final one (another run placing its own) it is tried again as the opener tries a file.
  bool place(Session& session) {
    const bool closed = dosfs::close(handle_).ok();
    handle_ = -handle_;
    if (!closed) return false;
    for (int attempt = 0; attempt < kPlaceAttempts; ++attempt) {
      const dosfs::Status replaced = dosfs::replace(path_, final_);
      placed_ = replaced.ok();
      if (placed_ || replaced.error != dosfs::kAccessDenied) break;
      pause_between_attempts(session);
    }
    if (!placed_) dosfs::remove(path_);
    return placed_;
  }

 private:
  std::string final_;
  std::string path_;
  dosfs::Handle handle_ = 0;
  bool placed_ = false;
};

// Every item of the user's book of the current kind from first to last, not a cancellation notice, written as
// a body with its guests less the current user.
bool write_kind_bodies(Session& session, dosfs::Handle file, int user, const DosDate& first, const DosDate& last) {
  DosDate end = last;
  ADD_DAYS(end, 1);
  DosDate walk = first;
  bool ok = true;
  while (ok && COMPARE_DATES(walk, CompareMode::kBefore, end)) {
    const auto day = FIND_NEXT_BOOKED_DAY(session, user, walk, end);
    if (!day) break;
    DayList list;
    DayRead read;
    read.filter.accept_all = true;
    LOAD_ITEMS_IN_RANGE(session, list, session.client.item_kind, user, *day, *day, read);
    for (int i = 0; ok && i < list.size(); ++i) {
      const ItemRecord& item = list[i];
      if (item.flags & kItemNotice) continue;
      std::optional<UserSet> guests;
      if (item.flags & kItemHasGuests) {
        GuestReadOptions raw;
        raw.raw = true;
        guests = READ_ITEM_GUESTS(session, item, raw);
        if (guests && TEST_BIT(guests->bits, session.client.current_user))
          TOGGLE_BIT(guests->bits, session.client.current_user);
      }
      BodyOptions body;
      body.guests = guests ? &*guests : nullptr;
      const std::vector<std::uint8_t> bytes = WRITE_ITEM_BODY(session, session.client.current_user, item, body);
      ok = !bytes.empty() && dosfs::write(file, bytes).ok();
    }
    walk = *day;
    ADD_DAYS(walk, 1);  // its answer tells a step into a new year, which is no end
  }
  return ok;
}

// The record filed again under its own date with its text and guests, keeping its identity (owner,
// description offset, day sequence) so that every copy of it still finds it. False when it could not be put.
bool put_on_own_day(Session& session, int user, const ItemSlot& misfiled) {
  const ItemRecord& r = misfiled.record;
  std::vector<std::uint8_t> text(r.description_length);
  READ_ITEM_TEXT(session, r.owner, r.description_offset, text, session.client.item_kind);
  PutOptions options;
  options.guests = &misfiled.guests;
  options.description = text;
  options.import_mode = kImportMode6;
  options.insert_in_list = false;
  const PutResult put = PUT_ITEM_IN_DAY(session, user, r, options);
  if (put.position < 0) return false;
  if (user != r.owner || put.written.description_offset == r.description_offset) return true;
  ItemRecord same = put.written;
  same.description_offset = r.description_offset;
  same.description_length = r.description_length;
  same.day_sequence = r.day_sequence;
  RewriteOptions rewrite;
  rewrite.identity_offset = put.written.description_offset;
  rewrite.header_only = true;
  if (!REWRITE_ITEM(session, user, same, nullptr, rewrite)) return false;
  FREE_TEXT_AT(session, user, put.written.description_offset);
  return true;
}

}  // namespace

bool WRITE_TRANSFER_FILE(Session& session, int user, const DosDate& first, const DosDate& last) {
  if (refused_to_guest(session)) return false;
  UserRecord me{};
  READ_USER_NAME(session, session.client.current_user, &me, true);
  TransferHeader header = BUILD_MESSAGE_HEADER(session, nullptr, kKindTransfer, 0, text_of_field(me.name));
  header.date = first;
  header.last_date = last;
  header.time_zone_hours = 0;
  TemporaryFile file(BUILD_DATA_PATH(session, kTransferFile, user));
  if (file.handle() <= 0) return false;
  bool ok = dosfs::write(file.handle(), record_bytes(header)).ok();
  const KeptValue<int> kind(session.client.item_kind);
  for (int k : kKinds) {
    if (!ok) break;
    session.client.item_kind = k;
    ok = write_kind_bodies(session, file.handle(), user, first, last);
  }
  return ok && file.place(session);
}

int RESEND_MISFILED_ITEMS(Session& session, int user, const DosDate& first, const DosDate& last) {
  const DosDate range_end = GET_RANGE_END(session.range);
  int moved = 0;
  DosDate walk = first;
  while (!COMPARE_DATES(last, CompareMode::kBefore, walk)) {
    const auto day = FIND_NEXT_BOOKED_DAY(session, user, walk, range_end);
    if (!day) break;
    std::vector<ItemSlot> misfiled;
    {
      BookFile book(session, user, session.client.item_kind);
      const auto index = book_day_of(session.range, *day);
      if (!book || !index) break;
      if (auto run = book.read_run(book.day_block(*index))) {
        for (std::uint32_t at : run->slot_offsets()) {
          const ItemSlot slot = run->slot_at(at);
          const ItemRecord& r = slot.record;
          if (r.is_deleted() || r.owner == 0 || (r.flags & kItemNotice) || r.date == *day) continue;
          if (!IS_VALID_DATE(session.range, r.date)) continue;
          misfiled.push_back(slot);
        }
      }
    }
    for (const ItemSlot& slot : misfiled) {
      if (!put_on_own_day(session, user, slot)) continue;
      ItemRecord wrong = slot.record;
      wrong.date = *day;
      DELETE_ITEM_FOR(session, user, wrong, 0);
      ++moved;
    }
    walk = *day;
    ADD_DAYS(walk, 1);  // its answer tells a step into a new year, which is no end
  }
  return moved;
}

int RESEND_TO_OWN_QUEUES(Session& session) {
  const KeptValue<int> kind(session.client.item_kind);
  if (refused_to_guest(session)) return kind.former();
  const DosDate end = GET_RANGE_END(session.range);
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!IS_NUMBER_IN_USE(session, user) || IS_INACTIVE_USER(session, user)) continue;
    for (int k : kKinds) {
      session.client.item_kind = k;
      RESEND_MISFILED_ITEMS(session, user, session.range.start, end);
    }
  }
  return kind.former();
}

}  // namespace mrv
