/*
 * Turns the bytes of a message file into a header and a list of bodies, and stops at the first
 * fault. read_item_message checks the header, then calls READ_MESSAGE_ITEM again and again, each
 * call starting where the last body ended. Within a body the lengths are settled first, so that
 * its end is known, then the contents are checked, the record cleaned and its start moved to the
 * receiver's time zone. That order matters: the shift relies on an hour and duration already
 * checked, and it can push the date out of range, so the date is tested once more.
 */
#include "store/exchange/message_reader.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "store/dates/dates.h"
#include "store/dates/day_number.h"

namespace mrv {
namespace {

constexpr std::uint16_t kKnownItemFlags = 0x7FFF;
constexpr std::uint16_t kKnownMarkKinds = 0x007F;
// Durations and start times are compared in quarter-hours: 24 * 4 = 96.
constexpr int kQuartersPerDay = 96;
constexpr int kLastQuarterEnd = 95;  // 23:45

template <typename Record>
bool take(std::span<const std::uint8_t> bytes, std::size_t &at, Record &out) {
  // The first test keeps the subtraction from wrapping below zero. On failure neither the record
  // nor the position changes.
  if (bytes.size() < at || bytes.size() - at < sizeof(Record)) return false;
  std::memcpy(&out, bytes.data() + at, sizeof(Record));
  at += sizeof(Record);
  return true;
}

// An empty field passes, since its first byte is the zero; a field filled to its last byte does
// not.
bool terminated(std::span<const std::uint8_t> field) {
  return std::find(field.begin(), field.end(), std::uint8_t{0}) != field.end();
}

bool zero_date(const DosDate &d) { return d.day == 0 && d.month == 0 && d.year.get() == 0; }

// The month is tested before GET_DAYS_IN_MONTH is called, so that function sees only months 1 to
// 12.
bool calendar_date(const DosDate &d) {
  return d.year.get() >= 1980 && d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= GET_DAYS_IN_MONTH(d);
}

bool is_appointment(const ItemRecord &r) { return (r.flags & (kJourneyTask | kJourneyENote)) == 0; }

// Returns the first fault found, or nothing. The record's own date is tested before it serves as
// the measure for the second date.
std::optional<std::string> check_record(const ItemRecord &r, const ReceivingEnd &end) {
  if (r.owner.get() == 0 || r.owner.get() > 1200) return "owner " + std::to_string(r.owner.get());
  if ((r.flags & kJourneyTask) && (r.flags & kJourneyENote)) return "both task and e-note";
  if (!IS_VALID_DATE(end.range, r.date)) return "date outside the installed range";
  // On a marked item the second date is the last day of the mark, so it must be in range and not
  // before the first; equal dates pass.
  if (r.mark_kind.get() != 0) {
    if (!IS_VALID_DATE(end.range, r.second_date)) return "last date outside the installed range";
    if (COMPARE_DATES(r.second_date, CompareMode::kBefore, r.date)) return "last date before the date";
  } else if (!zero_date(r.second_date) && !calendar_date(r.second_date)) {
    return "second date invalid";
  } else if (is_appointment(r) && !(r.flags2 & (kItem2RepeatCopy | kItem2Series)) && !(r.flags & kItemNotice) &&
             !zero_date(r.second_date) &&
             COMPARE_DATES(r.second_date, CompareMode::kBefore, r.date)) {
    // An e-note's is the day it was saved, and a series copy keeps the first item's: both may come before.
    return "second date before the date";
  }
  if (!zero_date(r.first_date) && !calendar_date(r.first_date)) return "first date invalid";
  if (r.start_hour >= 24) return "hour " + std::to_string(r.start_hour);
  // Tasks and e-notes skip these tests, so their minute is not checked and a duration of 0 passes.
  // For an unmarked appointment at 23:30 the start is quarter 94: a duration of 2 reaches 96 and
  // passes, 3 is refused.
  if (is_appointment(r)) {
    if (r.start_minute >= 60) return "minute " + std::to_string(r.start_minute);
    if (r.duration.get() < 1) return "duration 0";
    // Cut back to the day it would lose its end without a word; a sender's time-zone shift is cut later.
    if (r.mark_kind.get() == 0 && r.start_hour * 4 + r.start_minute / 15 + r.duration.get() > kQuartersPerDay)
      return "ends past midnight";
  }
  // Needed for the records that skipped the midnight test: tasks, e-notes and marked items.
  if (r.duration.get() > kQuartersPerDay) return "duration " + std::to_string(r.duration.get());
  return std::nullopt;
}

std::optional<std::string> check_originator(const OriginatorBlock &b) {
  if (b.length.get() != kOriginatorBlockLength) return "originator block length " + std::to_string(b.length.get());
  if (!terminated(b.owner_name) || !terminated(b.sender_name) || !terminated(b.gateway_name) ||
      !terminated(b.owner_address) || !terminated(b.sender_address))
    return "unterminated name in the originator block";
  return std::nullopt;
}

// The received record as it may enter a book: flag words masked, offsets into
// the sender's heap zeroed.
void clean_record(ItemRecord &r) {
  r.flags = static_cast<std::uint16_t>(r.flags & kKnownItemFlags);
  r.mark_kind = static_cast<std::uint16_t>(r.mark_kind & kKnownMarkKinds);
  r.link = 0;
  r.answers_or_note_offset = 0;
  r.originator_offset = 0;
  r.originator_length = 0;
  r.remote_list_offset = 0;
  r.remote_list_length = 0;
}

// The start moved by the difference of time zones, across midnight; an end past
// midnight cut back to 23:45.
void shift_time_zone(ItemRecord &r, int hours) {
  // The minute stays as it is, since zones differ here by whole hours. 22:00 moved by 3 gives 25,
  // which becomes 1:00 on the next day.
  int hour = r.start_hour + hours;
  if (hour < 0) {
    hour += 24;
    SUBTRACT_DAYS(r.date, 1);
  } else if (hour >= 24) {
    hour -= 24;
    ADD_DAYS(r.date, 1);
  }
  r.start_hour = static_cast<std::uint8_t>(hour);
  // From 23:00 the start is quarter 92; with a duration of 8 the end would be 100, so the duration
  // becomes 95 - 92 = 3. A start at 23:45 would leave 0, hence the lower limit of 1.
  const int start = hour * 4 + r.start_minute / 15;
  // An end of exactly 24:00 is a valid end and stays.
  if (start + r.duration.get() > kQuartersPerDay)
    r.duration = static_cast<std::uint16_t>(std::max(1, kLastQuarterEnd - start));
}

}  // namespace

// The search stops at the field's end, so a field without a zero byte gives its whole length.
std::string text_of_field(std::span<const std::uint8_t> field) {
  const auto stop = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), stop);
}

std::optional<std::string> check_message_header(const TransferHeader &h) {
  const std::uint16_t kind = h.kind.get();
  // Sync kinds are compared as whole values, while the other kinds are bits that may be combined.
  // A sync kind therefore may not carry further bits unless the result passes the bit test below.
  const bool sync = kind == kSyncNew || kind == kSyncChanged || kind == kSyncCancelled || kind == kSyncAccepted ||
                    kind == kSyncDeclined;
  constexpr std::uint16_t kKindBits =
      kKindOtherServer | kKindThisInstallation | kKindOwnInTray | kKindAvailability | kKindResendOwn;
  if (!sync && (kind == 0 || (kind & ~kKindBits) != 0)) return "unknown message kind " + std::to_string(kind);
  if (h.reserved.get() != 0) return "reserved word not 0";
  // Class 0 is accepted too; the record's own flags then decide whether the item is an
  // appointment.
  const std::uint16_t c = h.item_class.get();
  if (c != 0 && c != kClassAppointment && c != kClassTask && c != kClassENote)
    return "unknown item class " + std::to_string(c);
  if (!terminated(h.user_name)) return "unterminated user name";
  const int tz = h.time_zone_hours.get();
  if (tz < -12 || tz > 14) return "time zone " + std::to_string(tz);
  return std::nullopt;
}

// A fault found before the guest list ends leaves `end` at 0 and `intact` false. A fault found
// later leaves both set, so a caller can step past the refused body.
BodyRead READ_MESSAGE_ITEM(std::span<const std::uint8_t> bytes, std::size_t position, const TransferHeader &header,
                           const ReceivingEnd &end) {
  BodyRead out;
  std::size_t at = position;
  MessageBody &body = out.body;
  if (!take(bytes, at, body.record)) return out.fault = "short record", out;
  if (!take(bytes, at, body.originator)) return out.fault = "short originator block", out;
  if (body.originator.length.get() != kOriginatorBlockLength)
    return out.fault = "originator block length " + std::to_string(body.originator.length.get()), out;

  const std::uint16_t notice = header.notice_code.get();
  // The text length stands in one of two record fields: a guest's notice uses the note length,
  // unless it also announces a change of owner.
  const bool guest_note = (notice & kNoticeFromGuest) && !(notice & kNoticeOwnerChange);
  std::size_t length = guest_note ? body.record.accepted_or_note_length.get() : body.record.description_length.get();
  if (bytes.size() - at < length) return out.fault = "short text", out;
  // A longer text is cut, not refused. With a length of 700, 684 bytes are kept but the position
  // moves by 700, or the guest list would be read from the middle of the text.
  const std::size_t taken = std::min(length, kDescriptionBuffer);
  body.text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + taken));
  at += length;
  // The length field follows the cut, so that the record and the kept text agree.
  if (guest_note)
    body.record.accepted_or_note_length = static_cast<std::uint16_t>(taken);
  else
    body.record.description_length = static_cast<std::uint16_t>(taken);

  for (int heads = 0;; ++heads) {
    if (heads == kMaxGuestHeads) {
      out.guests_truncated = true;
      return out.fault = "more than 21 guest-list blocks", out;
    }
    ReceivedGuestBlock block;
    if (!take(bytes, at, block.head)) return out.fault = "short guest-list head", out;
    if (block.head.length.get() != kGuestListHeadLength || block.head.entry_size.get() != kRemoteGuestLength)
      return out.fault = "guest-list head or entry size", out;
    const std::size_t count = block.head.entries.get();
    // Checked before the loop, which is why the result of take can be ignored there. With 200
    // bytes left only two entries of 80 fit, so a count of 3 is refused before anything is stored.
    if ((bytes.size() - at) / kRemoteGuestLength < count) return out.fault = "short guest list", out;
    for (std::size_t i = 0; i < count; ++i) {
      RemoteGuest g;
      take(bytes, at, g);
      if (g.length.get() != kRemoteGuestLength) return out.fault = "guest entry length", out;
      if (!terminated(g.name) || !terminated(g.address)) return out.fault = "unterminated guest name", out;
      g.dir_id = 0;
      g.answer_offset = 0;
      g.answer_length = 0;
      block.entries.push_back(g);
    }
    body.guests.push_back(std::move(block));
    // An empty block ends the list even when its head says that more follow.
    if (count == 0 || !(body.guests.back().head.more & 0x0001)) break;
  }
  out.end = at;
  out.intact = true;

  if (auto f = check_record(body.record, end)) return out.fault = f, out;
  if (auto f = check_originator(body.originator)) return out.fault = f, out;
  clean_record(body.record);
  // Header and record must both allow it: a class of task or e-note in the header stops the shift
  // whatever the record's flags say.
  const bool appointment =
      is_appointment(body.record) && header.item_class.get() != kClassTask && header.item_class.get() != kClassENote;
  if (header.kind.get() != kKindThisInstallation && appointment)
    shift_time_zone(body.record, end.time_zone_hours - header.time_zone_hours.get());
  if (!IS_VALID_DATE(end.range, body.record.date)) return out.fault = "shifted date outside the installed range", out;
  return out;
}

// On a fault the bodies read so far stay in the result, so a caller must look at `fault` before
// using them.
MessageRead read_item_message(std::span<const std::uint8_t> bytes, const ReceivingEnd &end) {
  MessageRead out;
  std::size_t at = 0;
  if (!take(bytes, at, out.message.header)) return out.fault = "short header", out;
  if (auto f = check_message_header(out.message.header)) return out.fault = f, out;
  // An availability message is returned with its header alone, and the bytes after it are not read
  // here.
  if (out.message.header.kind & kKindAvailability) return out;
  // Counted by the date after the time-zone shift, over the whole message, and not only over
  // neighbouring bodies.
  std::map<std::int32_t, int> per_day;
  while (at < bytes.size()) {
    BodyRead r = READ_MESSAGE_ITEM(bytes, at, out.message.header, end);
    // Copied before the fault is tested, or the reason for the refusal would be lost on the early
    // return.
    out.guests_truncated = r.guests_truncated;
    if (r.fault) return out.fault = "body " + std::to_string(out.message.bodies.size() + 1) + ": " + *r.fault, out;
    if (++per_day[GET_DAY_NUMBER(r.body.record.date)] > kMaxDayItems)
      return out.fault = "more bodies for one day than a day holds", out;
    out.message.bodies.push_back(std::move(r.body));
    // An accepted body holds at least a record, an originator block and one list head, so the
    // position grows and the loop ends.
    at = r.end;
  }
  return out;
}

}  // namespace mrv
