/*
 * Turns the bytes of an old item book into a new one in memory. REBUILD_BOOK_FILE lets OldBook
 * walk the old blocks and hand headers and slots to a visitor, which drops what
 * is_rebuildable_item rejects and gives the rest to REINSERT_ITEM. Items are filed under the day
 * of their own date, not the day whose run held them. RebuiltBook gathers the slots by day until
 * bytes() lays them out behind a fresh index.
 */
#include "dos/store/maintenance/book_rebuild.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "store/books/busy_map.h"
#include "store/books/day_index.h"
#include "store/books/day_run.h"
#include "store/dates/dates.h"
#include "store/files/data_file_type.h"

namespace mrv::dos {
namespace {

constexpr int kSlotsPerBlock = static_cast<int>(kBlockSize / kSlotSize);
constexpr int kMaxStartHour = 24;
constexpr int kMaxQuarters = 96;
constexpr std::uint32_t kLowestTextOffset = 4;

template <typename Record>
Record read_record(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Copied out, since a record may lie at an address not aligned for its type. There is no bounds
  // check: the caller must know that the record lies inside the bytes.
  Record r{};
  std::memcpy(&r, bytes.data() + at, sizeof r);
  return r;
}

int blocks_for(std::size_t items) {
  // The extra 1 is the slot the day header takes. So kSlotsPerBlock - 1 items still fit into one
  // block, and one more item needs a second.
  return std::max<int>(1, static_cast<int>((items + 1 + kSlotsPerBlock - 1) / kSlotsPerBlock));
}

// The old book read as the day index reaches it: the slots of every sound day, and which blocks those days and
// the free-block chain hold. The index counts as damaged when an entry names no sound run, two days share a
// block, or the free chain leaves the file, loops or runs into a day.
class OldBook {
 public:
  // Keeps a view of the bytes, not a copy, so they must outlive the object. They must also hold a
  // whole index, which REBUILD_BOOK_FILE checks first.
  OldBook(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), blocks_(blocks_in_book(static_cast<std::uint32_t>(bytes.size()))), taken_(blocks_, false) {
    std::memcpy(&index_, bytes.data(), sizeof index_);
  }

  template <typename Visit>
  void walk_days(Visit&& visit) {
    for (int day = 0; day <= kLastDayEntry; ++day) {
      const std::uint16_t first = index_.entries[day];
      if (first != kNoBlock) walk_day(day, first, visit);
    }
    // Comes after the days, because a free chain that runs into a day is recognised by the blocks
    // the days have taken.
    walk_free_chain();
  }

  // Every slot of a block neither a sound day nor the free chain holds.
  template <typename Visit>
  void walk_unreached(Visit&& visit) const {
    // Needs walk_days to have run: until then no block is marked as taken and the whole book would
    // be visited.
    for (std::uint32_t b = 0; b < blocks_; ++b) {
      if (taken_[b]) continue;
      for (int s = 0; s < kSlotsPerBlock; ++s) visit(read_record<ItemSlot>(bytes_, block_offset(b) + s * kSlotSize));
    }
  }

  bool damaged() const { return damaged_; }

 private:
  template <typename Visit>
  void walk_day(int day, std::uint16_t first, Visit& visit) {
    if (first >= blocks_) {
      damaged_ = true;
      return;
    }
    const DayHeader header = read_record<DayHeader>(bytes_, block_offset(first));
    const int count = header.block_count == 0 ? 1 : static_cast<int>(header.block_count);
    const std::uint32_t used = header.bytes_used;
    // Checked before a block is marked or a slot read. With 7 blocks in the book, a run of 3
    // starting at block 5 would end at 8 and is refused; its blocks stay unmarked, so
    // walk_unreached still scans them.
    if (count > kMaxDayBlocks || first + count > static_cast<int>(blocks_) || used < kSlotSize ||
        used > static_cast<std::uint32_t>(count) * kBlockSize) {
      damaged_ = true;
      return;
    }
    for (int b = first; b < first + count; ++b) {
      // The day is visited all the same; an item that both runs hold is then stopped by the
      // duplicate test in REINSERT_ITEM.
      if (taken_[b]) damaged_ = true;
      taken_[b] = true;
    }
    const std::uint32_t run = block_offset(first);
    const std::set<std::uint32_t> freed = freed_slots(header, run, used);
    visit.day(day, header);
    for (std::uint32_t at = kSlotSize; at + kSlotSize <= used; at += kSlotSize)
      if (!freed.count(at)) visit(read_record<ItemSlot>(bytes_, run + at));
  }

  // The day's freed-slot chain, as far as it names slots of the day.
  std::set<std::uint32_t> freed_slots(const DayHeader& header, std::uint32_t run, std::uint32_t used) const {
    std::set<std::uint32_t> freed;
    for (std::uint32_t at = header.freed_slot; at >= kSlotSize && at < used && at % kSlotSize == 0;) {
      // An offset met a second time means the chain loops, and following it further would never
      // end.
      if (!freed.insert(at).second) break;
      at = read_record<ItemRecord>(bytes_, run + at).link;
    }
    return freed;
  }

  void walk_free_chain() {
    // Kept apart from taken_ during the walk and merged afterwards, so that even the part of a
    // broken chain walked before the fault is kept out of walk_unreached.
    std::vector<bool> chain(blocks_, false);
    for (std::uint32_t at = index_.free_head(); at != kNoBlock;) {
      if (at >= blocks_ || chain[at] || taken_[at]) {
        damaged_ = true;
        break;
      }
      chain[at] = true;
      at = read_record<le16>(bytes_, block_offset(at));
    }
    for (std::uint32_t b = 0; b < blocks_; ++b)
      if (chain[b]) taken_[b] = true;
  }

  std::span<const std::uint8_t> bytes_;
  std::uint32_t blocks_;
  DayIndex index_{};
  std::vector<bool> taken_;
  bool damaged_ = false;
};

}  // namespace

bool is_rebuildable_item(const InstalledRange& range, const ItemRecord& item, int item_kind) {
  if (!item.has_layout("W1") || !(item.flags & kItemCurrentLayout) || item.is_deleted()) return false;
  if (item.description_offset < kLowestTextOffset || !IS_VALID_DATE(range, item.date)) return false;
  // Tasks and e-notes keep no time; their duration word is not a length of the day.
  if (GET_BOOK_FILE_TYPE(item_kind) != kAppointmentBook) return true;
  return item.start_hour <= kMaxStartHour && item.duration >= 1 && item.duration <= kMaxQuarters;
}

void RebuiltBook::keep_header(int day, const DayHeader& header) {
  // The day may exist already, when an earlier run held an item with this day's date. That is why
  // the add counter takes the larger value instead of being overwritten.
  auto [it, added] = days_.try_emplace(day);
  if (added) order_.push_back(day);
  Day& d = it->second;
  std::memcpy(d.header.title, header.title, sizeof header.title);
  d.header.title[sizeof header.title - 1] = 0;
  d.header.title_flags = header.title_flags;
  d.header.add_counter = std::max(d.header.add_counter, header.add_counter);
}

std::vector<std::uint8_t> RebuiltBook::bytes() const {
  DayIndex index;
  index.clear();
  // Room for the index, which is filled in at the end, when the first block of each day is known.
  // Block numbers count from 0 behind it.
  std::vector<std::uint8_t> out(kDayIndexSize, 0);
  const bool appointments = GET_BOOK_FILE_TYPE(kind_) == kAppointmentBook;
  std::uint16_t next = 0;
  for (int day : order_) {
    const Day& d = days_.at(day);
    if (d.slots.empty()) continue;
    const int blocks = blocks_for(d.slots.size());
    DayRun run;
    run.first_block = next;
    run.header = d.header;
    run.header.next_free = 0;
    run.header.freed_slot = 0;
    run.header.item_count = static_cast<std::uint16_t>(d.slots.size());
    // Counts the header's slot too: 3 items give 4 times kSlotSize.
    run.header.bytes_used = static_cast<std::uint16_t>((d.slots.size() + 1) * kSlotSize);
    run.header.block_count = static_cast<std::uint16_t>(blocks);
    run.bytes.assign(static_cast<std::size_t>(blocks) * kBlockSize, 0);
    for (std::size_t i = 0; i < d.slots.size(); ++i)
      std::memcpy(run.bytes.data() + (i + 1) * kSlotSize, &d.slots[i], sizeof(ItemSlot));
    // The busy map is taken from the run, so the slots must be in it by now. The header is copied
    // into the bytes only afterwards, so that it carries the map.
    run.header.busy = appointments ? busy_map_of(session_, user_, run) : SlotMap{};
    std::memcpy(run.bytes.data(), &run.header, sizeof run.header);
    out.insert(out.end(), run.bytes.begin(), run.bytes.end());
    index.entries[day] = next;
    next = static_cast<std::uint16_t>(next + blocks);
  }
  std::memcpy(out.data(), &index, sizeof index);
  return out;
}

int REINSERT_ITEM(RebuiltBook& book, const ItemSlot& slot) {
  const ItemRecord& item = slot.record;
  const std::optional<int> day = book_day_of(book.range(), item.date);
  if (!day) return 0;
  auto [it, added] = book.days().try_emplace(*day);
  if (added) book.order().push_back(*day);
  RebuiltBook::Day& d = it->second;
  const bool same_item_there = std::any_of(d.slots.begin(), d.slots.end(), [&](const ItemSlot& s) {
    return s.record.owner == item.owner && s.record.description_offset == item.description_offset;
  });
  if (same_item_there || d.slots.size() >= static_cast<std::size_t>(kMaxDayItems)) return 0;
  ItemSlot written = slot;
  // The link word is what chains freed slots, and the new run has none.
  written.record.link = 0;
  written.record.flags &= static_cast<std::uint16_t>(~(kItemTransient | kItemOverlaps));
  d.slots.push_back(written);
  if (item.owner == book.user()) d.header.add_counter = std::max(d.header.add_counter, item.day_sequence);
  return 1;
}

RebuiltBook REBUILD_BOOK_FILE(Session& session, int user, int item_kind, std::span<const std::uint8_t> old_book) {
  RebuiltBook book(session, user, item_kind);
  if (old_book.size() < kDayIndexSize) return book;
  OldBook old(old_book);
  struct Reinsert {
    RebuiltBook& book;
    void day(int d, const DayHeader& header) { book.keep_header(d, header); }
    void operator()(const ItemSlot& slot) {
      if (is_rebuildable_item(book.range(), slot.record, book.item_kind())) REINSERT_ITEM(book, slot);
    }
  } reinsert{book};
  old.walk_days(reinsert);
  // Damage is known only after the days are walked. Scanning second also means that the slot
  // reached through the index wins over a stray one of the same item.
  if (old.damaged()) old.walk_unreached(reinsert);
  return book;
}

}  // namespace mrv::dos
