/*
 * Searches item descriptions one day at a time and opens each hit in a view. FIND_TEXT_IN_ITEMS
 * puts the text in capitals, turns away kinds it may not search, and walks the days, loading each
 * into the session's shared day list. A match goes to show_hit, which hands the view a reference
 * to the continue word, so the dialog opened there decides whether the walk goes on. FindScope
 * spans the walk and restores the selected date at its end.
 */
#include "win/views/find/find_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/win/win16.h"
#include "store/base/byte_routines.h"
#include "store/base/guest_access.h"
#include "store/base/kept_value.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/day_queries.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "win/views/daily/daily_actions.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/list/list_texts.h"
#include "win/views/list/list_view.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/navigator/navigator.h"

namespace mrv::views {
namespace {

constexpr win::UINT MSG_SELECT_TASK = 1531, MSG_SELECT_PHONE_MESSAGE = 1534;
constexpr std::size_t kSearchedBytes = 696;  // the view window's 693 and a task's three-character prefix

char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// FindInProgress for the search and SelectedDate back to the date it began on, however it ends.
class FindScope {
 public:
  // The date is kept as a copy, because show_hit may overwrite selected_date and the caller's
  // reference could be to that very field.
  FindScope(FindHost& host, const DosDate& date) : host_(host), date_(date) {
    if (host_.editor) host_.editor->find_in_progress = true;
  }
  ~FindScope() {
    Session& session = *host_.session;
    session.client.selected_date = date_;
    // With a navigator window open the date goes back through it alone; the active view is
    // messaged directly only when there is none.
    if (NavigatorHost* nav = navigator_host(); nav && nav->navigator_window) {
      SET_NAVIGATOR_DATE(*nav, date_);
    } else if (host_.active_view) {
      session.client.selected_date.year = 1;  // the view sees a new date
      win::SendMessage(host_.active_view, MSG_SET_DATE, 0, PACK_DATE(date_));
    }
    if (host_.editor) host_.editor->find_in_progress = false;
  }
  FindScope(const FindScope&) = delete;
  FindScope& operator=(const FindScope&) = delete;

 private:
  FindHost& host_;
  DosDate date_;
};

// A day that needs no loading gets an emptied list, so no items of an earlier day stay behind, and
// false makes the walk skip it.
bool read_day(Session& session, const DosDate& day) {
  if (!DAY_NEEDS_LOADING(session, day, session.client.current_user)) {
    session.day_list.current.reset();
    return false;
  }
  session.day_list.single_day_load = true;
  READ_DAY(session, day);
  return true;
}

// The description as the viewer may read it, bounded; empty when it is withheld.
std::string searchable_text(ItemTexts& texts, const ItemRecord& item) {
  // The buffer is one byte longer than the span handed out, so its last byte stays zero however
  // long the description is.
  std::array<std::uint8_t, kSearchedBytes + 1> buffer{};
  const int length = static_cast<int>(std::min<std::size_t>(item.description_length.get(), kSearchedBytes));
  if (!GET_ITEM_SHOWN_TEXT(texts, item, text_viewer(*texts.session), std::span(buffer).first(kSearchedBytes), length))
    return {};
  return std::string(reinterpret_cast<const char*>(buffer.data()), strnlen(reinterpret_cast<const char*>(buffer.data()), kSearchedBytes));
}

// When several time views are open the monthly one wins, then the weekly, then the daily.
win::HWND time_view(const FindHost& h) {
  return h.monthly_view ? h.monthly_view : h.weekly_view ? h.weekly_view : h.daily_view;
}

win::UINT select_message(int kind) {
  switch (kind & 0x7F) {
    case kTasks: return MSG_SELECT_TASK;
    case kENotes: return MSG_SELECT_PHONE_MESSAGE;
    default: return MSG_SELECT_APPOINTMENT;
  }
}

// Shows and opens the hit at index i of the day; the continue word gets the dialog's answer.
bool show_hit(FindHost& h, const DosDate& day, int i, win::WORD& word) {
  // Returns true only for a hit shown in the list. With no view open at all, the continue word
  // keeps its value and the walk goes on.
  Session& session = *h.session;
  win::ParamRef<win::WORD> ref(&word);
  if (h.list_view) {
    if (ListViewState* list = list_view_state(h.list_view)) SHOW_LIST_FROM(*list, &session.day_list.current[i], true, 0);
    session.client.selected_date = day;
    session.ui.end_wait();
    win::SendMessage(h.list_view, MSG_OPEN_LIST_ITEM, ref, win::MAKELONG(0, 4));
    session.ui.begin_wait();
    return true;
  }
  win::HWND view = time_view(h);
  if (!view) return false;
  win::SendMessage(view, MSG_SET_DATE, 0, PACK_DATE(day));
  // Paints the day at once, so that it is on screen before the dialog opens over it.
  win::UpdateWindow(view);
  session.ui.end_wait();
  win::SendMessage(view, select_message(session.client.item_kind), 0, i);
  win::SendMessage(view, win::WM_COMMAND, 1010, win::MAKELONG(ref, 4));
  session.ui.begin_wait();
  return false;
}

}  // namespace

// The description is taken by value because it is capitalised in place; the pattern must already
// be in capitals. "Call Bob" becomes "CALL BOB" and holds "BOB", but never "Bob". An empty pattern
// matches nothing.
bool description_has(std::string description, const std::string& capitals) {
  for (char& c : description) c = capital(c);
  const auto* pattern = reinterpret_cast<const std::uint8_t*>(capitals.data());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(description.data());
  return !capitals.empty() && FIND_BYTES({pattern, capitals.size()}, {bytes, description.size()}) != nullptr;
}

void FIND_TEXT_IN_ITEMS(FindHost& host, std::string& text, const DosDate& date, int days_back, int days_forward) {
  for (char& c : text) c = capital(c);
  Session& session = *host.session;
  // This return and the refusal below come before FindScope, so neither touches the selected date
  // or the find flag.
  if (session.client.item_kind & kNewItemsBit) return;
  if ((session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) ||
      !IS_KIND_WRITABLE(session)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  FindScope scope(host, date);
  win::WORD word = 1;
  bool shown_in_list = false;
  // The days the dialog allows, clamped to the books' range: a first day after the last finds nothing.
  const int range_first = session.range.start_day;
  const int range_last = GET_DAY_NUMBER(GET_RANGE_END(session.range));
  // Negative day counts are taken as 0. For day 100 with 3 back and 2 forward the walk covers 97
  // to 102; if the range starts at 99, it covers 99 to 102.
  const int first = std::max(range_first, GET_DAY_NUMBER(date) - std::max(0, days_back));
  const int last = std::min(range_last, GET_DAY_NUMBER(date) + std::max(0, days_forward));
  ItemTexts texts;
  texts.session = &session;
  use_heap_reader(texts);
  {
    WaitCursor wait(session.ui);
    DosDate day = date;
    SUBTRACT_DAYS(day, GET_DAY_NUMBER(date) - first);
    for (int n = first; n <= last && word != 0; ++n, INCREMENT_DATE(day)) {
      if (!read_day(session, day)) continue;
      // The size is asked on each pass, since the reread after a hit may leave a shorter or empty
      // list.
      for (int i = 0; i < session.day_list.current.size() && word != 0; ++i) {
        if (!description_has(searchable_text(texts, session.day_list.current[i]), text)) continue;
        // show_hit stands first in the "or", because otherwise an earlier list hit would keep
        // later hits from being shown.
        shown_in_list = show_hit(host, day, i, word) || shown_in_list;
        if (word != 0) read_day(session, day);  // the walk goes on after index i of the day read again
      }
    }
  }
  // The closing message comes after the wait cursor's block but still inside FindScope. A dialog
  // that set the word to 0 suppresses it, and so does a hit in the list; hits in a time view do
  // not.
  if (word != 0 && !shown_in_list)
    session.ui.show_message(host.text ? host.text(kNoMoreOccurrencesText) : std::string(text_by_number(kNoMoreOccurrencesText)), {},
                            MessageKind::kInformation);
}

}  // namespace mrv::views
