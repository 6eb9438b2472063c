/*
 * Looks for a time when all chosen members are free and leads the user to book it. SUGGEST_TIME
 * picks the members and opens the form; SuggestTime::run() moves through its fields as a state
 * machine, and search() turns the values into a request for SUGGEST_FREE_TIME. Accepting a
 * proposal sets a pending appointment and types the letter that opens the appointment screen.
 * GROUP_APPOINTMENTS takes the same choice of members to the group graph instead, and two helpers
 * build combined busy maps for a set.
 */
#include "dos/mrv/views/suggest_time.h"

#include "dos/mrv/dayview/day_view.h"
#include "store/dates/day_number.h"
#include <optional>
#include <string>

#include "dos/mrv/entry/entry_fields.h"
#include "dos/mrv/entry/time_text.h"
#include "dos/mrv/views/graph.h"
#include "dos/mrv/views/view_parts.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/saved_block.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/kept_value.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/directory/name_walk.h"
#include "store/exchange/remote_guest_index.h"
#include "store/schedule/free_time.h"
#include "store/schedule/guest_sets.h"

namespace mrv::dos::ui {
namespace {

constexpr int kFormKeyLine = 16, kProposalKeyLine = 17, kFormTopic = 18, kGroupTopic = 17;
constexpr int kBoxColumn = 12, kBoxWidth = 35, kBoxHeight = 10, kLabelColumn = 13, kValueColumn = 31;
constexpr std::uint16_t kTab = 9, kPgUpScan = 0x49, kPgDnScan = 0x51, kInsScan = 0x52, kF10Scan = 0x44;
constexpr const char* kLabels[8] = {" Start Date:      ", " End Date:        ", " Start Time:      ",
                                    " End Time:        ", " Duration:        ", " Include Sat/Sun: ",
                                    " Suggested Date:  ", " Suggested Time:  "};
// The order is that of the rows on screen and of the labels: row() and show_values() use the
// values as offsets.
enum Field { kStartDate, kEndDate, kStartTime, kEndTime, kDuration, kWeekends, kSuggestedDate, kSuggestedTime };

// Walks the name list from 0 until the step gives 0 again, stopping at the first match.
bool resources_exist(Session& session) {
  for (int entry = STEP_NAME_LIST(session, 0); entry != 0; entry = STEP_NAME_LIST(session, entry))
    if (MATCH_NAME_FILTER(session, entry, 2)) return true;
  return false;
}

// The people list and, when there are resources, the resource list, for a new meeting; none without a choice.
std::optional<UserSet> pick_members(Client& client) {
  const GuestPickers& p = client.day_view.pickers;
  if (!p.select_item_guests) {
    SHOW_NOT_AVAILABLE(client);
    return std::nullopt;
  }
  // Keeps the chooser's modes and puts them back at the end, so that picking members here does not
  // change them for other lists.
  const KeptValue<ChooserState> modes(client.day_view.chooser);
  UserSet none{};
  std::optional<UserSet> chosen = p.select_item_guests(client, none, false);
  if (!chosen) return std::nullopt;
  // The second list starts from the people already chosen and its result replaces the set. Leaving
  // it without a choice keeps the people.
  if (p.select_group_members && resources_exist(client.session))
    if (std::optional<UserSet> with_resources = p.select_group_members(client, *chosen, false)) chosen = with_resources;
  return chosen;
}

std::string date_digits(const Client& client, const DosDate& d) {
  char text[12];
  // The user's option decides whether day or month comes first, and the year is cut to two digits:
  // 5 March 1994 gives 05 03 94 or 03 05 94, with the separator between.
  const bool day_first = (client.run.date_options & kUserOptionDayFirst) != 0;
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", day_first ? d.day : d.month, client.run.date_separator,
                day_first ? d.month : d.day, client.run.date_separator, d.year.get() % 100);
  return text;
}

// Holds the form's values while the fields are edited. The selection is only referred to, so the
// caller's set has to outlive the form.
class SuggestTime {
 public:
  SuggestTime(Client& client, const UserSet& selection)
      : client_(client), selection_(selection), top_(client.menu.top + 3) {
    form_.start_date = form_.end_date = client_today(client);
    // The search covers today and the next seven days unless the user changes the dates.
    ADD_DAYS(form_.end_date, 7);
  }
  bool run();

 private:
  int row(Field f) const { return top_ + 1 + f; }
  void value(Field f, const std::string& text);
  void show_values();
  void show_time(Field f, HourMinute t) { SHOW_TIME_FIELD(client_, kValueColumn, row(f), t); }
  std::optional<FreeTime> search(const DosDate& from, HourMinute start);
  bool take(const FreeTime& proposal);

  Client& client_;
  const UserSet& selection_;
  int top_;
  SuggestForm form_;
};

// Pads or cuts the text to 35 - 2 - (31 - 13) = 15 columns, which wipes a longer old value and
// stays clear of the box's right edge.
void SuggestTime::value(Field f, const std::string& text) {
  std::string shown = text;
  shown.resize(kBoxWidth - 2 - (kValueColumn - kLabelColumn), ' ');
  write_at(client_, kValueColumn, row(f), client_.colours.prompt_input, shown);
}

// Redraws every field from the form, which also discards half-typed text, and blanks the two
// suggestion rows.
void SuggestTime::show_values() {
  for (int f = kStartDate; f <= kSuggestedTime; ++f) {
    rt::ScreenPosition after = WRITE_TEXT_AT_PLACE(client_, kLabelColumn, row(static_cast<Field>(f)), kLabels[f]);
    (void)after;
  }
  value(kStartDate, date_digits(client_, form_.start_date));
  value(kEndDate, date_digits(client_, form_.end_date));
  show_time(kStartTime, form_.start_time);
  show_time(kEndTime, form_.end_time);
  // A duration holds hours in the high byte and minutes in the low one: 0x011E is 1 and 30, shown
  // as 1:30.
  value(kDuration, std::to_string(form_.duration >> 8) + ":" + (form_.duration % 256 < 10 ? "0" : "") +
                       std::to_string(form_.duration & 0xFF));
  value(kWeekends, form_.weekends ? "Yes" : "NO");
  value(kSuggestedDate, "");
  value(kSuggestedTime, "");
}

std::optional<FreeTime> SuggestTime::search(const DosDate& from, HourMinute start) {
  Session& session = client_.session;
  // The search works on the session's guest set, so the selection is put there for this call only
  // and the former guests come back on return.
  const KeptValue<UserSet> guests(session.edit.item.guests, selection_);
  FreeTimeRequest r;
  r.from = from;
  r.first_start = r.daily_start = start;
  r.to = form_.end_date;
  r.latest_end = form_.end_time;
  r.length = duration_quarters(form_.duration);
  return SUGGEST_FREE_TIME(session, r);
}

// The booking is only prepared here. The date is selected and the calendar told to load again
// before the letter is typed, so that the screen it opens finds both.
bool SuggestTime::take(const FreeTime& proposal) {
  client_.session.client.selected_date = proposal.date;
  client_.calendar.force_load = true;
  SET_PENDING_APPOINTMENT(client_, proposal.date, proposal.time, duration_quarters(form_.duration), selection_);
  return TYPE_VIEW_LETTER(client_, 'A');
}

// The field variable is the state, and each pass handles one field. The suggestion state is
// entered only with a proposal in hand, because it reads the proposal unchecked; a failed search
// has to go through none_found(), which returns to the start date.
bool SuggestTime::run() {
  KeyLineGuard line(client_, kFormKeyLine);
  HelpTopicGuard help(client_, kFormTopic);
  SavedBlock covered(client_, kBoxColumn, top_, kBoxWidth, kBoxHeight);
  {
    OutputKeeper keep(client_);
    client_.rt.screen.attribute = client_.colours.prompt_text;
    go_to(client_, kBoxColumn, top_);
    rt::DRAW_SCREEN_BOX(client_.rt, kBoxWidth, kBoxHeight, 0x100, nullptr);
    rt::CLEAR_SCREEN_WINDOW(client_.rt, kBoxColumn + 1, top_ + 1, kBoxColumn + kBoxWidth - 2, top_ + kBoxHeight - 2);
  }
  show_values();
  Field field = kStartDate;
  std::optional<FreeTime> proposal;
  const auto restart = [&] {
    proposal.reset();
    value(kSuggestedDate, "");
    value(kSuggestedTime, "");
    field = kStartDate;
  };
  const auto none_found = [&] {
    SOUND_TWO_TONE(client_);
    value(kSuggestedTime, "NONE - any key");
    READ_VIEW_KEY(client_);
    restart();
  };
  for (;;) {
    switch (field) {
      case kStartDate: {
        const std::uint16_t key = EDIT_DATE_FIELD(client_, kValueColumn, row(kStartDate), form_.start_date);
        if (key == 0) return false;
        // A start date moved past the end date pulls the end date along, so the range handed to
        // the search is not reversed.
        if (COMPARE_DATES(form_.end_date, CompareMode::kBefore, form_.start_date)) {
          form_.end_date = form_.start_date;
          value(kEndDate, date_digits(client_, form_.end_date));
        }
        // Going back from the first field wraps round to the suggestion, which needs a search
        // first.
        if (key == kShiftTabEnds) {
          proposal = search(form_.start_date, form_.start_time);
          if (!proposal) none_found();
          else field = kSuggestedTime;
        } else {
          field = kEndDate;
        }
        break;
      }
      case kEndDate: {
        const std::uint16_t key = EDIT_DATE_FIELD(client_, kValueColumn, row(kEndDate), form_.end_date);
        if (key == 0) return false;
        // An end date before the start is set to the start, and the field is asked again instead
        // of moving on.
        if (COMPARE_DATES(form_.end_date, CompareMode::kBefore, form_.start_date)) {
          form_.end_date = form_.start_date;
          value(kEndDate, date_digits(client_, form_.end_date));
          break;
        }
        field = key == kShiftTabEnds ? kStartDate : kStartTime;
        break;
      }
      case kStartTime: {
        const std::uint16_t key = EDIT_TIME_AT(client_, kValueColumn, row(kStartTime), form_.start_time);
        if (key == kFieldEsc) return false;
        // Same rule as for the dates: a later start time drags the end time with it.
        if (form_.end_time < form_.start_time) {
          form_.end_time = form_.start_time;
          show_time(kEndTime, form_.end_time);
        }
        field = key == kShiftTabEnds ? kEndDate : kEndTime;
        break;
      }
      case kEndTime: {
        const std::uint16_t key = EDIT_TIME_AT(client_, kValueColumn, row(kEndTime), form_.end_time);
        if (key == kFieldEsc) return false;
        if (form_.end_time < form_.start_time) {
          form_.end_time = form_.start_time;
          show_time(kEndTime, form_.end_time);
          break;
        }
        field = key == kShiftTabEnds ? kStartTime : kDuration;
        break;
      }
      case kDuration: {
        // The first key is read apart from the editor, so that Enter or Tab can keep the present
        // duration without opening it.
        const FieldKey k = READ_FIELD_KEY(client_, kValueColumn, row(kDuration), 6);
        if (k.key_class == kClassEscape) return false;
        if (k.key_class == kClassShiftTab) {
          show_values();
          field = kEndTime;
          break;
        }
        if (k.key_class == kClassEnter || (k.key_class == kClassCommand && k.key == kTab)) {
          show_values();
          field = kWeekends;
          break;
        }
        // A typed character is put back so that the editor reads it as its first one.
        if (k.key_class == kClassCharacter) PUT_BACK_CLIENT_KEY(client_, k.key);
        // Edited in a local, so a refused length leaves the form's duration as it was and
        // show_values() brings it back.
        HourMinute typed = 0;
        if (EDIT_TIME_TEXT(client_, kValueColumn, row(kDuration), TimeKind::kDuration, typed) == 0) return false;
        if (duration_quarters(typed) == 0) {
          SOUND_TWO_TONE(client_);  // a meeting of no length finds nothing
          show_values();
          break;
        }
        form_.duration = typed;
        show_values();
        field = kWeekends;
        break;
      }
      case kWeekends: {
        const FieldKey k = READ_FIELD_KEY(client_, kValueColumn, row(kWeekends), 3);
        // Clearing bit 0x20 makes a letter upper case: y, 0x79, becomes Y, 0x59.
        const std::uint8_t ch = static_cast<std::uint8_t>(k.key & 0xDF);
        if (k.key_class == kClassEscape) return false;
        if (k.key_class == kClassShiftTab) {
          field = kDuration;
          break;
        }
        if (k.key_class == kClassCharacter && (ch == 'Y' || ch == 'N')) {
          form_.weekends = ch == 'Y';
          value(kWeekends, form_.weekends ? "Yes" : "No");
          break;
        }
        // Any key not handled above, Enter among them, starts the search.
        proposal = search(form_.start_date, form_.start_time);
        if (!proposal) none_found();
        else field = kSuggestedTime;
        break;
      }
      case kSuggestedDate:
      case kSuggestedTime: {
        const int weekday = GET_WEEKDAY(proposal->date);
        // A proposal on Sunday, 0, or Saturday, 6, is passed over when weekends are excluded: no
        // key is read and PgDn is assumed, so the loop goes on until a weekday turns up or the
        // search ends.
        const bool skip = !form_.weekends && (weekday == 0 || weekday == 6);
        value(kSuggestedDate, date_digits(client_, proposal->date));
        show_time(kSuggestedTime, proposal->time);
        std::uint16_t key = 0;
        int scan = skip ? kPgDnScan : 0;
        if (!skip) {
          KeyLineGuard keys(client_, kProposalKeyLine);
          rt::MOVE_CURSOR(client_.rt, kValueColumn, row(kSuggestedTime));
          key = READ_VIEW_KEY(client_);
          rt::HIDE_CURSOR(client_.rt);
          scan = scan_of(key);
        }
        const std::uint8_t ch = char_of(key);
        if (ch == 27 || scan == kF10Scan) return false;
        if (ch == view_keys::kCtrlX) throw AbortToMenu{};
        if (key == 0x0F00) {
          field = kWeekends;
        } else if (ch == kTab) {
          restart();
        } else if (scan == kInsScan) {
          return take(*proposal);
        } else if (scan == kPgUpScan) {
          // Goes back to the first proposal of the whole range, not to the one shown before.
          proposal = search(form_.start_date, form_.start_time);
          if (!proposal) none_found();
        } else if (scan == kPgDnScan) {
          // Compared in minutes: an hour proposed at 16:00 ends at 960 + 4 * 15 = 1020, which
          // equals an end time of 17:00, so that day has no later start left.
          const int end = (proposal->time >> 8) * 60 + (proposal->time & 0xFF) + duration_quarters(form_.duration) * 15;
          const bool ends_at_end = end == (form_.end_time >> 8) * 60 + (form_.end_time & 0xFF);
          // On the last day nothing can follow such a proposal, so the form begins again at the
          // start date.
          if (ends_at_end && !COMPARE_DATES(proposal->date, CompareMode::kBefore, form_.end_date)) {
            restart();
            break;
          }
          DosDate from = proposal->date;
          HourMinute start = form_.start_time;
          if (ends_at_end) {
            ADD_DAYS(from, 1);
          } else {
            // The next try starts a quarter hour later: 9:45 is 585 minutes, plus 15 gives 600, so
            // 10:00.
            const int next = (proposal->time >> 8) * 60 + (proposal->time & 0xFF) + 15;
            start = make_hour_minute(next / 60, next % 60);
          }
          proposal = search(from, start);
          if (!proposal) none_found();
        } else {
          // Any other key searches again from the proposal itself, which stays unless something
          // earlier in the search has changed.
          proposal = search(proposal->date, proposal->time);
          if (!proposal) none_found();
        }
        break;
      }
    }
  }
}

}  // namespace

bool RUN_SUGGEST_FORM(Client& client, const UserSet& selection) {
  // However the form ends (Ctrl-X too), a selection not taken is cleared.
  struct Ending {
    Client& client;
    bool taken = false;
    ~Ending() {
      rt::HIDE_CURSOR(client.rt);
      if (!taken) CLEAR_USER_SET(client.session.edit.item.guests);
    }
  } ending{client};
  SuggestTime form(client, selection);
  // Set only once run() has returned, so an exception leaves it false and the destructor clears
  // the guests.
  ending.taken = form.run();
  return ending.taken;
}

void SUGGEST_TIME(Client& client) {
  const std::optional<UserSet> chosen = pick_members(client);
  // A set without any member other than 0 counts as no choice.
  if (!chosen || !HAS_MEMBER_EXCEPT(0, *chosen)) return;
  // Clears the lists away before the form saves the screen under its box; otherwise closing it
  // would bring their remains back.
  REDRAW_MAIN_SCREEN(client);
  RUN_SUGGEST_FORM(client, *chosen);
}

void GROUP_APPOINTMENTS(Client& client) {
  std::optional<UserSet> chosen = pick_members(client);
  if (!chosen || !HAS_MEMBER_EXCEPT(0, *chosen)) {
    DISCARD_GUEST_INDEX(client.session);
    return;
  }
  HelpTopicGuard help(client, kGroupTopic);
  RUN_GROUP_GRAPH(client, *chosen);
  // A booking made in the graph leaves a preset for the appointment screen, and then the guest
  // index is kept; without one it is dropped.
  if (!client.day_view.create_preset) DISCARD_GUEST_INDEX(client.session);
  client.view.redraw_pending = true;
}

// Takes the set as it stands, without expanding groups; BUILD_GROUP_BUSY_MAP is the one that does.
SlotMap BUILD_USERS_BUSY_MAP(Client& client, const UserSet& set, const DosDate& date) {
  GuestBusyMaps source(client.session, set, {});
  return source.day_busy_map(date);
}

SlotMap BUILD_GROUP_BUSY_MAP(Client& client, const UserSet& set, const DosDate& date) {
  // Groups are expanded for the current user first, so the map is built from the expanded set and
  // not from the group entries as chosen.
  const UserSet expanded = EXPAND_GROUPS(client.session, client.session.client.current_user, set);
  GuestBusyMaps source(client.session, expanded, {});
  return source.day_busy_map(date);
}

}  // namespace mrv::dos::ui
