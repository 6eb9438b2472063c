/*
 * Writes the changes of this server's appointments and working hours to the availability log. Each
 * change becomes one zeroed AvailUpdate of fixed size, filled in by APPEND_ITEM_UPDATE or
 * APPEND_AVAIL_UPDATE and added at the end of the log by append_to_log. Republishing walks a
 * user's coming days and sends them through the same two functions. The session decides what goes
 * out: the publishing switch, the current item kind, the edit's day mark kind and the flag that a
 * loss was already reported.
 */
#include "store/schedule/avail_update.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/files/data_file_type.h"
#include "store/dates/dates.h"
#include "store/books/day_queries.h"
#include "store/books/item_lookup.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/users/namestr_file.h"
#include "store/users/system_activity.h"
#include "store/books/text_heap.h"
#include "store/base/texts.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// Making a missing log also uses up a try: the first pass creates it and the second one opens it.
constexpr int kLogOpenTries = 50;

// The bit for new items is masked out, so an appointment just being entered counts as well as a
// stored one.
bool is_appointment_kind(int kind) { return (kind & ~kNewItemsBit) == kAppointments; }

// Removes the FYI guests and puts the owner in.
UserSet published_guests(const UserSet* guests, const UserSet* fyi, int owner) {
  // A missing set counts as empty and ends up holding just the owner. The FYI guests go first, so
  // an owner who is also among them is still put back.
  UserSet set = guests ? *guests : UserSet{};
  if (fyi)
    for (std::size_t i = 0; i < sizeof set.bits; ++i) set.bits[i] &= static_cast<std::uint8_t>(~fyi->bits[i]);
  // TOGGLE_BIT would take out an owner who is already in, hence the test before it.
  if (!TEST_BIT(set.bits, owner)) TOGGLE_BIT(set.bits, owner);
  return set;
}

bool holds_unused_guest(Session& session, const UserSet& set) {
  for (int user = 1; user <= kLastUserNumber; ++user)
    if (TEST_BIT(set.bits, user) && !IS_NUMBER_IN_USE(session, user)) return true;
  return false;
}

// A private description ("*" first, or the private flag) is not sent to other servers.
void put_description(Session& session, const ItemRecord& r, AvailUpdate& u) {
  if (r.flags2 & kItem2Private) return;
  std::uint8_t text[kAvailDescriptionLength] = {};
  // A longer text is cut to the field. One that fills it has no zero at the end, so readers must
  // go by the field's length.
  const std::size_t n = std::min<std::size_t>(sizeof text, r.description_length);
  READ_ITEM_TEXT(session, r.owner, r.description_offset, std::span<std::uint8_t>(text, n), kAppointments);
  if (text[0] == '*') return;
  std::memcpy(u.description, text, sizeof text);
}

void report_loss(Session& session, const std::string& path) {
  if (session.avail_loss_reported) return;
  session.avail_loss_reported = true;
  session.ui.show_message(std::string(text_by_number(325)) + path, text_by_number(322), MessageKind::kError);
}

// Appends the update to the log, opened within 50 tries (made when it is missing); with a limit, a log that
// has reached it takes nothing.
AvailResult append_to_log(Session& session, const AvailUpdate& update, bool limited) {
  const std::string path = BUILD_DATA_PATH(session, kAvailUpdateLog, 0);
  OpenOptions once;
  // The opener's own retries are off, so the loop alone counts the tries and sees the error of
  // each one.
  once.retry_allowed = false;
  once.may_be_missing = true;
  SharedFile log;
  for (int attempt = 0; attempt < kLogOpenTries && !log; ++attempt) {
    // Deny-all keeps other clients out between reading the size and writing there. Without it two
    // clients could write their updates to the same place.
    log = OPEN_DATA_FILE(session, kAvailUpdateLog, 0, dosfs::kReadWrite | dosfs::kDenyAll, once);
    if (!log && session.opener.last_open_error == dosfs::kFileNotFound) dosfs::create_whole(path, {});
    else if (!log) pause_between_attempts(session);
  }
  if (!log) {
    report_loss(session, path);
    return AvailResult::kLost;
  }
  auto size = dosfs::file_size(log.handle());
  if (!size.ok() || (limited && size.value >= kAvailLogLimit) ||
      !write_at(session, log.handle(), size.value, record_bytes(update))) {
    report_loss(session, path);
    return AvailResult::kLost;
  }
  return AvailResult::kAppended;
}

std::string current_user_name(Session& session) {
  UserRecord record{};
  READ_USER_NAME(session, session.client.current_user, &record, false);
  return std::string(field_text(record.name));
}

}  // namespace

AvailResult APPEND_ITEM_UPDATE(Session& session, const ItemRecord& record, const ItemUpdate& update) {
  if (!session.directory.settings.availability_publishing || !is_appointment_kind(session.client.item_kind) ||
      COMPARE_DATES(record.date, CompareMode::kBefore, session.clock.now().date))
    return AvailResult::kNotPublished;
  AvailUpdate u{};
  const bool system_wide = (record.flags & kItemSystemWide) != 0;
  // One given set is enough. For a new item without previous guests, the previous set is sent with
  // the owner alone.
  const bool with_guests = !system_wide && (update.new_guests || update.previous_guests);
  if (with_guests) {
    u.new_guests = published_guests(update.new_guests, update.new_fyi, record.owner);
    u.previous_guests = published_guests(update.previous_guests, update.previous_fyi, record.owner);
    if ((session.directory.settings.runtime_options & kOptionKnownGuestsOnly) &&
        (holds_unused_guest(session, u.new_guests) || holds_unused_guest(session, u.previous_guests))) {
      session.ui.show_message(text_by_number(412), {}, MessageKind::kError);
      return AvailResult::kRefused;
    }
  }
  u.user = static_cast<std::uint16_t>(session.client.current_user);
  u.kind = with_guests ? kAvailItemWithGuests : kAvailItem;
  u.operation = update.operation;
  u.item = record;
  // What other servers read is a record of the current layout, whoever built it.
  NORMALIZE_ITEM_RECORD(u.item, session.client.item_kind);
  // A day mark kind set in the edit goes before the record's own; zero leaves that as it is.
  if (session.edit.day_mark_kind != 0) u.item.mark_kind = static_cast<std::uint16_t>(session.edit.day_mark_kind);
  // Both answer flags are cleared before the given one is set, so an item cannot go out as
  // accepted and declined at once. Without answer bits the record's own flags stay.
  if (update.answer_bits)
    u.item.flags = static_cast<std::uint16_t>((u.item.flags & ~(kItemAccepted | kItemDeclined)) |
                                              (*update.answer_bits & (kItemAccepted | kItemDeclined)));
  put_field_text(u.originator, update.originator ? update.originator->c_str() : current_user_name(session).c_str());
  put_description(session, record, u);
  u.change = update.change;
  return append_to_log(session, u, true);
}

AvailResult APPEND_AVAIL_UPDATE(Session& session, int user) {
  if (!session.directory.settings.availability_publishing) return AvailResult::kNotPublished;
  WorkHours hours;
  READ_WORK_HOURS(session, user, hours);
  // A record that is not valid or not enabled is replaced by an enabled one without non-work time,
  // so every update of this kind holds hours that apply.
  if (hours.magic != kWorkHoursMagic || hours.applies != 1) {
    hours = WorkHours{};
    hours.magic = kWorkHoursMagic;
    hours.applies = 1;
  }
  AvailUpdate u{};
  u.user = static_cast<std::uint16_t>(user);
  u.kind = kAvailWorkHours;
  // The hours are laid over the update from the item field on. Readers have to look at the kind
  // before they use either form.
  std::memcpy(reinterpret_cast<std::uint8_t*>(&u) + offsetof(AvailUpdate, item), &hours, sizeof hours);
  return append_to_log(session, u, false);
}

void REPUBLISH_AVAILABILITY(Session& session, int user) {
  if (IS_INACTIVE_USER(session, user)) return;
  APPEND_AVAIL_UPDATE(session, user);
  // APPEND_ITEM_UPDATE refuses other kinds, so the session is switched to appointments for the
  // walk and put back afterwards.
  const int kind = session.client.item_kind;
  session.client.item_kind = kAppointments;
  const DosDate end = GET_RANGE_END(session.range);
  DosDate from = session.clock.now().date;
  while (auto day = FIND_NEXT_BOOKED_DAY(session, user, from, end)) {
    DayList list;
    DayRead read;
    read.maximum = kMaxDayItems;
    LOAD_ITEMS_IN_RANGE(session, list, kAppointments, user, *day, *day, read);
    for (int i = 0; i < list.size(); ++i) {
      const ItemRecord& r = list[i];
      if ((r.flags & kItemDayMark) && (r.mark_kind & kMarkSpecialDay)) continue;
      ItemUpdate update;
      // The update only points to the set, so the set has to live until the append below.
      std::optional<UserSet> guests;
      if (r.flags & kItemHasGuests) guests = READ_ITEM_GUESTS(session, r);
      update.new_guests = guests ? &*guests : nullptr;
      APPEND_ITEM_UPDATE(session, r, update);
    }
    // The search takes in its first day, so without the step to the next day the same one would be
    // found again without end.
    from = *day;
    ADD_DAYS(from, 1);
  }
  session.client.item_kind = kind;
}

void REPUBLISH_ALL_AVAILABILITY(Session& session) {
  for (int user = 1; user <= kLastUserNumber; ++user)
    if (IS_NUMBER_IN_USE(session, user)) REPUBLISH_AVAILABILITY(session, user);
}

}  // namespace mrv
