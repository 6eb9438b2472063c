/*
 * Finds the next appointment alarm of a watched user and records when it was given. A scan clears
 * the user's alarm state, reads today's items and keeps the earliest suitable start; marking an
 * alarm done asks for a new scan, which then passes over that item by its flag. Both hold the
 * engine lock while they use the session.
 */
#include "dos/mrvtsr/alarms.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/books/text_heap.h"
#include "store/edit/alarm_given.h"

namespace mrv::mrvtsr {
namespace {

constexpr std::size_t kAlarmText = 38;
constexpr std::uint8_t kNoAlarmLead = 0xFF;

HourMinute hour_minute_of(int minutes) {
  // A lead may reach back before midnight: a start at 0:10 with a lead of 15 gives -5, which
  // becomes 0:00.
  minutes = std::clamp(minutes, 0, 23 * 60 + 59);
  return make_hour_minute(minutes / 60, minutes % 60);
}

// Up to 38 characters of the item's description, leading blanks skipped.
std::string alarm_text(Session& session, const ItemRecord& item) {
  std::array<std::uint8_t, 96> buffer{};
  const std::size_t length = std::min<std::size_t>(item.description_length, buffer.size());
  if (length == 0 || !READ_ITEM_TEXT(session, item.owner, item.description_offset, {buffer.data(), length}, kAppointments))
    return {};
  std::string text(reinterpret_cast<const char*>(buffer.data()), strnlen(reinterpret_cast<const char*>(buffer.data()), length));
  // For a text of blanks only the search finds nothing, and the smaller value, the text's size,
  // erases it whole.
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
  if (text.size() > kAlarmText) text.resize(kAlarmText);
  return text;
}

}  // namespace

void SCAN_TODAY(ResidentNotifier& n, WatchedUser& u) {
  std::lock_guard<std::mutex> one_step(n.engine_use);
  u.rescan = false;
  u.alarm = kNoAlarm;
  u.alarm_overdue = false;
  u.alarm_answered = false;
  u.alarm_text.clear();
  Session& session = *n.session;
  const DosDateTime now = n.clock.now();
  const int now_minutes = now.time.hour * 60 + now.time.minute;
  DayList list;
  DayRead read;
  // Declined, day marks, deleted, alarms given, notices: no alarm.
  read.filter.no_flags = kItemDeclined | kItemDayMark | kItemDeleted | kItemAlarmGiven | kItemNotice;
  try {
    LOAD_ITEMS_IN_RANGE(session, list, kAppointments, u.number, now.date, now.date, read);
  } catch (const std::exception&) {
    // The state was cleared above, so a failed read leaves the user without an alarm.
    return;
  }
  const ItemRecord* best = nullptr;
  int best_start = 24 * 60;
  int best_lead = 0;
  for (int i = 0; i < list.size(); ++i) {
    const ItemRecord& item = list[i];
    if ((item.flags2 & kItem2Fyi) || item.alarm == kNoAlarmLead) continue;
    if (item.alarm == 0 && u.default_lead < 0) continue;  // the user's default is no alarm
    const int start = item.start_hour * 60 + item.start_minute;
    if (start < now_minutes && !n.settings.timings.given) continue;
    // On equal starts the item met first in the list stays.
    if (start >= best_start) continue;
    best = &item;
    best_start = start;
    // A stored lead is one more than its minutes, as 0 means the user's default: 16 stands for 15
    // minutes, so a 10:00 start rings at 9:45.
    best_lead = item.alarm == 0 ? u.default_lead : item.alarm - 1;
  }
  if (best == nullptr) return;
  u.alarm_item = *best;
  u.alarm = hour_minute_of(best_start - best_lead);
  try {
    u.alarm_text = alarm_text(session, *best);
  } catch (const std::exception&) {
    u.alarm_text.clear();
  }
}

void MARK_ALARM_DONE(ResidentNotifier& n, WatchedUser& u) {
  {
    std::lock_guard<std::mutex> one_step(n.engine_use);
    try {
      MARK_ALARM_GIVEN(*n.session, u.number, u.alarm_item);
    } catch (const std::exception&) {
    }
  }
  // Set even when marking failed.
  u.rescan = true;
}

}  // namespace mrv::mrvtsr
