/*
 * Builds the one-line subject of an item's notices and the date and time texts inside it.
 * BUILD_NOTICE_SUBJECT puts the sender, the marks and the kind in front of what FORMAT_ITEM_WHEN
 * returns, cuts the line and then blanks its control characters. The kind comes from the session's
 * current item kind, not from the record, so the session must stand on the item's kind before
 * either is called.
 */
#include "store/exchange/notice_subject.h"

#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/dates/dates.h"
#include "store/users/name_lookup.h"

namespace mrv {
namespace {

constexpr std::size_t kSubjectLength = 74;

std::string text(int number) { return std::string(text_by_number(number)); }

int base_kind(const Session& session) { return session.client.item_kind & 0x7F; }

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string time_text_of(const Session& session, HourMinute time) {
  HourMinute shown = time;
  // Only the shown hour is folded: 13:30 becomes 1:30 and hour 0 becomes 12. IS_MORNING still gets
  // the unfolded time, because the folded one no longer tells the halves of the day apart.
  if (!(session.intl.intl_flags & kIntlClock24)) {
    const int hour = (time >> 8) % 12;
    shown = make_hour_minute(hour == 0 ? 12 : hour, time & 0xFF);
  }
  return FORMAT_TIME_TEXT(session.intl, shown, IS_MORNING(time), true);
}

}  // namespace

std::string short_time_text(const Session& session, HourMinute time) { return trim_right(time_text_of(session, time)); }

std::string mail_line_value(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return out;
}

std::string FORMAT_ITEM_WHEN(Session& session, const ItemRecord& item) {
  std::string when = FORMAT_DATE_TEXT(session.intl, item.date) + " ";
  if (base_kind(session) == kAppointments) {
    when += trim_right(time_text_of(session, make_hour_minute(item.start_hour, item.start_minute))) + "-" +
            trim_right(time_text_of(session, GET_END_TIME(item)));
  }
  return when;
}

std::string BUILD_NOTICE_SUBJECT(Session& session, const ItemRecord& item, std::uint16_t notice_code,
                                 std::string_view sender) {
  std::string subject;
  if (!sender.empty()) {
    std::string name(sender);
    if (session.directory.settings.last_first_order) TO_LAST_FIRST(session, name);
    subject = name;
  }
  if (notice_code & 0x0100) subject += " " + text(138);
  const int kind = base_kind(session);
  subject += kind == kTasks ? text(513) : kind == kENotes ? "-" + text(645) : text(512);
  subject += " ";
  subject += FORMAT_ITEM_WHEN(session, item);
  // Blanking replaces one character by one, so the cut length holds.
  return mail_line_value(subject.substr(0, kSubjectLength));
}

}  // namespace mrv
