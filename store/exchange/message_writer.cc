/*
 * Builds the bytes of a message: BUILD_MESSAGE_HEADER makes the header, and WRITE_ITEM_BODY makes
 * one body of record, originator block, text and guest list. WRITE_RANGE_BODIES joins such bodies
 * for a span of days, and its caller adds the header. The session decides much of the result: its
 * item kind sets the journey flags and the class, its current user is named as the sender, and its
 * settings give the gateway name and time zone. Inside a body the text is fixed before the record
 * is written, because the record carries the text's length.
 */
#include "store/exchange/message_writer.h"

#include "store/exchange/guest_answers.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/directory/dirstr.h"
#include "store/exchange/notice_subject.h"
#include "store/exchange/day_records.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr int kLastPerson = 1200;
// Highest user number for which WRITE_RANGE_BODIES clears a bit in a guest set. It is above
// kLastPerson, where the search for guests ends.
constexpr int kLastLocalNumber = 1346;

// Drops bit 7, so that a kind such as 0x81 compares equal to 1.
int base_kind(const Session &session) { return session.client.item_kind & 0x7F; }

// Copies the record's memory as it stands, so the layout of the struct is the layout in the
// message.
template <typename Record>
void append(std::vector<std::uint8_t> &out, const Record &r) {
  const auto *p = reinterpret_cast<const std::uint8_t *>(&r);
  out.insert(out.end(), p, p + sizeof r);
}

// At most one byte less than the field is copied, so a zero always ends the text; an 82-byte field
// takes 81 characters. The field must not be empty, or the subtraction would wrap.
void copy_text(std::span<std::uint8_t> field, std::string_view text) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  std::copy_n(text.begin(), std::min(text.size(), field.size() - 1), field.begin());
}

// Like copy_text, but the source is itself a fixed field: copying ends at its first zero byte, or
// at its end if it has none.
void copy_field(std::span<std::uint8_t> field, std::span<const std::uint8_t> from) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  const auto stop = std::find(from.begin(), from.end(), std::uint8_t{0});
  std::copy_n(from.begin(), std::min<std::size_t>(stop - from.begin(), field.size() - 1), field.begin());
}

// For a number of 0 or less nothing is read, and the zeroed record gives an empty name.
UserRecord user_record(Session &session, int n) {
  UserRecord r{};
  if (n > 0) READ_USER_NAME(session, n, &r, false);
  return r;
}

// A length of 0 and a failed read both give an empty text, and the caller cannot tell them apart.
std::vector<std::uint8_t> heap_text(Session &session, int user, std::uint32_t offset, std::size_t length) {
  std::vector<std::uint8_t> text(length);
  if (length == 0 || !READ_ITEM_TEXT(session, user, offset, text, base_kind(session))) return {};
  return text;
}

// The text an answer carries: the guest's note, or for a copy not accepted the
// subject and the answer line.
std::vector<std::uint8_t> answer_text(Session &session, int user, ItemRecord &record, std::uint16_t notice_code) {
  // The note is read from the answering user's texts, while a description is read from the
  // owner's.
  auto note = heap_text(session, user, record.answers_or_note_offset.get(), record.accepted_or_note_length.get());
  // An accepted copy is returned even with an empty note, so it gets no answer line.
  if (!note.empty() || (record.flags & kItemAccepted)) return note;
  const UserRecord sender = user_record(session, session.client.current_user);
  const std::string subject = BUILD_NOTICE_SUBJECT(session, record, notice_code, field_text(sender.name));
  std::vector<std::uint8_t> text(subject.begin(), subject.end());
  const std::string_view line =
      (record.flags & kItemDeclined) ? " RSVP: Read and Declined. " : " RSVP: Has been read. ";
  text.insert(text.end(), line.begin(), line.end());
  text.insert(text.end(), 9, std::uint8_t{0});
  record.accepted_or_note_length = static_cast<std::uint16_t>(text.size());
  return text;
}

// A stored block is kept, so an item that came from elsewhere still names its first owner. The
// sender's fields are filled in afterwards in both cases.
OriginatorBlock originator_of(Session &session, int user, const ItemRecord &item, const BodyOptions &options) {
  OriginatorBlock b{};
  std::vector<std::uint8_t> stored(sizeof b);
  // The block is used only if its first word, low byte first, is the expected length: 344 is
  // 0x0158, so the bytes are 0x58 and 0x01. Otherwise a new block is made from the item.
  if (item.originator_offset != 0 && READ_ITEM_TEXT_SCRAMBLED(session, user, item.originator_offset, stored) &&
      stored[0] == (kOriginatorBlockLength & 0xFF) && stored[1] == (kOriginatorBlockLength >> 8)) {
    std::memcpy(&b, stored.data(), sizeof b);
  } else {
    b.length = kOriginatorBlockLength;
    b.owner = item.owner;
    const UserRecord owner = user_record(session, item.owner);
    copy_field(b.owner_name, owner.name);
    b.description_offset = item.description_offset;
    b.description_length = item.description_length;
    // With no replaced item the previous values equal the present ones; a replaced item overwrites
    // them below.
    b.previous_description_offset = item.description_offset;
    b.previous_description_length = item.description_length;
    copy_text(b.gateway_name, session.directory.settings.gateway_name);
    b.notice_code = options.notice_code;
    b.address_length = 82;
    copy_text(b.owner_address, session.directory.settings.gateway_name);
    b.day_sequence = item.day_sequence;
    b.previous_day_sequence = item.day_sequence;
  }
  // The sender is whoever works in this session and may differ from the owner, so these fields are
  // renewed even in a stored block.
  const UserRecord sender = user_record(session, session.client.current_user);
  b.sender_number = options.number;
  b.body_notice_code = options.notice_code;
  copy_field(b.sender_name, sender.name);
  copy_text(b.sender_address, session.directory.settings.gateway_name);
  b.addressee_dir_id = options.dir_id;
  if (options.replaced) {
    b.previous_description_offset = options.replaced->description_offset;
    b.previous_description_length = options.replaced->description_length;
    b.previous_day_sequence = options.replaced->day_sequence;
  }
  return b;
}

// A local user's entry, with the first address of his directory entry, by which a peer knows him.
RemoteGuest local_entry(Session &session, int n, std::uint16_t state) {
  RemoteGuest g{};
  const UserRecord r = user_record(session, n);
  copy_field(g.name, r.name);
  g.length = kRemoteGuestLength;
  g.dir_id = r.dir_id;
  g.state = state;
  DirEntry entry{};
  // Without a directory id or a readable entry the address stays empty, and the guest is still
  // listed by name.
  if (r.dir_id != 0 && READ_DIR_ENTRY(session, 0, r.dir_id, entry) != 0) copy_field(g.address, entry.address);
  return g;
}

// The item's stored remote-guest blocks, head and entries each, following the
// chain.
std::vector<std::vector<std::uint8_t>> stored_guest_blocks(Session &session, const ItemRecord &item) {
  std::vector<std::vector<std::uint8_t>> blocks;
  std::uint32_t offset = item.remote_list_offset;
  std::uint16_t length = item.remote_list_length;
  // The length must cover a head before one is copied out of the block. The limit of 100 ends a
  // chain that leads back to itself.
  while (offset != 0 && length >= kGuestListHeadLength && blocks.size() < 100) {
    std::vector<std::uint8_t> block(length);
    if (!READ_ITEM_TEXT_SCRAMBLED(session, item.owner, offset, block)) break;
    GuestListHead head;
    std::memcpy(&head, block.data(), sizeof head);
    // A head with other sizes ends the walk, and the blocks gathered before it are still used.
    if (head.length.get() != kGuestListHeadLength || head.entry_size.get() != kRemoteGuestLength) break;
    const std::size_t entries = std::min<std::size_t>(head.entries.get(), kGuestsPerBlock);
    // Cuts off what lies behind the last entry: three entries leave 222 + 3 * 80 = 462 bytes. The
    // minimum keeps a block from growing when its head counts more entries than were stored.
    block.resize(std::min(block.size(), kGuestListHeadLength + entries * kRemoteGuestLength));
    offset = head.next_offset;
    length = head.next_length;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace

// Without an item the dates and the class stay 0. With one, both dates are the item's first date,
// and the class comes from the session's kind, so the session must be set to the item's book.
TransferHeader BUILD_MESSAGE_HEADER(Session &session, const ItemRecord *item, std::uint16_t kind,
                                    std::uint16_t notice_code, std::string_view user_name) {
  TransferHeader h{};
  h.kind = kind;
  if (item) {
    h.date = item->date;
    h.last_date = item->date;
    const int k = base_kind(session);
    h.item_class = k == kTasks ? kClassTask : k == kENotes ? kClassENote : kClassAppointment;
  }
  std::memcpy(h.installation, session.directory.settings.installation, sizeof h.installation);
  h.four = 4;
  h.notice_code = notice_code;
  copy_text(h.user_name, user_name);
  h.time_zone_hours = static_cast<std::int16_t>(session.directory.settings.time_zone_hours);
  return h;
}

std::vector<std::uint8_t> WRITE_ITEM_BODY(Session &session, int user, const ItemRecord &item,
                                          const BodyOptions &options) {
  std::vector<std::uint8_t> out;
  // Flags and lengths change only in this copy. The originator block is made from the unchanged
  // item and so keeps the stored description length.
  ItemRecord r = item;
  // The three bits are cleared before being set again, so stale values in the stored flags do not
  // reach the message.
  r.flags = static_cast<std::uint16_t>(r.flags & ~(kJourneyTask | kJourneyENote | kWrittenByOwner));
  if (base_kind(session) == kTasks) r.flags |= kJourneyTask;
  if (base_kind(session) == kENotes) r.flags |= kJourneyENote;
  if (item.owner == user) r.flags |= kWrittenByOwner;

  std::vector<std::uint8_t> text;
  // A text given by the caller wins over the other two, even for an answer; the stored note is
  // then not read.
  if (options.text) {
    text.assign(options.text->begin(), options.text->end());
  } else if (options.notice_code & kNoticeRsvp) {
    text = answer_text(session, user, r, options.notice_code);
  } else {
    text = heap_text(session, item.owner, item.description_offset.get(), item.description_length.get());
  }
  // Cut before the length is entered in the record, since a reader steps over the text by that
  // length to find the guest list.
  if (text.size() > kDescriptionBuffer) text.resize(kDescriptionBuffer);
  if (options.notice_code & kNoticeRsvp)
    r.accepted_or_note_length = static_cast<std::uint16_t>(text.size());
  else
    r.description_length = static_cast<std::uint16_t>(text.size());

  append(out, r);
  append(out, originator_of(session, user, item, options));
  out.insert(out.end(), text.begin(), text.end());

  // The owner comes first and counts as one person even when no guests are given, so this first
  // block is never empty.
  std::vector<RemoteGuest> entries{local_entry(session, item.owner, GUEST_STATUS_BITS(item) | kGuestOwnerEntry)};
  int people = 1, resources = 0;
  if (options.guests) {
    // The first pass takes people and the second resources, which puts all local resources behind
    // the people without sorting.
    for (int pass = 0; pass < 2; ++pass) {
      for (int n = 1; n <= kLastPerson; ++n) {
        // The owner already has his entry, and a number no longer in use is left out although its
        // bit is still set.
        if (n == item.owner || !TEST_BIT(options.guests->bits, n) || !IS_NUMBER_IN_USE(session, n)) continue;
        const bool resource = IS_RESOURCE(session, n);
        if (resource != (pass == 1)) continue;
        entries.push_back(local_entry(session, n, resource ? kGuestResource : GUEST_COPY_STATUS(session, item, n)));
        ++(resource ? resources : people);
      }
    }
  }
  const auto stored = stored_guest_blocks(session, item);
  GuestListHead head{};
  head.length = kGuestListHeadLength;
  head.entry_size = kRemoteGuestLength;
  // Announces the stored blocks that follow; without any, this block is the last.
  if (options.whole_blocks && !stored.empty()) head.more = 1;
  if (!options.whole_blocks) {
    for (const auto &block : stored) {
      for (std::size_t at = kGuestListHeadLength; at + kRemoteGuestLength <= block.size(); at += kRemoteGuestLength) {
        RemoteGuest g;
        std::memcpy(&g, block.data() + at, sizeof g);
        // The mark is removed only from the entry sent, not from the stored list.
        g.state = static_cast<std::uint16_t>(g.state & ~kGuestAnswerNotTaken);
        ++((g.state & kGuestResource) ? resources : people);
        entries.push_back(g);
      }
    }
  }
  // These counts cover this block alone. In whole blocks the stored ones keep their own counts of
  // people and resources.
  head.entries = static_cast<std::uint16_t>(entries.size());
  head.people = static_cast<std::uint16_t>(people);
  head.resources = static_cast<std::uint16_t>(resources);
  append(out, head);
  for (const RemoteGuest &g : entries) append(out, g);
  if (options.whole_blocks) {
    for (std::size_t i = 0; i < stored.size(); ++i) {
      std::vector<std::uint8_t> block = stored[i];
      GuestListHead h;
      std::memcpy(&h, block.data(), sizeof h);
      // Counted from the bytes really present, as stored_guest_blocks may have shortened the
      // block: 462 bytes give (462 - 222) / 80 = 3.
      h.entries = static_cast<std::uint16_t>((block.size() - kGuestListHeadLength) / kRemoteGuestLength);
      h.more = i + 1 < stored.size() ? 1 : 0;
      // In the message the blocks simply follow one another, so the links into the local heap are
      // cleared.
      h.next_offset = 0;
      h.next_length = 0;
      std::memcpy(block.data(), &h, sizeof h);
      out.insert(out.end(), block.begin(), block.end());
    }
  }
  return out;
}

// Both ends are included. `day` and `d` name the same day and must advance together; writing ends
// early if `d` leaves the installed range.
std::vector<std::uint8_t> WRITE_RANGE_BODIES(Session &session, int user, const DosDate &first, const DosDate &last) {
  std::vector<std::uint8_t> out;
  UserSet guests{};
  DosDate d = first;
  for (int day = GET_DAY_NUMBER(first); day <= GET_DAY_NUMBER(last) && IS_VALID_DATE(session.range, d); ++day) {
    for (const ItemSlot &slot : day_records(session, user, session.client.item_kind, d)) {
      if (slot.record.flags & kItemNotice) continue;
      // Copied because a bit is cleared in it. The set is declared outside the loops and outlives
      // the pointer that the options hold to it.
      guests = slot.guests;
      // The range test keeps the bit number within the local numbers; a user outside them has no
      // bit to clear.
      if (user >= 1 && user <= kLastLocalNumber) CLEAR_BIT_IF_SET(guests, user);
      BodyOptions options;
      // Without the flag the set is not used, and the list holds only the owner and any stored
      // remote guests.
      options.guests = (slot.record.flags & kItemHasGuests) ? &guests : nullptr;
      const auto body = WRITE_ITEM_BODY(session, user, slot.record, options);
      out.insert(out.end(), body.begin(), body.end());
    }
    ADD_DAYS(d, 1);
  }
  return out;
}

}  // namespace mrv
