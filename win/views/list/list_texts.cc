/*
 * Builds the strings and the status code that the list shows for an item, without drawing
 * anything. list_row_texts fills columns 0 to 3 and takes the code for column 4, while
 * list_status_line and list_time_line describe a single item. All three follow the session's
 * item_kind: some tests compare it whole, which excludes new-items mode, and others strip the high
 * bits through plain so that both modes share a branch. Where the source lacks a callback, a text
 * falls back to a built-in form or stays empty.
 */
#include "win/views/list/list_texts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/answers/status_codes.h"
#include "store/base/intl_settings.h"
#include "store/base/key_letters.h"
#include "store/base/texts.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/users/user_records.h"

namespace mrv::views {
namespace {

constexpr std::size_t kRemoteCopyLimit = 5120;
constexpr std::size_t kRemoteNameAt = 12, kNameLength = 18;
// The buffer is 10 bytes longer than the text asked for and starts zeroed, so strnlen finds an end
// even after a full 90 bytes.
constexpr std::size_t kDescriptionShown = 90, kDescriptionBuffer = 100;

std::string text_of(const ListTextSource& src, int n) {
  return src.text ? src.text(n) : std::string(text_by_number(n));
}

int plain(int kind) { return kind & 0x7F; }

bool look_ahead_off(const Session& s) { return s.intl.intl_flags & kIntlLookAheadOff; }

std::string time_of(const ListTextSource& src, HourMinute t) {
  if (src.time_text) return src.time_text(t);
  char b[8];
  // The hour is in the high byte and the minute in the low one: 0x0E05 prints as 14:05.
  std::snprintf(b, sizeof b, "%d:%02d", t >> 8, t & 0xFF);
  return b;
}

std::string date_of(const ListTextSource& src, const DosDate& d) { return src.date_text ? src.date_text(d) : ""; }

std::string trimmed_name(const std::uint8_t* bytes, std::size_t size) {
  std::string name(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::string originator(const ListTextSource& src, const ItemRecord& item) {
  Session& s = *src.session;
  // The order of the tests decides: a system-wide item hides any other origin, a remote copy comes
  // before the local user record, and a notice names the former owner rather than the current one.
  if (item.flags & kItemSystemWide) return text_of(src, 399);
  if (item.originator_offset.get() != 0) {
    const std::size_t length = item.originator_length.get();
    if (length >= kRemoteCopyLimit || length == 0) return {};
    std::vector<std::uint8_t> copy(length);
    if (!READ_ITEM_TEXT_SCRAMBLED(s, item.owner.get(), item.originator_offset.get(), copy)) return {};
    return remote_originator_name(copy.data(), copy.size());
  }
  const int who = (item.flags & kItemNotice) ? item.former_owner.get() : item.owner.get();
  UserRecord record{};
  READ_USER_NAME(s, who, &record, false);
  return trimmed_name(record.name, std::min<std::size_t>(sizeof record.name, kNameLength));
}

std::string description(const ListTextSource& src, const ItemRecord& item) {
  std::array<std::uint8_t, kDescriptionBuffer> buffer{};
  const int length = static_cast<int>(std::min<std::size_t>(item.description_length.get(), kDescriptionShown));
  if (src.item_texts) GET_ITEM_SHOWN_TEXT(*src.item_texts, item, text_viewer(*src.session), buffer, length);
  std::string text(reinterpret_cast<const char*>(buffer.data()), strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
  // The first character of an entry-form item is replaced by the key letter of its response code;
  // a zero letter leaves the character as it is.
  if ((item.flags2 & kItem2EntryForm) && !text.empty()) {
    const char letter = GET_KEY_LETTER(*src.session, GET_RESPONSE_CODE(*src.session, item, text));
    if (letter) text[0] = letter;
  }
  return text;
}

}  // namespace

int text_viewer(const Session& session) {
  return session.client.guest_access ? session.client.logon_user : session.client.current_user;
}

int list_status_text(int code) {
  switch (code) {
    case 0: return 380;
    case 1: return 381;
    case 2: return 383;
    case 3: return 395;
    case 4: return 388;
    case 5: return 385;
    case 7: return 386;
    case 9: return 384;
    case 11:
    case 12: return 382;
    case 13: return 386;
    case 14: return 390;
    case 15: return 389;
    case 16: return 387;
    case 17: return 391;
    case 18: return 392;
    case 19: return 393;
    // Codes 6, 8, 10 and the initial -1 land here, and 0 makes DRAW_STATUS_CELL skip the text
    // lookup.
    default: return 0;
  }
}

std::array<int, 2> list_header_texts(int kind, bool look_ahead_off) {
  switch (plain(kind)) {
    case kTasks: return {171, 397};
    case kENotes: return {171, 398};
    // The whole kind is compared, as in list_row_texts, so this pair appears exactly when columns
    // 0 and 1 hold start and end times.
    default: return (kind == kAppointments && look_ahead_off) ? std::array<int, 2>{396, 270} : std::array<int, 2>{171, 396};
  }
}

std::string remote_originator_name(const std::uint8_t* copy, std::size_t length) {
  // A copy of 20 bytes leaves 8 for the name; 12 or fewer leave none, and returning here keeps the
  // subtraction below from wrapping.
  if (length <= kRemoteNameAt) return {};
  return trimmed_name(copy + kRemoteNameAt, std::min(length - kRemoteNameAt, kNameLength));
}

ListRowTexts list_row_texts(const ListTextSource& src, ItemRecord& item) {
  Session& s = *src.session;
  const int kind = s.client.item_kind;
  ListRowTexts out;
  const bool times = kind == kAppointments && look_ahead_off(s);
  // The trailing blank keeps right-aligned text off the cell's edge.
  out.cells[0] = (times ? time_of(src, make_hour_minute(item.start_hour, item.start_minute)) : date_of(src, item.date)) + " ";
  switch (plain(kind)) {
    case kTasks:
      if (item.flags & kItemDone) {
        out.cells[1] = date_of(src, item.second_date) + " ";
      } else {
        std::string due;
        const int late = src.days_due ? src.days_due(item, &due) : 0;
        out.cells[1] = due + " ";
        out.due_red = kind == kTasks && late;
      }
      break;
    case kENotes: out.cells[1] = date_of(src, item.second_date) + " "; break;
    default:
      out.cells[1] = times ? time_of(src, GET_END_TIME(item)) : time_of(src, make_hour_minute(item.start_hour, item.start_minute));
  }
  out.cells[2] = description(src, item);
  out.cells[3] = " " + originator(src, item);
  out.status = GET_LIST_STATUS(s, item);
  return out;
}

std::string list_status_line(const ListTextSource& src, ItemRecord* item) {
  std::string line = text_of(src, 136);
  if (!item) return line;
  Session& s = *src.session;
  const int kind = plain(s.client.item_kind);
  // The first state that matches ends the line, in this order: notice, originator only, FYI, done.
  // Only items past these tests can collect overlap and guest texts.
  if (item->flags & kItemNotice) return line + text_of(src, 138) + text_of(src, 123);
  if (item->flags2 & kItem2OriginatorOnly) return line + text_of(src, 137);
  if ((item->flags & kItemCurrentLayout) && (item->flags2 & kItem2Fyi)) return line + text_of(src, 124);
  if (item->flags & kItemDone) return line + text_of(src, 125);
  bool added = false;
  if (kind == kAppointments && (item->flags & kItemOverlaps)) {
    line += text_of(src, 126);
    added = true;
  }
  // Overlap and guest texts add up: an overlapping appointment with code 1 and a resource guest
  // gives 136, 126, 127 and 128. A code outside these branches adds nothing, so without an overlap
  // the fallback below applies.
  if ((item->flags & kItemHasGuests) || item->originator_offset.get() != 0) {
    const int code = GET_LIST_STATUS(s, *item);
    if (code == 16) {
      line += text_of(src, 132);
      added = true;
    } else if (code == 1 || code == 12 || code == 13) {
      line += text_of(src, 127);
      if (kind == kAppointments && HAS_RESOURCE_GUEST(s, *item)) line += text_of(src, 128);
      added = true;
    } else if (code == 14 || code == 15) {
      line += text_of(src, kind == kENotes ? 129 : 130);
      added = true;
    } else if (code == 11) {
      line += text_of(src, 131);
      added = true;
    }
  }
  if (added) return line;
  if (kind == kTasks) {
    // Strictly later: a task dated today still gets 134, and so does any task when today is
    // unknown.
    const bool overdue = src.today && GET_DAY_NUMBER(*src.today) > GET_DAY_NUMBER(item->date);
    return line + text_of(src, overdue ? 133 : 134);
  }
  return line + text_of(src, 135);
}

std::string list_time_line(const ListTextSource& src, const ItemRecord* item) {
  const Session& s = *src.session;
  // With look-ahead off the row already shows both times, so this line stays empty.
  if (!item || s.client.item_kind != kAppointments || look_ahead_off(s)) return {};
  return text_of(src, 306) + " " + time_of(src, make_hour_minute(item->start_hour, item->start_minute)) + " - " +
         time_of(src, GET_END_TIME(*item));
}

}  // namespace mrv::views
