/*
 * Examines a book file and returns one line of text per fault, or an empty list when it finds
 * none. check_book_file opens the file and hands it to a BookChecker, which reads the day index,
 * follows each used day to its run of blocks and slots, and last walks the chain of free blocks.
 * The owner_ table ties the steps together: days claim their blocks in it first, so the free chain
 * can tell a block that is already in use.
 */
#include "store/books/book_check.h"

#include <cstring>
#include <set>

#include "store/books/book_format.h"
#include "store/books/busy_slots.h"
#include "store/files/data_file_type.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/books/day_run.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

// Both marks are negative so that they can't be mistaken for a day number, which starts at 0.
constexpr int kUnused = -1;
constexpr int kFreeBlock = -2;

// Good for a single run(): owner_ and faults_ are not reset, so a second run would report every
// used block as taken.
class BookChecker {
 public:
  BookChecker(Session& session, dosfs::Handle book, std::uint32_t file_size, int item_kind, bool may_be_resource)
      : session_(session), book_(book), file_size_(file_size), blocks_(blocks_in_book(file_size)),
        owner_(blocks_, kUnused), appointments_(GET_BOOK_FILE_TYPE(item_kind) == kAppointmentBook),
        may_be_resource_(may_be_resource) {}

  std::vector<std::string> run() {
    if (file_size_ < kDayIndexSize) return {"shorter than its day index: " + std::to_string(file_size_) + " bytes"};
    // A partial block is noted but does not stop the check; the days before it can still be read.
    if ((file_size_ - kDayIndexSize) % kBlockSize != 0) fault("ends in a partial block");
    if (!read_at(session_, book_, GET_BOOK_LAYOUT().index_offset, record_bytes(index_)))
      return {"the day index cannot be read"};
    for (int day = 0; day <= kLastDayEntry; ++day)
      if (index_.entries[day] != kNoBlock) check_day(day, index_.entries[day]);
    // Must come after the days, since it recognises a used block by the claim that its day left in
    // owner_.
    check_free_chain();
    return faults_;
  }

 private:
  void fault(const std::string& text) { faults_.push_back(text); }

  std::string day_name(int day) const {
    return "day " + std::to_string(day) + " (" + iso_date_text(date_of_day(session_.range, day)) + ")";
  }

  // Returns at the first fault that makes further reading pointless, such as a block beyond the
  // file. Once the run is loaded, faults are collected side by side.
  void check_day(int day, std::uint16_t first) {
    const std::string name = day_name(day);
    if (first >= blocks_) return fault(name + ": first block " + std::to_string(first) + " lies beyond the file");
    DayHeader header;
    // The header is read on its own first, so that its block count is tested before the whole run
    // is loaded.
    if (!read_at(session_, book_, block_offset(first), record_bytes(header)))
      return fault(name + ": header cannot be read");
    const int count = header.block_count;
    if (count < 1 || count > kMaxDayBlocks)
      return fault(name + ": block count " + std::to_string(count) + " outside 1 to 12");
    // The loop over owner_ below depends on this refusal, as it indexes by block number without a
    // check of its own.
    auto run = read_day_run(session_, book_, first, file_size_);
    if (!run) return fault(name + ": its " + std::to_string(count) + " blocks run past the end of the file");
    if (header.next_free != 0) fault(name + ": first word " + std::to_string(header.next_free) + ", not 0");
    for (int b = first; b < first + count; ++b) {
      // A block claimed twice stays with the earlier day, so each later claimant is reported
      // against that one.
      if (owner_[b] != kUnused) {
        fault(name + ": block " + std::to_string(b) + " also belongs to " + day_name(owner_[b]));
      } else {
        owner_[b] = day;
      }
    }
    // Valid values are whole slots, from one slot up to the size of the day's blocks. A bad value
    // is reported, yet the slots are still checked.
    const unsigned used = header.bytes_used;
    if (used < kSlotSize || used % kSlotSize != 0 || used > static_cast<unsigned>(count) * kBlockSize)
      fault(name + ": bytes used " + std::to_string(used) + " do not fit " + std::to_string(count) + " blocks");
    check_slots(name, *run);
  }

  // Counts the live records and rebuilds the busy map from them, then compares both with what the
  // day's header says.
  void check_slots(const std::string& name, const DayRun& run) {
    int live = 0;
    SlotMap busy{};
    for (std::uint32_t at : run.slot_offsets()) {
      ItemSlot slot = run.slot_at(at);
      // Deleted records take no part in the count or the busy map; check_freed_chain looks at
      // those on the chain.
      if (slot.record.is_deleted()) continue;
      ++live;
      // A month of 0 skips the date comparison.
      const DosDate& second = slot.record.second_date;
      // In an e-note it is the day the note was saved, the copies of a series (and their notices) keep the first
      // item's, and a day mark of an older client may end before it (its own walk copes): those may come before.
      if (appointments_ && !(slot.record.flags2 & (kItem2RepeatCopy | kItem2Series)) &&
          !(slot.record.flags & (kItemNotice | kItemDayMark)) && second.month != 0 &&
          COMPARE_DATES(second, CompareMode::kBefore, slot.record.date))
        fault(name + ": the record at " + std::to_string(at) + " has its second date " + iso_date_text(second) +
              " before its date " + iso_date_text(slot.record.date));
      if (appointments_) add_busy_slots(busy, slot.record, false);
    }
    const int count = run.header.item_count;
    if (count > kMaxDayItems) fault(name + ": item count " + std::to_string(count) + " above 47");
    // Separate from the limit above: a header saying 50 over 48 live records gives both faults.
    if (count != live)
      fault(name + ": item count " + std::to_string(count) + " but " + std::to_string(live) + " live records");
    check_freed_chain(name, run);
    if (appointments_ && !busy_map_matches(run, busy)) fault(name + ": busy map differs from its records");
  }

  // A difference is final unless the book may be a resource's; then a map with whole-day items is
  // accepted as well.
  bool busy_map_matches(const DayRun& run, const SlotMap& rebuilt) const {
    if (std::memcmp(run.header.busy.bits, rebuilt.bits, sizeof rebuilt.bits) == 0) return true;
    if (!may_be_resource_) return false;
    // A resource's items take the whole day under the system's whole-day option.
    SlotMap whole{};
    for (std::uint32_t at : run.slot_offsets()) add_busy_slots(whole, run.slot_at(at).record, true);
    return std::memcmp(run.header.busy.bits, whole.bits, sizeof whole.bits) == 0;
  }

  // Follows the links from the header until 0, which can serve as the end because offsets below
  // kSlotSize are no item slots. The set of offsets seen stops a chain that bites its own tail.
  void check_freed_chain(const std::string& name, const DayRun& run) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t at = run.header.freed_slot; at != 0;) {
      // Tested before slot_at reads there. Both limits are needed, because bytes_used may itself
      // be wrong and exceed the bytes loaded.
      if (at < kSlotSize || at % kSlotSize != 0 || at >= run.header.bytes_used || at >= run.bytes.size())
        return fault(name + ": freed-slot link " + std::to_string(at) + " is no slot of the day");
      if (!seen.insert(at).second) return fault(name + ": freed-slot chain loops at " + std::to_string(at));
      ItemSlot slot = run.slot_at(at);
      // The link is followed from deleted records alone; a live one ends the walk with a fault.
      if (!slot.record.is_deleted()) return fault(name + ": freed-slot chain names live slot " + std::to_string(at));
      at = slot.record.link;
    }
  }

  // Each block visited is marked kFreeBlock, so meeting the mark again means a loop, and the walk
  // ends after at most blocks_ steps.
  void check_free_chain() {
    for (std::uint32_t at = index_.free_head(); at != kNoBlock;) {
      const std::string where = "free chain: block " + std::to_string(at);
      // Must come before the lookups in owner_, which has just blocks_ entries.
      if (at >= blocks_) return fault(where + " lies beyond the file");
      if (owner_[at] == kFreeBlock) return fault(where + " comes round again");
      if (owner_[at] != kUnused) return fault(where + " belongs to " + day_name(owner_[at]));
      owner_[at] = kFreeBlock;
      // The first word of a free block holds the number of the next one; kNoBlock ends the chain.
      le16 next;
      if (!read_at(session_, book_, block_offset(at), record_bytes(next))) return fault(where + " cannot be read");
      at = next;
    }
  }

  Session& session_;
  // Borrowed: the SharedFile in check_book_file owns the handle and has to outlive the checker.
  dosfs::Handle book_;
  std::uint32_t file_size_;
  // Has to stay declared before owner_, whose size is taken from it during construction.
  std::uint32_t blocks_;
  std::vector<int> owner_;  // per block: the day whose run holds it, kFreeBlock, or kUnused
  bool appointments_;
  bool may_be_resource_;
  DayIndex index_{};
  std::vector<std::string> faults_;
};

}  // namespace

std::vector<std::string> check_book_file(Session& session, int user, int item_kind) {
  OpenOptions options;
  options.may_be_missing = true;
  const int type = GET_BOOK_FILE_TYPE(item_kind);
  // Opened with all sharing denied, so that no other program changes the book between the reading
  // of its index and of its blocks.
  SharedFile book = OPEN_DATA_FILE(session, type, user, dosfs::kReadWrite | dosfs::kDenyAll, options);
  const std::string path = session.opener.data_path;
  // A book that can't be opened gives a list with one line, so an empty list always means that the
  // checks ran.
  if (!book)
    return {path + ": cannot be opened (DOS error " + std::to_string(session.opener.last_open_error) + ")"};
  auto size = dosfs::file_size(book.handle());
  if (!size.ok()) return {path + ": its size cannot be read"};
  // Without a user table the book counts as a possible resource's, which accepts either form of
  // busy map rather than report a fault that may be none.
  const bool may_be_resource = !session.users || session.users->is_resource(user);
  auto faults = BookChecker(session, book.handle(), size.value, item_kind, may_be_resource).run();
  for (auto& f : faults) f = path + ": " + f;
  return faults;
}

}  // namespace mrv
