/*
 * Works out what is left of a user's day: the rows to list and the one alarm to ring next.
 * scan_today reads the day's items and puts them through two separate tests, one for a row and one
 * for the alarm, so an item can have either without the other. The alarm's item can later go to
 * item_still_there, which reads the day afresh, and a program item's command to command_words.
 */
#include "monitor/minimon/today.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

#include "monitor/readers/record_readers.h"
#include "store/books/day_list.h"
#include "store/users/access_rights.h"

namespace mrv::monitor {
namespace {

constexpr std::size_t kDescriptionLook = 32;
constexpr const char* kPrivateText = "Private Appointment";
constexpr std::uint16_t kGone = kItemDeleted | kItemDeclined | kItemNotice;
constexpr std::uint16_t kRunsProgram = kItemAccepted;  // beside "$", the mark of a program item
constexpr std::uint16_t kAlarmOff = kItemReopened;

// The minutes before the start that the alarm rings; none for 254 and 255 alike.
std::optional<int> lead_of(const ItemRecord& item, int default_lead) {
  // The byte holds the minutes plus one: 31 means 30 minutes, 1 means at the start itself. 0 asks
  // for the user's default, and a negative default means no alarm.
  if (item.alarm == kNoLead || item.alarm == kNoAlarm) return std::nullopt;
  if (item.alarm == 0) return default_lead < 0 ? std::nullopt : std::optional<int>(default_lead);
  return item.alarm - 1;
}

bool may_read_book(MonitorFiles& files, const ScanFor& who) {
  if (who.first || who.user == who.first_user) return true;
  return read_or(files, true, false, [&] {
    return (GET_ACCESS_RIGHTS(files.session, who.first_user, who.user) & kRightAppointments) != 0;
  });
}

void insert_row(std::array<MiniRow, kMiniRows>& rows, const MiniRow& row) {
  // Used rows stand in start order ahead of the empty ones, so the first row that is empty or
  // starts no earlier is the place: with 9:00 and 10:00 listed, 9:30 goes second and 10:00 moves
  // down.
  auto at = std::find_if(rows.begin(), rows.end(), [&](const MiniRow& r) { return r.empty() || row.start <= r.start; });
  if (at == rows.end()) return;  // a tenth item drops off the end
  std::move_backward(at, rows.end() - 1, rows.end());
  *at = row;
}

}  // namespace

TodayScan scan_today(MonitorFiles& files, const ScanFor& who, const DosDate& date, int now) {
  TodayScan scan;
  auto list = std::make_unique<DayList>();
  if (day_items(files, *list, who.user, date) < 0) return scan;
  const bool readable = may_read_book(files, who);
  int best_start = kEndOfDay;
  for (int i = 0; i < list->size(); ++i) {
    const ItemRecord& item = (*list)[i];
    if (item.flags & kGone) continue;
    const std::string description =
        read_description(files, item.owner, item.description_offset,
                         std::min<std::size_t>(item.description_length, kRowTextLength), 1);
    const bool program = !description.empty() && description[0] == '$';
    const bool own = item.owner == who.user;
    const bool fyi = (item.flags2 & kItem2Fyi) != 0;
    const int start = std::min(item.start_hour * 60 + item.start_minute, kEndOfDay);
    const std::optional<int> lead = lead_of(item, who.default_lead);
    // A program item gets a row only with kRunsProgram or kItem2Fyi set; a kItem2Fyi item gets one
    // only in its owner's list.
    if ((!program || (item.flags & kRunsProgram) || fyi) && (!fyi || own)) {
      MiniRow row;
      row.start = start;
      row.alarm = lead ? std::max(0, start - *lead) : start;
      row.end = std::min(start + item.duration * 15, kEndOfDay);
      if (row.end > now || row.alarm > now) {
        row.text = !readable || (!description.empty() && description[0] == '*') ? kPrivateText
                                                                               : description.substr(0, kRowTextLength);
        // An empty text marks an unused row, which insert_row would overwrite, so an item without
        // a description gets a blank.
        if (row.text.empty()) row.text = " ";
        insert_row(scan.rows, row);
      }
    }
    // best_start moves only when an alarm is taken, so an item passed over below does not hide a
    // later one; of two equal starts the first read stays.
    if ((item.flags & kAlarmOff) || start < now || start >= best_start) continue;
    if (program) {
      if (!(item.flags & kRunsProgram) || !own || !who.first) continue;
      // The description above was cut at 38 characters; a command has to be read at its full
      // length.
      const std::string whole =
          read_description(files, item.owner, item.description_offset, item.description_length, 1);
      scan.alarm = {true, start, item, true, whole.substr(1)};
    } else if (lead) {
      scan.alarm = {true, std::max(0, start - *lead), item, false, {}};
    } else {
      continue;
    }
    best_start = start;
  }
  return scan;
}

bool item_still_there(MonitorFiles& files, int user, const DosDate& date, const ItemRecord& item) {
  auto list = std::make_unique<DayList>();
  if (day_items(files, *list, user, date) < 0) return false;
  for (int i = 0; i < list->size(); ++i) {
    // The description offset must match too, so a record that now points at another text counts as
    // gone.
    const ItemRecord& now = (*list)[i];
    if (now.owner == item.owner && now.serial == item.serial && now.description_offset == item.description_offset &&
        now.start_hour == item.start_hour && now.start_minute == item.start_minute && !(now.flags & kGone))
      return true;
  }
  return false;
}

std::vector<std::string> command_words(const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace mrv::monitor
