/*
 * Writes a record into one user's book, either as a new copy or over the copy already there. A new
 * record is first adapted to the user, given room in its day and written with its header; the news
 * and the open list follow once the book is closed. A rewrite finds the stored copy by owner and
 * description offset, settles flags and answer counters against it and writes the day's run back.
 * Both open the book of the session's current item kind, so that kind must be right before the
 * call.
 */
#include "store/books/book_writer.h"

#include <array>
#include <cstring>

#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/base/bitmap.h"
#include "store/books/book_file.h"
#include "store/books/book_reader.h"
#include "store/books/busy_map.h"
#include "store/books/busy_slots.h"
#include "store/files/data_file_type.h"
#include "store/books/day_blocks.h"
#include "store/books/day_index.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/books/text_heap.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

bool is_resource(const Session& session, int user) { return IS_RESOURCE(session, user); }

// Imported records keep the answer bits they bring, and an unanswered one counts as accepted when
// it is rewritten for the current user.
bool is_import(int mode) { return mode == kImportMode6 || mode == kImportMode8; }

// Toggling a bit in a zeroed set turns it on, so the result holds exactly this user.
UserSet own_set(int user) {
  UserSet set{};
  TOGGLE_BIT(set.bits, user);
  return set;
}

// Callers use the stored text's offset straight after their check, so this must not return.
[[noreturn]] void text_not_stored(Session& session, int user) {
  SHOW_FATAL_ERROR(session, std::string(text_by_number(325)) + BUILD_DATA_PATH(session, kTextHeap, user),
                   text_by_number(322));
}

// Where a new record goes in its day.
struct Room {
  // The kind decides how the header changes and what is written. Only an appended block still
  // needs its index entry set by the caller after the write.
  enum class Kind { kNewBlock, kAppendedBlock, kFreedSlot, kEnd };
  Kind kind = Kind::kEnd;
  std::uint16_t first_block = 0;
  std::uint32_t slot = 0;
  std::uint16_t next_freed = 0;
  DayHeader header{};
  std::optional<DayStart> start;  // the day's first block as read, for a day that was there
};

// A block count of 0 means one block. The used bytes include the header's own slot, so even an
// empty day has kSlotSize of them, and they must end on a slot border inside the run.
bool header_is_sound(const DayHeader& h) {
  const unsigned blocks = h.block_count == 0 ? 1u : unsigned{h.block_count};
  return h.item_count <= kMaxDayItems && blocks <= kMaxDayBlocks && h.bytes_used >= kSlotSize &&
         h.bytes_used % kSlotSize == 0 && h.bytes_used <= blocks * kBlockSize;
}

// The freed slot at the head of the day's chain, when it is one: a deleted slot inside the used bytes.
std::optional<ItemRecord> freed_slot_record(const BookFile& book, const DayStart& start, const DayHeader& h) {
  // An offset below kSlotSize would hit the header, and one at or past the used bytes would name a
  // slot the day does not have.
  const std::uint32_t at = h.freed_slot;
  if (at < kSlotSize || at % kSlotSize != 0 || at >= h.bytes_used) return std::nullopt;
  ItemRecord r;
  // The first block is already in memory; only a slot further on costs another read.
  if (at + sizeof r <= start.bytes.size()) {
    std::memcpy(&r, start.bytes.data() + at, sizeof r);
  } else if (!read_at(book.session(), book.handle(), block_offset(start.first_block) + at, record_bytes(r))) {
    return std::nullopt;
  }
  // Reusing a slot that still holds a live record would destroy that record, so the chain's word
  // alone is not enough.
  if (!r.is_deleted()) return std::nullopt;
  return r;
}

// Whether the slot lies in the day's first block with every byte before it known, so that header and slot
// go in one write that stays inside the block.
bool fits_first_block(const Room& room) {
  // Without the bytes read from the file this works only for the first slot of a new day, which
  // has nothing but the header before it.
  return room.slot + kSlotSize <= kBlockSize && (room.start || room.slot == kSlotSize);
}

// Whether the whole run of a day that was there lies inside the file, as a run read whole must.
bool run_in_file(const BookFile& book, const Room& room) {
  // Needs room.start, which a freed slot's room has. A run of 3 blocks from block 7 covers 7 to 9,
  // so the file must hold at least 7 + 3 = 10 blocks.
  const std::uint32_t count = room.start->header.block_count == 0 ? 1u : std::uint32_t{room.start->header.block_count};
  return room.first_block + count <= blocks_in_book(book.size());
}

// Decides where the record goes, growing the day when it must; nothing when the day is full or damaged.
std::optional<Room> find_room(const BookFile& book, int day) {
  Room room;
  const std::uint16_t first = book.day_block(day);
  if (first == kNoBlock) {
    // A free block is used before the file is made longer.
    if (auto taken = TAKE_FREE_DAY_BLOCK(book, day, 0, room.header)) {
      room.kind = Room::Kind::kNewBlock;
      room.first_block = *taken;
    } else {
      room.kind = Room::Kind::kAppendedBlock;
      room.first_block = append_zero_block(book);
      // The header occupies the first slot's place, so an empty day starts with one slot's bytes
      // in use.
      room.header.bytes_used = static_cast<std::uint16_t>(kSlotSize);
      room.header.block_count = 1;
    }
    room.slot = kSlotSize;
    return room;
  }
  room.start = book.read_start(first);
  if (!room.start || !header_is_sound(room.start->header)) {
    // A damaged day is reported and left as it is. A full day gives the same empty answer but no
    // message.
    report_damaged_book(book.session(), book.path());
    return std::nullopt;
  }
  room.header = room.start->header;
  room.first_block = first;
  // Tested before the freed chain, so a day at the limit is refused even when it has a slot to
  // reuse.
  if (room.header.item_count >= kMaxDayItems) return std::nullopt;
  if (room.header.freed_slot != 0) {
    if (auto freed = freed_slot_record(book, *room.start, room.header)) {
      room.kind = Room::Kind::kFreedSlot;
      room.slot = room.header.freed_slot;
      // The slot comes off the head of the chain. If the header names 768 and the record there
      // links to 512, the new record goes to 768 and the header will name 512.
      room.next_freed = freed->link;
      return room;
    }
    room.header.freed_slot = 0;  // a chain that names no freed slot is dropped, never followed
  }
  const int blocks = room.header.block_count == 0 ? 1 : int{room.header.block_count};
  room.header.block_count = static_cast<std::uint16_t>(blocks);
  // Used bytes and blocks both end on slot borders, so this is true exactly when the last block is
  // full.
  if (room.header.bytes_used + kSlotSize > static_cast<std::uint32_t>(blocks) * kBlockSize) {
    auto grown = EXTEND_DAY_CHAIN(book, day, first, room.header);
    if (!grown) return std::nullopt;
    room.first_block = *grown;
    // The run may now begin at another block, so the bytes read earlier no longer describe it.
    // Dropping them also keeps the write away from the single-block path.
    room.start.reset();
  }
  room.kind = Room::Kind::kEnd;
  room.slot = room.header.bytes_used;
  return room;
}

// The answer bits a copy starts with.
void set_answer_bits(Session& session, int user, ItemRecord& r, const PutOptions& options) {
  // A resource accepts at once. Another user's copy starts without an answer, and so does the
  // owner's record when copies become own or a directory copy comes along. Otherwise the owner's
  // bits stay as given.
  if (is_resource(session, user)) {
    r.flags |= kItemAccepted;
    r.flags &= static_cast<std::uint16_t>(~kItemDeclined);
  } else if (!is_import(options.import_mode) &&
             (user != r.owner || options.copies_become_own || !options.stored_copy.empty())) {
    r.flags &= static_cast<std::uint16_t>(~(kItemAccepted | kItemDeclined));
  }
  r.flags &= static_cast<std::uint16_t>(~kItemTransient);
}

void store_texts(Session& session, int user, ItemRecord& r, const PutOptions& options) {
  auto offset = STORE_TEXT(session, user, options.description);
  if (!offset) text_not_stored(session, user);
  r.description_offset = *offset;
  r.description_length = static_cast<std::uint16_t>(options.description.size());
  // The directory copy begins with its own length, low byte first: bytes 44 and 1 give 44 + 256 =
  // 300. With fewer than two bytes there is no length to take, so nothing is stored.
  if (options.stored_copy.size() >= 2) {
    auto copy = STORE_DIR_COPY(session, user, options.stored_copy);
    if (!copy) text_not_stored(session, user);
    r.originator_offset = *copy;
    r.originator_length = static_cast<std::uint16_t>(options.stored_copy[0] | options.stored_copy[1] << 8);
  }
}

// An accepted record needs no answer, so the user is only told that his book changed. Any other
// record joins his activity list as an item to look at.
void post_news(Session& session, int user, const ItemRecord& written) {
  if (written.flags & kItemAccepted) {
    SET_ACTIVITY_FLAGS(session, user, kBookChanged);
  } else {
    POST_ACTIVITY(session, user, written, 0, kBookChanged);
  }
}

int insert_into_open_list(Session& session, int user, const ItemRecord& written, const PutOptions& options) {
  // The new-items bit is removed first, or the comparisons with the plain kinds would fail in the
  // view of new items.
  const int kind = session.client.item_kind & ~kNewItemsBit;
  // The open day list is the current user's: an item put into another user's own book (a phone message
  // taken for him, an import for the whole office) is not his to list.
  const bool own_book = user == written.owner && user == session.client.current_user;
  // Tasks and e-notes are listed whatever their date, appointments only when they are today's.
  const bool shown = kind == kTasks || kind == kENotes || written.date == session.clock.now().date;
  if (!own_book || !shown || !options.insert_in_list || (written.flags & kItemNotice)) return 0;
  DayList& list = session.day_list.current;
  const ItemRecord* placed = insert_in_display_order(session, list, written, session.client.item_kind);
  // Positions are passed on counted from 1, so that 0 can mean stored but not listed.
  return placed ? list.position_of(placed) + 1 : 0;
}

}  // namespace

// The position in the result is -1 when nothing was stored, 0 when the record was stored but not
// listed, and otherwise its place in the open list. The caller's record stays unchanged; the
// stored form, with its text offsets and day sequence, comes back in written.
PutResult PUT_ITEM_IN_DAY(Session& session, int user, const ItemRecord& record, const PutOptions& options) {
  PutResult result;
  ItemRecord r = record;
  if (user != r.owner) make_guest_copy(r);
  r.answers_or_note_offset = 0;
  // A guest set is taken only when the record says it has guests and the caller supplies one.
  // Otherwise the slot names this user alone.
  const UserSet slot_set = (r.flags & kItemHasGuests) && options.guests ? *options.guests : own_set(user);
  set_answer_bits(session, user, r, options);
  if (options.fyi && TEST_BIT(options.fyi->bits, user)) r.flags2 |= kItem2Fyi;
  else r.flags2 &= static_cast<std::uint16_t>(~kItem2Fyi);
  r.link = 0;

  auto day = book_day_of(session.range, r.date);
  if (!day) {
    result.position = -1;
    return result;
  }
  {
    // The inner block closes the book before news is posted and the list is touched.
    BookFile book(session, user, session.client.item_kind);
    if (!book) {
      result.position = -1;
      return result;
    }
    auto room = find_room(book, *day);
    if (!room) {
      result.position = -1;
      return result;
    }
    const bool owners_book = user == r.owner;
    // Texts are stored only after room was found, so a refused record leaves no text behind, and
    // before the slot is written, since the record must carry their offsets.
    if (owners_book || options.copies_become_own) store_texts(session, user, r, options);
    DayHeader& h = room->header;
    add_busy_slots(h.busy, r, takes_whole_day(session, user));
    if (owners_book) {
      // The counter starts at 1 in a day that had no block and otherwise goes up by one. It is a
      // single byte, so 255 is followed by 0.
      h.add_counter = static_cast<std::uint8_t>(room->kind == Room::Kind::kNewBlock ||
                                                        room->kind == Room::Kind::kAppendedBlock
                                                    ? 1
                                                    : h.add_counter + 1);
      r.day_sequence = h.add_counter;
    }
    h.item_count = static_cast<std::uint16_t>(h.item_count + 1);
    // A reused slot already lies inside the used bytes, so only the chain's head moves on. A slot
    // at the end extends the used bytes by one slot.
    if (room->kind == Room::Kind::kFreedSlot) h.freed_slot = room->next_freed;
    else h.bytes_used = static_cast<std::uint16_t>(room->slot + kSlotSize);
    ItemSlot slot{r, slot_set};
    if (fits_first_block(*room)) {
      // Header, the slots before as they are and the new slot in one write: slot and header change together
      // (a freed slot is on the chain the old header names) and the write stays inside one block.
      if (room->kind == Room::Kind::kFreedSlot && !run_in_file(book, *room)) book.fail_reading();
      // A new day has no earlier bytes, so everything between header and slot starts as zero.
      std::array<std::uint8_t, kBlockSize> bytes{};
      if (room->start) bytes = room->start->bytes;
      std::memcpy(bytes.data(), &h, sizeof h);
      std::memcpy(bytes.data() + room->slot, &slot, sizeof slot);
      // Writing stops at the end of the new slot, so slots behind a reused one keep what the file
      // holds.
      book.write(block_offset(room->first_block), std::span<const std::uint8_t>(bytes).first(room->slot + kSlotSize));
    } else if (room->kind == Room::Kind::kFreedSlot) {
      // The slot is on the freed chain that the old header names: slot and header change in one write.
      auto run = book.read_run(room->first_block);
      // A run that cannot be read or ends before the slot must stop here, because the copy below
      // would write past its buffer.
      if (!run || run->bytes.size() < room->slot + kSlotSize) book.fail_reading();
      std::memcpy(run->bytes.data() + room->slot, &slot, sizeof slot);
      run->header = h;
      book.write_run_through(*run, room->slot);
    } else {
      // A slot beyond the bytes used is read by no one until the header counts it.
      book.write_slot(room->first_block, room->slot, slot);
      book.write_header(room->first_block, h);
    }
    // The index names the block only after slot and header are in it, so an index entry never
    // leads to an unfilled day.
    if (room->kind == Room::Kind::kAppendedBlock) book.set_day_block(*day, room->first_block);
  }
  result.written = r;
  post_news(session, user, r);
  result.position = insert_into_open_list(session, user, r, options);
  return result;
}

namespace {

// The declines of the caller's record that a copy of that user counts in.
void lower_declined(Session& session, int user, ItemRecord& counters) {
  // People and resources are counted apart. Both counts stop at 0, since taking one from an
  // unsigned 0 would give the largest value instead.
  if (is_resource(session, user)) {
    if (counters.declined_resources() > 0)
      counters.set_declined_resources(static_cast<std::uint8_t>(counters.declined_resources() - 1));
  } else if (counters.declined_people() > 0) {
    counters.set_declined_people(static_cast<std::uint16_t>(counters.declined_people() - 1));
  }
}

void lower_accepted(ItemRecord& counters) {
  if (counters.accepted_or_note_length > 0) counters.accepted_or_note_length -= 1;
}

// The two fields have a double use: answer counts in the owner's record, length and offset of the
// personal note in a guest's copy. They are moved together so that they never mix the two
// meanings.
void copy_counters(ItemRecord& to, const ItemRecord& from) {
  to.accepted_or_note_length = from.accepted_or_note_length;
  to.answers_or_note_offset = from.answers_or_note_offset;
}

struct StoredCopy {
  std::uint16_t first_block;
  std::uint32_t slot;
  ItemSlot stored;
};

}  // namespace

// Returns whether the user's book held the copy. The caller's record comes back with only its
// answer counters changed; what was written stays in the book. A deletion with a notice text does
// not remove a guest's copy but turns it into a notice that he owns.
bool REWRITE_ITEM(Session& session, int user, ItemRecord& record, const UserSet* guests,
                  const RewriteOptions& options) {
  // A caller that has given the record a new description must pass the old offset, or the stored
  // copy would no longer match.
  const std::uint32_t identity = options.identity_offset ? options.identity_offset : record.description_offset.get();
  const std::uint16_t caller_flags = record.flags, caller_flags2 = record.flags2;
  ItemRecord counters = record;  // the caller's answer counters, adjusted as the copy is met
  ItemRecord r = record;
  r.flags &= static_cast<std::uint16_t>(~kItemTransient);
  const bool deletion = (r.flags & kItemDeleted) != 0;
  const bool notice = deletion && !options.notice_text.empty();
  if (deletion) REMOVE_ACTIVITY(session, user, identity, r.owner);
  if (is_import(options.import_mode) && user == session.client.current_user &&
      !(r.flags & (kItemAccepted | kItemDeclined)))
    r.flags |= kItemCurrentLayout | kItemAccepted;

  auto day = book_day_of(session.range, r.date);
  bool announce = false;
  bool found = false;
  if (day) {
    BookFile book(session, user, session.client.item_kind);
    std::optional<StoredCopy> copy;
    std::optional<DayRun> run;
    // Without a book or a block for the day there is no run, and the call goes on as for a copy
    // that was not found.
    if (book && book.day_block(*day) != kNoBlock) run = book.read_run(book.day_block(*day));
    if (run) {
      for (std::uint32_t at : run->slot_offsets()) {
        ItemSlot s = run->slot_at(at);
        // Deleted slots must be passed over, because a freed slot still holds its old owner and
        // offset and would match.
        if (s.record.is_deleted() || s.record.owner != r.owner || s.record.description_offset != identity) continue;
        copy = StoredCopy{run->first_block, at, s};
        break;
      }
    }
    if (copy) {
      found = true;
      const ItemRecord& stored = copy->stored.record;
      const bool stored_fyi = (stored.flags2 & kItem2Fyi) != 0;
      const bool owners_book = user == r.owner;
      // The bit is tested first because toggling a user already in the set would remove him.
      if (options.fyi_collection && stored_fyi && !TEST_BIT(options.fyi_collection->bits, user))
        TOGGLE_BIT(options.fyi_collection->bits, user);
      // Read from the stored copy before the flags change: only a guest who had accepted is told
      // of the cancellation.
      announce = notice && (stored.flags & kItemAccepted);
      if (options.take_stored_counters) copy_counters(r, stored);
      if (options.merge_second_flags) r.flags2 |= static_cast<std::uint16_t>(stored.flags2 & ~kItem2NoteRead);
      if (owners_book) r.flags2 &= static_cast<std::uint16_t>(~(kItem2Private | kItem2NoteRead));
      else make_guest_copy(r);
      // Without a decision a guest's copy keeps its stored information-only bit. When a guest who
      // had declined becomes information-only, his decline no longer counts.
      if (options.fyi_decision) {
        if (*options.fyi_decision) {
          r.flags2 |= kItem2Fyi;
          if (!stored_fyi && (stored.flags & kItemDeclined) && !owners_book) lower_declined(session, user, counters);
        } else {
          r.flags2 &= static_cast<std::uint16_t>(~kItem2Fyi);
        }
      } else if (!owners_book) {
        r.flags2 = static_cast<std::uint16_t>((r.flags2 & ~kItem2Fyi) | (stored.flags2 & kItem2Fyi));
      }
      // The user's own answer outlives the owner's change. On a deletion that answer is also taken
      // out of the caller's counts.
      if (options.take_stored_answer) {
        copy_counters(r, stored);
        r.flags = static_cast<std::uint16_t>((r.flags & ~(kItemAccepted | kItemDeclined)) |
                                             (stored.flags & (kItemAccepted | kItemDeclined)));
        if (deletion) {
          if (stored.flags & kItemAccepted) lower_accepted(counters);
          else if (stored.flags & kItemDeclined) lower_declined(session, user, counters);
        }
      }
      DayHeader& h = run->header;
      // The slot becomes the head of the freed chain: with 512 as the head, deleting the record at
      // 768 links it to 512 and puts 768 in the header. A notice stays a live record, so neither
      // chain nor count changes.
      if (deletion && !notice) {
        r.link = h.freed_slot;
        h.freed_slot = static_cast<std::uint16_t>(copy->slot);
        if (h.item_count > 0) h.item_count = static_cast<std::uint16_t>(h.item_count - 1);
      } else {
        r.link = 0;
      }
      if (options.clear_answer) r.flags &= static_cast<std::uint16_t>(~(kItemAccepted | kItemDeclined));
      if (notice) {
        auto text = STORE_TEXT(session, user, options.notice_text);
        if (!text) text_not_stored(session, user);
        r.description_offset = *text;
        r.description_length = static_cast<std::uint16_t>(options.notice_text.size());
        // The old owner must be saved before the next line overwrites him.
        r.former_owner = r.owner;
        r.owner = static_cast<std::uint16_t>(user);
        r.alarm = kNoAlarm;  // the guest's own record now, whose alarm byte 0 would ring
        r.flags &= static_cast<std::uint16_t>(~(kItemAccepted | kItemDeclined | kItemHasGuests | kItemDeleted));
        r.flags |= kItemNotice;
        // Of no series of the owner's either: a serial of the user's own, so that none of his own series finds it.
        r.flags2 &= static_cast<std::uint16_t>(~(kItem2RepeatCopy | kItem2Series | kItem2LastOfSeries));
        r.serial = NEXT_ITEM_SERIAL(session, user);
      }
      // Comes after every other change of the flags, so an information-only copy never carries a
      // decline.
      if (r.flags2 & kItem2Fyi) r.flags &= static_cast<std::uint16_t>(~kItemDeclined);
      // Starting from the stored slot keeps its guest set unless the caller gives a new one and
      // asks for more than the header.
      ItemSlot written = copy->stored;
      written.record = r;
      if ((r.flags & kItemHasGuests) && !options.header_only && guests) written.guests = *guests;
      // The day's records with this one rewritten make its busy map, so a deleted, moved or
      // information-only copy never leaves its time behind.
      std::memcpy(run->bytes.data() + copy->slot, &written, sizeof written);
      if (book.book_type() == kAppointmentBook) h.busy = busy_map_of(session, user, *run);
      book.write_run_through(*run, copy->slot);
    }
  }
  // A user without a copy is treated as one who declined, so deleting the item for him lowers that
  // count.
  if (!found && deletion) lower_declined(session, user, counters);
  record.flags = caller_flags;
  record.flags2 = caller_flags2;
  copy_counters(record, counters);
  // Posted after the book is closed, with the notice record, whose owner is now the user himself.
  if (announce) {
    const int kind = session.client.item_kind & ~kNewItemsBit;
    const std::uint16_t kind_bits = kind == kTasks ? 2 : kind == kENotes ? 4 : 1;
    POST_ACTIVITY(session, user, r, 0, kind_bits);
  }
  return found;
}

// With no guest set passed and header_only on, the set stored beside the record survives.
bool REWRITE_ITEM_HEADER(Session& session, int user, ItemRecord& record, bool merge_second_flags) {
  RewriteOptions options;
  options.header_only = true;
  options.merge_second_flags = merge_second_flags;
  return REWRITE_ITEM(session, user, record, nullptr, options);
}

// The old note is freed while the copy still holds its offset and length; afterwards both name the
// new note. The description offset is untouched and still finds the stored record.
bool REPLACE_PERSONAL_NOTE(Session& session, int user, ItemRecord& copy, std::span<const std::uint8_t> note) {
  if (copy.answers_or_note_offset != 0) FREE_TEXT(session, user, copy, RecordText::kPersonalNote);
  auto offset = STORE_TEXT(session, user, note);
  if (!offset) text_not_stored(session, user);
  copy.answers_or_note_offset = *offset;
  copy.accepted_or_note_length = static_cast<std::uint16_t>(note.size());
  RewriteOptions options;
  options.header_only = true;
  options.identity_offset = copy.description_offset;
  // A second copy takes whatever the rewrite changes in its argument, so the caller keeps the
  // values set above.
  ItemRecord written = copy;
  return REWRITE_ITEM(session, user, written, nullptr, options);
}

std::uint16_t NEXT_ITEM_SERIAL(Session& session, int user) {
  constexpr std::uint32_t kSerialCounterOffset = 370;
  // Other writers are shut out from the read to the write, so two sessions cannot draw the same
  // serial.
  SharedFile settings = OPEN_DATA_FILE(session, kUserSettings, user, dosfs::kReadWrite | dosfs::kDenyWrite);
  le32 counter;
  if (!read_at(session, settings.handle(), kSerialCounterOffset, record_bytes(counter))) counter = 0;
  const std::uint32_t old = counter;
  std::uint32_t raised = old + 1;
  // The counter runs from 1 to 65534 and starts again at 1: after 65533 comes 65534, then 1. An
  // unreadable counter counts as 0 and gives serial 1.
  if (raised > 0xFFFF || old == 0xFFFE) raised = 1;
  counter = raised;
  // A serial whose counter was not saved would be handed out again, so a failed write ends the
  // program.
  if (!write_at(session, settings.handle(), kSerialCounterOffset, record_bytes(counter)))
    SHOW_FATAL_ERROR(session, std::string(text_by_number(325)) + session.opener.data_path, text_by_number(322));
  return static_cast<std::uint16_t>(raised);
}

namespace {

class BookHeaderWriter : public ItemHeaderWriter {
 public:
  void REWRITE_ITEM_HEADER(Session& session, const ItemRecord& record) override {
    // The rewrite needs a record it may change, and the caller's is constant, so counter changes
    // end with this copy.
    ItemRecord copy = record;
    // The namespace is needed because the method hides the free function of the same name.
    mrv::REWRITE_ITEM_HEADER(session, record.owner, copy);
  }
};

}  // namespace

ItemHeaderWriter& book_header_writer() {
  // Created at the first call and shared by all sessions, which works because the writer holds no
  // state.
  static BookHeaderWriter writer;
  return writer;
}

}  // namespace mrv
