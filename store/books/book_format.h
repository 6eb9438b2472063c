// The item books a.eee (appointments), t.eee (tasks) and m.eee (e-notes): a 2048-byte day index, then 1 KiB
// day blocks. A day is one contiguous run of blocks: a 256-byte DayHeader, then 256-byte slots, each an
// ItemRecord followed by its guest UserSet. Every client reads and writes other users' books directly, so these
// bytes are the contract between them; the offsets below are checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "platform/common/le.h"
#include "store/dates/dos_date.h"
#include "store/base/slot_map.h"
#include "store/base/user_set.h"

namespace mrv {

inline constexpr int kDayIndexEntries = 1024;
inline constexpr int kFreeChainEntry = 1023;  // not a day: the head of the chain of free blocks
inline constexpr int kLastDayEntry = 1022;
inline constexpr std::uint16_t kNoBlock = 0xFFFF;
inline constexpr std::uint32_t kDayIndexSize = 2048;
inline constexpr std::uint32_t kBlockSize = 1024;
inline constexpr std::uint32_t kSlotSize = 256;
inline constexpr int kMaxDayBlocks = 12;
inline constexpr int kMaxDayItems = 47;  // 12 blocks of 4 slots, less the header's

// Item kinds (ItemKind) and the "new items only" bit that book routines ignore.
enum ItemKind : int { kAppointments = 1, kTasks = 4, kENotes = 5 };
inline constexpr int kNewItemsBit = 0x80;

struct DayIndex {
  le16 entries[kDayIndexEntries];  // entry d: first block of day d of the installed range, or kNoBlock

  // Every day without a block and no free chain: the index of a new book.
  void clear() {
    for (auto& e : entries) e = kNoBlock;
  }
  std::uint16_t free_head() const { return entries[kFreeChainEntry]; }
  void set_free_head(std::uint16_t block) { entries[kFreeChainEntry] = block; }
};
static_assert(sizeof(DayIndex) == kDayIndexSize);

struct DayHeader {
  le16 next_free;      // 0 in a day's first block; in a free block the next free block, kNoBlock at the end
  le16 bytes_used;     // 256 for the header plus 256 for every slot in use or freed
  le16 freed_slot;     // offset from the run's start of the slot freed last, 0 = none
  le16 item_count;     // live items, 0 to 47
  SlotMap busy;        // quarter hours taken (kept in the appointment book)
  std::uint8_t title[20];  // the titling day mark's first 18 characters, zero-terminated
  le16 title_flags;    // day-mark kind bits of the titled marks
  le16 block_count;    // blocks of the run, 1 to 12
  std::uint8_t add_counter;  // raised for every item the owner adds to the day
  std::uint8_t zero[211];
};
static_assert(sizeof(DayHeader) == 256);
static_assert(offsetof(DayHeader, bytes_used) == 2 && offsetof(DayHeader, freed_slot) == 4);
static_assert(offsetof(DayHeader, item_count) == 6 && offsetof(DayHeader, busy) == 8);
static_assert(offsetof(DayHeader, title) == 20 && offsetof(DayHeader, title_flags) == 40);
static_assert(offsetof(DayHeader, block_count) == 42 && offsetof(DayHeader, add_counter) == 44);

// Day-mark kind bits (ItemRecord::mark_kind, DayHeader::title_flags).
enum MarkKind : std::uint16_t {
  kMarkDayMark = 0x01,
  kMarkForceTitle = 0x02,
  kMarkSpecialDay = 0x04,
  kMarkMultiDay = 0x08,
  kMarkVacation = 0x10,  // none of 0x04, 0x08, 0x10: a holiday
  kMarkSystemWide = 0x20,
  kMarkOtherUsers = 0x40,
};

// ItemRecord::flags.
enum ItemFlags : std::uint16_t {
  kItemDone = 0x0001,
  kItemCurrentLayout = 0x0002,
  kItemOverlaps = 0x0004,  // in memory only
  kItemContinuation = 0x0008,
  kItemAccepted = 0x0010,
  kItemDeclined = 0x0020,
  kItemDayMark = 0x0040,
  kItemHasGuests = 0x0080,  // the slot's set is the guest list, else it holds the owner alone
  kItemDeleted = 0x0100,
  kItemReopened = 0x0200,
  kItemTransient = 0x1000,  // cleared whenever a record is written
  kItemNotice = 0x2000,     // cancellation notice
  kItemSystemWide = 0x4000,
};

// ItemRecord::flags2.
enum ItemFlags2 : std::uint16_t {
  kItem2Private = 0x0001,
  kItem2NoteRead = 0x0002,
  kItem2Fyi = 0x0004,
  kItem2HasFyiGuests = 0x0008,
  kItem2OriginatorOnly = 0x0010,  // also on an item imported from the in-tray until its user decides
  kItem2Remote = 0x0020,
  kItem2RepeatCopy = 0x0080,
  kItem2EntryForm = 0x0200,  // the description is a stored form block: a phone message's record
  kItem2Published = 0x0400,  // in memory only: a published item of a guest on another server
  kItem2StarForm = 0x0800,
  kItem2Series = 0x2000,
  kItem2LastOfSeries = 0x4000,
};

inline constexpr std::uint8_t kNoAlarm = 255;

// The private marker: a description is private when it begins with "*", for a task behind its three-character
// priority prefix ("7> "). Every reader of the marker (the editor, the save, the views) asks here.
inline constexpr std::size_t private_marker_at(int item_kind) { return (item_kind & 0x7F) == kTasks ? 3 : 0; }
template <class Text>
bool is_private_text(const Text& text, int item_kind) {
  const std::size_t at = private_marker_at(item_kind);
  return std::size(text) > at && static_cast<unsigned char>(text[at]) == '*';
}

struct ItemRecord {
  le16 owner;            // the originator, 1..1200; a record with owner 0 is ignored
  le16 mark_kind;        // MarkKind bits, 0 for ordinary items
  le16 former_owner;     // set when a guest's copy becomes a notice or the owner withdraws the item
  DosDate date;          // the day that holds the record
  std::uint8_t start_minute;  // tasks: the ordering byte
  std::uint8_t start_hour;    // 0..23, always 0 in task books
  DosDate second_date;   // last day of a day mark or multi-day item; e-notes: the day it was saved
  le16 duration;         // quarter hours, 1..96
  le16 link;             // freed slot: the next freed slot; in memory: the next record of a list
  le16 flags;            // ItemFlags
  le16 description_length;
  le32 description_offset;  // in the owner's d.eee, 0 = none
  le16 accepted_or_note_length;  // originator: guests who accepted; guest's copy: his note's length
  le32 answers_or_note_offset;   // originator: declines (below); guest's copy: his note in his own d.eee
  DosDate first_date;    // first day of the item (of a series: the day the save began)
  le16 done_by;          // tasks: who marked it done, 0 while open
  le16 flags2;           // ItemFlags2
  le16 fyi_count;
  std::uint8_t layout_mark[2];  // "W1"
  le16 serial;
  le32 originator_offset;  // stored OriginatorBlock of a remote originator, 0 = none
  le16 originator_length;
  le32 remote_list_offset;  // head of the remote-guest list, 0 = none
  le16 remote_list_length;
  std::uint8_t alarm;     // lead time in minutes plus one, kNoAlarm = none
  std::uint8_t day_sequence;  // the owner's day add counter when the item was added
  std::uint8_t moved;     // kept from the edit buffer when an item moves to another day
  std::uint8_t zero;

  // The originator's view of bytes 30 to 33.
  std::uint16_t declined_people() const {
    return static_cast<std::uint16_t>(answers_or_note_offset.bytes[0] | answers_or_note_offset.bytes[1] << 8);
  }
  std::uint8_t declined_resources() const { return answers_or_note_offset.bytes[2]; }
  std::uint8_t answer_requested() const { return answers_or_note_offset.bytes[3]; }
  void set_declined_people(std::uint16_t n) {
    answers_or_note_offset.bytes[0] = static_cast<std::uint8_t>(n);
    answers_or_note_offset.bytes[1] = static_cast<std::uint8_t>(n >> 8);
  }
  void set_declined_resources(std::uint8_t n) { answers_or_note_offset.bytes[2] = n; }
  void set_answer_requested(std::uint8_t v) { answers_or_note_offset.bytes[3] = v; }

  bool has_layout(std::string_view mark) const {
    return mark.size() == 2 && layout_mark[0] == static_cast<std::uint8_t>(mark[0]) &&
           layout_mark[1] == static_cast<std::uint8_t>(mark[1]);
  }
  bool is_deleted() const { return (flags & kItemDeleted) != 0; }
};
static_assert(sizeof(ItemRecord) == 64);
static_assert(offsetof(ItemRecord, mark_kind) == 2 && offsetof(ItemRecord, former_owner) == 4);
static_assert(offsetof(ItemRecord, date) == 6 && offsetof(ItemRecord, start_minute) == 10);
static_assert(offsetof(ItemRecord, start_hour) == 11 && offsetof(ItemRecord, second_date) == 12);
static_assert(offsetof(ItemRecord, duration) == 16 && offsetof(ItemRecord, link) == 18);
static_assert(offsetof(ItemRecord, flags) == 20 && offsetof(ItemRecord, description_length) == 22);
static_assert(offsetof(ItemRecord, description_offset) == 24);
static_assert(offsetof(ItemRecord, accepted_or_note_length) == 28);
static_assert(offsetof(ItemRecord, answers_or_note_offset) == 30 && offsetof(ItemRecord, first_date) == 34);
static_assert(offsetof(ItemRecord, done_by) == 38 && offsetof(ItemRecord, flags2) == 40);
static_assert(offsetof(ItemRecord, fyi_count) == 42 && offsetof(ItemRecord, layout_mark) == 44);
static_assert(offsetof(ItemRecord, serial) == 46 && offsetof(ItemRecord, originator_offset) == 48);
static_assert(offsetof(ItemRecord, originator_length) == 52 && offsetof(ItemRecord, remote_list_offset) == 54);
static_assert(offsetof(ItemRecord, remote_list_length) == 58 && offsetof(ItemRecord, alarm) == 60);
static_assert(offsetof(ItemRecord, day_sequence) == 61 && offsetof(ItemRecord, moved) == 62);

// One slot of a day run: the record and its guest set.
struct ItemSlot {
  ItemRecord record;
  UserSet guests;
};
static_assert(sizeof(ItemSlot) == kSlotSize);

// The copy of the owner's record that goes into a guest's book, on every path that writes one: the remote-guest
// list and the alarm (bytes 54 to 60) stay the owner's, and so do the second flags "has FYI guests" and
// "originator only".
inline void make_guest_copy(ItemRecord& record) {
  record.remote_list_offset = 0;
  record.remote_list_length = 0;
  record.alarm = 0;
  record.flags2 &= static_cast<std::uint16_t>(~(kItem2HasFyiGuests | kItem2OriginatorOnly));
}

// A copy in a guest's book has its alarm byte cleared; read from that book it has no alarm (as 255), not the
// user's default lead time that an alarm byte of 0 stands for in an item of his own.
inline void read_copy_alarm(ItemRecord& record, int book_user) {
  if (record.owner != book_user && record.alarm == 0) record.alarm = kNoAlarm;
}

// The data file type of the book that an item kind selects ("new items" bit ignored): tasks t.eee, e-notes
// m.eee, every other kind a.eee.
int GET_BOOK_FILE_TYPE(int item_kind);

// Where the two parts of every book begin.
struct BookLayout {
  std::uint32_t index_offset;
  std::uint32_t first_block_offset;
};
BookLayout GET_BOOK_LAYOUT();

// The file offset of day block b.
constexpr std::uint32_t block_offset(std::uint32_t block) { return kDayIndexSize + block * kBlockSize; }

// Brings a record read from a book (or a blank one about to be filled) to the current "W1" layout: a record of
// neither layout keeps nothing from byte 40 on, a "JB" record keeps bytes 40 to 45 and its alarm; in the task
// book the start hour becomes 0; the current-layout flag is set.
void NORMALIZE_ITEM_RECORD(ItemRecord& record, int item_kind);

// The precedence of a day mark's title: 0 for a forced title, else by the first kind bit found of 0x40, 0x04,
// 0x08, 0x01, 0x10, raised by 10 for a user's own (not system-wide) marks.
int DAY_TITLE_PRECEDENCE(std::uint16_t kind_bits);

// Offers a day mark's title to a day: it replaces the stored title when it is forced, when its precedence is not
// below the stored title's, or when the day has no title yet; the title flags then become the union of both
// without the force bit. True when the title was taken.
bool offer_day_title(DayHeader& header, std::uint16_t kind_bits, std::string_view description);

}  // namespace mrv
