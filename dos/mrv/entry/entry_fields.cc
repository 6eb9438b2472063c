/*
 * Asks the fields on the entry form's row and turns what the user types or steps into the edit
 * record. The field functions share one pattern: a scope object pushes the key line and help
 * topic, a loop draws the value and waits for a key, and the value is checked before the ending
 * key goes back to the caller. The start and end time fields share one asking loop, while dates
 * are left to the calendar's date field. Times are packed with the hour in the high byte and the
 * minute in the low one, and durations are counted in quarter hours. The end time and last date
 * are checked against the start and date in the record, so those must be set first.
 */
#include "dos/mrv/entry/entry_fields.h"

#include <cctype>

#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/entry/time_text.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/books/book_format.h"
#include "store/dates/dates.h"
#include "store/dates/lead_time.h"
#include "store/dates/time_rounding.h"
#include "store/users/user_options.h"

namespace mrv::dos::ui {
namespace {

// The time field's key line and topic also serve the priority and repeat fields; the alarm has a
// topic of its own.
constexpr int kTimeKeyLine = 22, kTimeTopic = 3, kAlarmTopic = 13;
constexpr std::uint16_t kF1Scan = 0x3B, kUpScan = 0x48, kDownScan = 0x50, kLeftScan = 0x4B, kRightScan = 0x4D;
constexpr std::uint16_t kTab = 9;
constexpr int kTimeWidth = 8, kLeadWidth = 6;
constexpr HourMinute kHour = make_hour_minute(1, 0), kQuarter = make_hour_minute(0, 15);
constexpr HourMinute kFiveMinutes = make_hour_minute(0, 5), kDayEnd = make_hour_minute(24, 0);
// Four hours is 240 minutes, stored as 241, so the longest lead time still fits the record's
// one-byte alarm.
constexpr int kLongestLeadMinutes = 4 * 60;
constexpr std::uint16_t kItem2RepeatAsked = kItem2RepeatCopy;  // 0x80: the entry asks for repeated copies

ItemRecord& record(Client& client) { return client.session.edit.item.record; }

// What ended a field: Enter, Tab, Shift-Tab, a typed value (accepted as Enter), or Esc.
enum class Ending { kEnter, kTab, kShiftTab, kTyped, kEsc, kOther };

// A typed value reports Enter, so the caller moves on to the next field just as it would after
// Enter.
std::uint16_t key_of(Ending e) {
  switch (e) {
    case Ending::kTab: return kTabEnds;
    case Ending::kShiftTab: return kShiftTabEnds;
    case Ending::kEsc: return kFieldEsc;
    default: return kEnterEnds;
  }
}

// Sorts a key into the endings. A key of 0 counts as Enter unless it was typed as a character,
// which matches how READ_FIELD_KEY hands Enter over. kTyped never comes from here; the callers set
// it once a text has been taken.
Ending ending_of(const FieldKey& k) {
  if (k.key_class == kClassEnter || (k.key == 0 && k.key_class != kClassCharacter)) return Ending::kEnter;
  if (k.key_class == kClassCommand && k.key == kTab) return Ending::kTab;
  if (k.key_class == kClassShiftTab) return Ending::kShiftTab;
  if (k.key_class == kClassEscape && k.key == 27) return Ending::kEsc;
  return Ending::kOther;
}

struct TimeAnswer {
  Ending ending = Ending::kEsc;
  HourMinute time = 0;
};

// The arrows' step of a time field; nothing for another key.
std::optional<HourMinute> stepped(const FieldKey& k, HourMinute time, HourMinute step_up_down,
                                  HourMinute step_sideways) {
  if (k.key_class == kClassCommand && k.key == kUpScan) return SUBTRACT_TIMES(time, step_up_down);
  if (k.key_class == kClassCommand && k.key == kDownScan) return ADD_TIMES(time, step_up_down);
  if (k.key_class == kClassMove && k.key == kLeftScan) return SUBTRACT_TIMES(time, step_sideways);
  if (k.key_class == kClassMove && k.key == kRightScan) return ADD_TIMES(time, step_sideways);
  return std::nullopt;
}

// One pass of a time field: the arrows move the time shown until a key ends it or a time is typed.
TimeAnswer ask_time(Client& client, int column, HourMinute time, std::uint8_t colour) {
  // READ_FIELD_KEY blanks the field on an arrow key, so each turn sets the colour and draws the
  // time again.
  for (;;) {
    client.rt.screen.attribute = colour;
    SHOW_TIME_FIELD(client, column, kFieldRow, time);
    const FieldKey k = READ_FIELD_KEY(client, column, kFieldRow, kTimeWidth);
    if (auto moved = stepped(k, time, kHour, kQuarter)) {
      time = *moved;
      continue;
    }
    const Ending e = ending_of(k);
    if (e != Ending::kOther) return {e, time};
    // The first character has already been read, so it is put back for EDIT_TIME_TEXT to read as
    // the start of the typed time.
    if (k.key_class == kClassCharacter) PUT_BACK_CLIENT_KEY(client, k.key);
    HourMinute typed = time;
    if (EDIT_TIME_TEXT(client, column, kFieldRow, TimeKind::kTimeOfDay, typed) == 0) return {Ending::kEsc, time};
    return {Ending::kTyped, typed};
  }
}

// The field's key line and help topic, and the colour it writes in.
struct FieldScope {
  FieldScope(Client& client, int key_line, int topic)
      : keep(client), colour(client.rt.screen.attribute), line(client, key_line), help(client, topic) {}
  // Members are built in this order and torn down in reverse. The colour is therefore read before
  // the key line is pushed, and the output keeper is the last to go.
  OutputKeeper keep;
  std::uint8_t colour;
  KeyLineGuard line;
  HelpTopicGuard help;
};

// An entry being created has no stored item behind it; EDIT_START_TIME decides by this whether the
// end or the duration is kept.
bool is_new_entry(const Client& client) { return client.session.edit.current_item == nullptr; }

HourMinute start_of(const ItemRecord& r) { return make_hour_minute(r.start_hour, r.start_minute); }

// Counts in day slots, the unit of the record's duration: 9:00 to 11:00 gives 8.
int quarters_between(HourMinute from, HourMinute to) { return TIME_TO_SLOT(to) - TIME_TO_SLOT(from); }

void show_text_at(Client& client, int column, const char* text) {
  go_to(client, column, kFieldRow);
  rt::WRITE_TEXT(client.rt, text);
}

// The lead time's text varies in length, so the whole width is blanked first; otherwise a shorter
// text would leave the tail of a longer one.
void show_lead_time(Client& client, int column, std::uint8_t alarm) {
  go_to(client, column, kFieldRow);
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kLeadWidth);
  go_to(client, column, kFieldRow);
  rt::WRITE_TEXT(client.rt, LEAD_TIME_TEXT(client, alarm).c_str());
}

// Resolves the stored alarm, including 0 for the user's default, to plain minutes that can be
// stepped: 91 decodes to 1:30, which gives 90. The caller handles kNoAlarm before coming here.
int lead_minutes_of(Client& client, std::uint8_t alarm) {
  const HourMinute lead = DECODE_LEAD_TIME(alarm, default_lead_time(client));
  return (lead >> 8) * 60 + (lead & 0xFF);
}

}  // namespace

// Enter, and Down when asked for, both come back as key 0 with the Enter class, so the caller
// cannot tell them apart.
FieldKey READ_FIELD_KEY(Client& client, int column, int row, int width, bool down_is_enter) {
  for (;;) {
    rt::MOVE_CURSOR(client.rt, column, row);
    FieldKey k;
    k.key_class = READ_COMMAND_KEY(client, k.key);
    if (k.key_class == kClassCommand && k.key == kF1Scan) {
      SHOW_HELP_PAGE(client);
      continue;
    }
    if (k.key_class == kClassEnter || (down_is_enter && k.key_class == kClassCommand && k.key == kDownScan))
      return {0, kClassEnter};
    // Tab and Shift-Tab leave the shown value standing, while the other keys that get this far
    // clear the cells for new text. Esc clears them too, which is why the fields draw their value
    // again before returning on Esc.
    if (!(k.key_class == kClassCommand && k.key == kTab) && k.key_class != kClassShiftTab) {
      OutputKeeper keep(client);
      go_to(client, column, row);
      rt::REPEAT_CHAR_RIGHT(client.rt, ' ', width);
    }
    return k;
  }
}

int entry_date_column(const Client& client) {
  const int kind = client.session.client.item_kind & ~kNewItemsBit;
  return kind == kTasks || kind == kENotes ? 17 : 11;
}

std::uint16_t EDIT_ENTRY_DATE(Client& client) {
  ItemRecord& r = record(client);
  // A record without a valid date starts from the date selected in the calendar. The record itself
  // is written only when the field did not end with Esc.
  DosDate date = IS_VALID_DATE(client.session.range, r.date) ? r.date : client.session.client.selected_date;
  const std::uint16_t key = EDIT_DATE_FIELD(client, entry_date_column(client), kFieldRow, date);
  if (key != 0) r.date = date;
  return key;
}

std::uint16_t EDIT_END_DATE(Client& client) {
  ItemRecord& r = record(client);
  const InstalledRange& range = client.session.range;
  // An equal last date is allowed, so a mark may cover a single day.
  DosDate last = IS_VALID_DATE(range, r.second_date) && !COMPARE_DATES(r.second_date, CompareMode::kBefore, r.date)
                     ? r.second_date
                     : r.date;
  for (;;) {
    const std::uint16_t key = EDIT_DATE_FIELD(client, kEndDateColumn, kFieldRow, last);
    if (key == 0) return 0;
    if (!COMPARE_DATES(last, CompareMode::kBefore, r.date)) {
      r.second_date = last;
      return key;
    }
    SOUND_TWO_TONE(client);
    last = r.date;
  }
}

std::uint16_t EDIT_START_TIME(Client& client) {
  FieldScope scope(client, kTimeKeyLine, kTimeTopic);
  EditBuffer& edit = client.session.edit;
  ItemRecord& r = edit.item.record;
  HourMinute time = start_of(r);
  // When the start was already given, the time counts as shown and one Enter takes it.
  bool shown = edit.start_given;
  for (;;) {
    const TimeAnswer answer = ask_time(client, kStartColumn, time, scope.colour);
    if (answer.ending == Ending::kEsc) {
      SHOW_TIME_FIELD(client, kStartColumn, kFieldRow, start_of(r));
      return kFieldEsc;
    }
    time = answer.time;
    // While the start is not given, the first Enter shows the proposed time and the second takes it.
    if (answer.ending == Ending::kEnter && !shown) {
      shown = true;
      continue;
    }
    // Rounding comes before the range check and the store, so a typed 10:07 is stored as 10:00.
    ROUND_TIME_DOWN(time, ClientFlavour::kDos);
    if ((time >> 8) >= 24) {  // 24:00 is the end of a day, never a start
      SOUND_TWO_TONE(client);
      time = start_of(r);
      continue;
    }
    // The end follows from the start and the duration, so it must be read before the new start is
    // written. For a stored entry from 10:00 to 11:00 moved to 9:00, the duration grows from 4 to
    // 8 quarters. If the new start is not before the old end, the duration stays and the end moves
    // along.
    const HourMinute old_end = GET_END_TIME(r);
    r.start_hour = static_cast<std::uint8_t>(time >> 8);
    r.start_minute = static_cast<std::uint8_t>(time & 0xFF);
    // A stored entry keeps its end when it can; a new one keeps its duration.
    if (!is_new_entry(client) && COMPARE_TIMES(old_end, CompareMode::kAfter, time) && (old_end >> 8) <= 24)
      r.duration = static_cast<std::uint16_t>(quarters_between(time, old_end));
    edit.start_given = true;
    client.rt.screen.attribute = scope.colour;
    SHOW_TIME_FIELD(client, kStartColumn, kFieldRow, time);
    return key_of(answer.ending);
  }
}

std::uint16_t EDIT_END_TIME(Client& client, bool afternoon) {
  FieldScope scope(client, kTimeKeyLine, kTimeTopic);
  ItemRecord& r = record(client);
  const HourMinute start = start_of(r);
  // An end whose hour lies past 24 cannot be offered, so the duration drops to one quarter and the
  // proposal becomes a quarter after the start.
  if ((GET_END_TIME(r) >> 8) > 24) r.duration = 1;
  HourMinute end = GET_END_TIME(r);
  for (;;) {
    const TimeAnswer answer = ask_time(client, kEndColumn, end, scope.colour);
    if (answer.ending == Ending::kEsc) {
      SHOW_TIME_FIELD(client, kEndColumn, kFieldRow, GET_END_TIME(r));
      return kFieldEsc;
    }
    end = answer.time;
    // On the 12-hour clock an afternoon entry's morning end is meant in the afternoon, unless Enter took it.
    if (afternoon && !client.run.hours24 && answer.ending != Ending::kEnter && (end >> 8) < 12)
      end = make_hour_minute((end >> 8) + 12, end & 0xFF);
    // This has to precede the comparison below, since 0:00 would lie before every start. For a
    // start of 20:00 it gives 24:00 and 16 quarters.
    if (end == 0) end = kDayEnd;
    ROUND_TIME_UP(end, ClientFlavour::kDos);
    // An end that does not fit is not stored: the field proposes a quarter after the start and
    // asks again, without a tone. An end of 10:00 for a start of 10:00 comes back as 10:15.
    if (!COMPARE_TIMES(end, CompareMode::kAfter, start) || (end >> 8) > 24) {
      end = ADD_TIMES(start, kQuarter);
      continue;
    }
    r.duration = static_cast<std::uint16_t>(quarters_between(start, end));
    client.rt.screen.attribute = scope.colour;
    SHOW_TIME_FIELD(client, kEndColumn, kFieldRow, end);
    return key_of(answer.ending);
  }
}

// Works on a copy, so the caller's time changes only on acceptance and Esc can draw the old one
// again. It has its own loop because ask_time draws on the entry form's row alone.
std::uint16_t EDIT_TIME_AT(Client& client, int column, int row, HourMinute& time) {
  FieldScope scope(client, kTimeKeyLine, kTimeTopic);
  HourMinute shown = time;
  for (;;) {
    client.rt.screen.attribute = scope.colour;
    SHOW_TIME_FIELD(client, column, row, shown);
    const FieldKey k = READ_FIELD_KEY(client, column, row, kTimeWidth);
    if (auto moved = stepped(k, shown, kHour, kQuarter)) {
      shown = *moved;
      continue;
    }
    Ending e = ending_of(k);
    if (e == Ending::kOther) {
      if (k.key_class == kClassCharacter) PUT_BACK_CLIENT_KEY(client, k.key);
      e = EDIT_TIME_TEXT(client, column, row, TimeKind::kTimeOfDay, shown) ? Ending::kTyped : Ending::kEsc;
    }
    if (e == Ending::kEsc) {
      SHOW_TIME_FIELD(client, column, row, time);
      return kFieldEsc;
    }
    ROUND_TIME_DOWN(shown, ClientFlavour::kDos);
    time = shown;
    SHOW_TIME_FIELD(client, column, row, time);
    return key_of(e);
  }
}

// A task keeps its priority in start_minute as the character itself, '5' and not 5, with
// start_hour held at 0. A zero start_minute means no priority and shows as a blank. A valid choice
// ends the field at once, without Enter.
std::uint16_t EDIT_PRIORITY(Client& client) {
  FieldScope scope(client, kTimeKeyLine, kTimeTopic);
  ItemRecord& r = record(client);
  for (;;) {
    client.rt.screen.attribute = scope.colour;
    go_to(client, kPriorityColumn, kFieldRow);
    rt::WRITE_CHAR(client.rt, r.start_minute ? r.start_minute : ' ');
    const FieldKey k = READ_FIELD_KEY(client, kPriorityColumn, kFieldRow, 1);
    const Ending e = ending_of(k);
    if (e == Ending::kEsc) {
      go_to(client, kPriorityColumn, kFieldRow);
      rt::WRITE_CHAR(client.rt, r.start_minute ? r.start_minute : ' ');
      return kFieldEsc;
    }
    if (e != Ending::kOther) {
      r.start_hour = 0;
      return key_of(e);
    }
    // The letters are shorthand for digits: H stores '1', M stores '5' and L stores '9'.
    const char c = static_cast<char>(std::toupper(k.key & 0xFF));
    char priority = 0;
    if (c >= '0' && c <= '9') priority = c;
    if (c == 'H') priority = '1';
    if (c == 'L') priority = '9';
    if (c == 'M') priority = '5';
    if (!priority) {
      if (k.key_class == kClassCharacter) SOUND_TWO_TONE(client);
      continue;
    }
    r.start_minute = static_cast<std::uint8_t>(priority);
    r.start_hour = 0;
    go_to(client, kPriorityColumn, kFieldRow);
    rt::WRITE_CHAR(client.rt, r.start_minute);
    return kEnterEnds;
  }
}

// Y and N only change the answer and draw it again; the field is left by an ending key. The
// record's flag and the buffer's repeat_requested are changed together and must stay in step.
std::uint16_t EDIT_REPEAT_ANSWER(Client& client) {
  FieldScope scope(client, kTimeKeyLine, kTimeTopic);
  EditBuffer& edit = client.session.edit;
  ItemRecord& r = edit.item.record;
  for (;;) {
    client.rt.screen.attribute = scope.colour;
    show_text_at(client, kRepeatColumn, (r.flags2 & kItem2RepeatAsked) ? "Y" : "N");
    const FieldKey k = READ_FIELD_KEY(client, kRepeatColumn, kFieldRow, 1);
    const Ending e = ending_of(k);
    if (e != Ending::kOther) {
      show_text_at(client, kRepeatColumn, (r.flags2 & kItem2RepeatAsked) ? "Y" : "N");
      return key_of(e);
    }
    const char c = static_cast<char>(std::toupper(k.key & 0xFF));
    if (k.key_class != kClassCharacter || (c != 'Y' && c != 'N')) continue;
    if (c == 'Y') {
      r.flags2 |= kItem2RepeatAsked;
      edit.repeat_requested = true;
    } else {
      // N also takes the entry out of its series, while Y sets only the repeat flag.
      r.flags2 &= static_cast<std::uint16_t>(~(kItem2Series | kItem2RepeatAsked));
      edit.repeat_requested = false;
    }
  }
}

// The alarm byte holds the lead time in minutes plus one, which leaves 0 free for the user's
// default; 0:30 is 31 and 0:00 is 1. Stepping works on a local copy that reaches the record when
// the field is accepted, so accepting an untouched default keeps it as 0.
std::uint16_t EDIT_ALARM_LEAD_TIME(Client& client) {
  FieldScope scope(client, kTimeKeyLine, kAlarmTopic);
  ItemRecord& r = record(client);
  const int column = r.owner != client.session.client.current_user ? kGuestAlarmColumn : kAlarmColumn;
  std::uint8_t alarm = r.alarm;
  for (;;) {
    client.rt.screen.attribute = scope.colour;
    show_lead_time(client, column, alarm);
    const FieldKey k = READ_FIELD_KEY(client, column, kFieldRow, kLeadWidth);
    // None counts as zero minutes, so one step down from it gives 0:05, stored as 6.
    int minutes = alarm == kNoAlarm ? 0 : lead_minutes_of(client, alarm);
    const bool up = (k.key_class == kClassCommand && k.key == kUpScan) || (k.key_class == kClassMove && k.key == kLeftScan);
    const bool down =
        (k.key_class == kClassCommand && k.key == kDownScan) || (k.key_class == kClassMove && k.key == kRightScan);
    const char c = static_cast<char>(std::toupper(k.key & 0xFF));
    const Ending e = ending_of(k);
    if (e == Ending::kEsc) {
      show_lead_time(client, column, r.alarm);
      return kFieldEsc;
    }
    if (e != Ending::kOther) {
      r.alarm = alarm;
      show_lead_time(client, column, alarm);
      return key_of(e);
    }
    if (up || down) {
      // The lower bound keeps a step up from 0:03 at 0:00 instead of going negative.
      minutes = up ? std::max(0, minutes - 5) : minutes + 5;
    } else if (k.key_class == kClassCharacter && c == 'N') {
      alarm = kNoAlarm;
      continue;
    } else {
      if (k.key_class == kClassCharacter) PUT_BACK_CLIENT_KEY(client, k.key);
      HourMinute typed = 0;
      if (EDIT_TIME_TEXT(client, column, kFieldRow, TimeKind::kDuration, typed) == 0) {
        show_lead_time(client, column, r.alarm);
        return kFieldEsc;
      }
      minutes = (typed >> 8) * 60 + (typed & 0xFF);
      // A typed time within the limit is accepted without a further Enter: 90 minutes is stored as
      // 91. A longer one falls through to the limit below and is asked again.
      if (minutes <= kLongestLeadMinutes) {
        r.alarm = alarm = static_cast<std::uint8_t>(minutes + 1);
        show_lead_time(client, column, alarm);
        return kEnterEnds;
      }
    }
    // Both a step and a typed time can arrive here too long. 4:30 is 270 minutes, is cut to 240
    // with the limit message, and waits as 241 for the user to accept it.
    if (minutes > kLongestLeadMinutes) {
      minutes = kLongestLeadMinutes;
      SHOW_LEAD_TIME_LIMIT(client);
    }
    alarm = static_cast<std::uint8_t>(minutes + 1);
  }
}

}  // namespace mrv::dos::ui
