/*
 * Searches the entries of a date range for a text and steps through the matches one at a time. The
 * questions give the range and the text; the searches then load one day's list after another into
 * the session and return a day with a position in its list. The main loop shows that match, and
 * the next key searches on, searches back, hands the entry to its view for change or deletion, or
 * ends. All loads share session.day_list.current, so a position means something only while its own
 * day is loaded. DateScope looks after the selected date throughout.
 */
#include "dos/mrv/find/find_text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/dayview/list_dates.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/edit_buffer.h"
#include "store/dates/dates.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kPgUp = 0x49, kPgDn = 0x51, kDel = 0x53;
constexpr int kTextPromptKind = 35, kMatchKeyLine = 49, kNoMoreText = 427;
constexpr int kEndDateDays = 30;
constexpr std::size_t kReadLength = kDescriptionLines * kDescriptionLineLength;

struct Match {
  DosDate day;
  int position;  // in the day's list
};

// Changes a to z only; other characters are compared as they are.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void load_day(Session& session, const DosDate& day) {
  session.day_list.single_day_load = true;
  LOAD_CURRENT_DAY_LIST(session, day);
}

// The first match on the day at or after the position.
std::optional<int> match_on_day(Session& session, const DosDate& day, int from, const std::string& text) {
  // A start position past the end of the list gives no match, which is how a search leaves the day
  // after its last entry.
  load_day(session, day);
  const DayList& list = session.day_list.current;
  for (int p = std::max(from, 0); p < list.size(); ++p)
    if (!list[p].is_deleted() && entry_holds_text(session, list[p], text)) return p;
  return std::nullopt;
}

std::optional<Match> search_forward(Session& session, DosDate day, int from, const DosDate& last,
                                    const std::string& text) {
  // The start position counts for the first day only: after a match at position 2 the search
  // resumes at 3 there, and at 0 on each later day. A last day before the first gives no match at
  // all.
  while (!COMPARE_DATES(day, CompareMode::kAfter, last)) {
    if (auto p = match_on_day(session, day, from, text)) return Match{day, *p};
    from = 0;
    if (!ADD_DAYS(day, 1)) break;
  }
  return std::nullopt;
}

// From the day before the match back to the first day: the last match of the latest day that has one.
std::optional<Match> search_back(Session& session, DosDate day, const DosDate& first, const std::string& text) {
  // The step back comes before the test, so the day of the present match is not searched again.
  while (ADD_DAYS(day, -1) && !COMPARE_DATES(day, CompareMode::kBefore, first)) {
    std::optional<int> last;
    // With matches at positions 1 and 4 the calls start at 0, 2 and 5; the third finds nothing and
    // 4 remains.
    for (auto p = match_on_day(session, day, 0, text); p; p = match_on_day(session, day, *p + 1, text)) last = p;
    if (last) return Match{day, *last};
  }
  return std::nullopt;
}

// The current date as it was, unless the search hands an entry over; either way the calendar shows the day
// that is current afterwards, also after Esc at one of the questions.
class DateScope {
 public:
  explicit DateScope(Client& client) : client_(client), kept_(client.session.client.selected_date) {}
  ~DateScope() {
    // The date is put back before the calendar is drawn, or the drawing would show the day of the
    // last match.
    if (!keep_) client_.session.client.selected_date = kept_;
    if (client_.parts.draw_month_calendar) client_.parts.draw_month_calendar();
  }
  void keep() { keep_ = true; }
  // A copy would put the date back a second time when it ended.
  DateScope(const DateScope&) = delete;
  DateScope& operator=(const DateScope&) = delete;

 private:
  Client& client_;
  DosDate kept_;
  bool keep_ = false;
};

void type_ahead(Client& client, std::initializer_list<std::uint16_t> keys) {
  ViewState& v = client.view;
  // Keys still waiting from before are dropped, so the view's menu gets these first; keys beyond
  // the array's size are left out.
  v.typed_ahead_count = v.typed_ahead_index = 0;
  for (std::uint16_t k : keys)
    if (v.typed_ahead_count < v.typed_ahead.size()) v.typed_ahead[v.typed_ahead_count++] = k;
}

// The entry handed to the view of its kind, which the menus open with the keys typed ahead.
void hand_over(Client& client, const ItemRecord& entry, FoundRequest request) {
  Session& session = client.session;
  DayViewState& view = client.day_view;
  // The entry goes both into the edit record and into the view's own found_entry, together with
  // what is to be done with it.
  session.edit.item.record = entry;
  view.found_entry = entry;
  view.found_request = request;
  view.edit_preset = true;
  switch (base_kind(client)) {
    case kTasks: type_ahead(client, {'T'}); break;
    case kENotes: type_ahead(client, {'N'}); break;
    default: type_ahead(client, {'A', 'C'}); break;
  }
}

// The match copied into the edit record, its text (as the viewer may see it) into the nine lines the details
// panel shows.
void show_in_edit_buffer(Session& session, const ItemRecord& entry) {
  EditBuffer& e = session.edit;
  e.item.record = entry;
  const EntryText seen = GET_ENTRY_TEXT(session, session.client.logon_user, entry, entry.owner, kReadLength, true);
  const std::vector<std::uint8_t> bytes(seen.text.begin(), seen.text.end());
  UNPACK_DESCRIPTION_LINES(bytes, e.lines);
  // The lines were just filled from first to last, so the order is set back to match; one left
  // from another entry would mix them up.
  e.line_order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

bool ask_range(Client& client, DosDate& first, DosDate& last, std::string& text) {
  DatePromptOptions start;
  start.mode = DatePromptMode::kStartDate;
  if (PROMPT_FOR_DATE(client, first, start) == 0) return false;
  // The end date offered depends on the start just given: 1 March proposes 31 March.
  last = first;
  ADD_DAYS(last, kEndDateDays);
  DatePromptOptions end;
  end.mode = DatePromptMode::kEndDate;
  end.keep_given_date = true;
  if (PROMPT_FOR_DATE(client, last, end) == 0) return false;
  char answer[kSearchTextLength + 1] = {};
  client.prompt.kind = kTextPromptKind;
  if (ASK_ON_PROMPT_LINE(client, answer, static_cast<int>(kSearchTextLength)) == 0 || answer[0] == 0) return false;
  text = answer;
  // entry_holds_text raises only the entry's side to capitals, so the text sought must already be
  // in them.
  for (char& c : text) c = upper(c);
  return true;
}

}  // namespace

bool entry_holds_text(Session& session, const ItemRecord& entry, const std::string& text) {
  // find would report an empty text in every entry.
  if (text.empty()) return false;
  const EntryText seen = GET_ENTRY_TEXT(session, session.client.logon_user, entry, entry.owner, kReadLength, true);
  // An entry whose text the user may not read counts as no match, so the search does not give away
  // what it holds.
  if (!seen.allowed) return false;
  std::string shown = seen.text;
  // Zero bytes count as spaces, so words parted by one are still found as a phrase typed with a
  // space.
  std::replace(shown.begin(), shown.end(), '\0', ' ');
  for (char& c : shown) c = upper(c);
  return shown.find(text) != std::string::npos;
}

void FIND_TEXT_IN_ENTRIES(Client& client) {
  Session& session = client.session;
  if (new_items_form(client)) return;
  const ClientState& c = session.client;
  // A guest is turned away when limited to short descriptions, and also when lacking the right to
  // the kind of item on view.
  if (c.guest_access && ((c.guest_rights & kRightShortDescriptions) || !(c.guest_rights & kind_access_right(c.item_kind)))) {
    SHOW_GUEST_NOT_ALLOWED(client);
    return;
  }
  DosDate first = session.client.selected_date, last = first;
  std::string text;
  bool handed = false;
  {
    // Made before the questions, so the early return below also passes through its destructor.
    DateScope date(client);
    if (!ask_range(client, first, last, text)) return;
    KeyLineGuard wait(client, kWaitLine);
    std::optional<Match> match = search_forward(session, first, 0, last, text);
    // True while the match on show is the last thing that happened; a new search clears it, so
    // false after the loop means the search ran out.
    bool shown_last = false;
    while (match) {
      load_day(session, match->day);
      // Taken as a copy, since the list it comes from is replaced by the next load.
      const ItemRecord entry = session.day_list.current[match->position];
      show_in_edit_buffer(session, entry);
      session.client.selected_date = match->day;
      if (client.parts.draw_month_calendar) client.parts.draw_month_calendar();
      if (!(entry.flags2 & kItem2EntryForm)) SHOW_ITEM_DETAILS(client, &entry);
      else if (!client.parts.run_pinkpad) SHOW_NOT_AVAILABLE(client);
      else PUT_BACK_CLIENT_KEY(client, client.parts.run_pinkpad(3, &entry));  // the form's key is the search's
      shown_last = true;
      std::uint16_t key = 0;
      int key_class;
      {
        // The block ends this key line as soon as a key is read, before another search starts.
        KeyLineGuard line(client, kMatchKeyLine);
        key_class = READ_COMMAND_KEY(client, key);
      }
      if (key == kPgDn) {
        match = search_forward(session, match->day, match->position + 1, last, text);
        shown_last = false;
      } else if (key == kPgUp) {
        // Nothing earlier than the first day is searched, so PgUp there ends the loop, and the
        // closing message follows.
        if (match->day == first) {
          SOUND_TWO_TONE(client);
          match.reset();
        } else {
          match = search_back(session, match->day, first, text);
        }
        shown_last = false;
      } else if (key_class == kClassEnter || key == kDel) {
        hand_over(client, entry, key == kDel ? FoundRequest::kDelete : FoundRequest::kModify);
        handed = true;
        match.reset();
      } else {
        // Any other key ends the search without that message, as shown_last is still true.
        SOUND_TWO_TONE(client);
        match.reset();
      }
    }
    if (!shown_last && !handed)
      SHOW_MESSAGE_BOX(client, std::string(text_by_number(kNoMoreText)).c_str(), nullptr, client.colours.message);
    // Must come before the block closes, where the destructor would otherwise restore the old
    // date.
    if (handed) date.keep();  // the view opens on the entry's day
  }
  // The searches have replaced the current day's list, so the view has to load its own again.
  // Leaving at a question skips this, as nothing was loaded by then.
  client.day_view.reload = true;
  client.view.last_hook = nullptr;
}

}  // namespace mrv::dos::ui
