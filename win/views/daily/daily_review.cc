/*
 * Steps the current user through the list of new activity, appointments first, then tasks, then
 * messages, moving the view to each node's date and selecting its item there. Progress lives in
 * s.news, whose kind is both the on/off state and the pane under review; s.review holds the
 * flashing mark's state. The button starts or stops a review, the next and skip commands advance
 * within a pane, and an exhausted pane posts a stage command that leads to the following one.
 * Starting saves the date and the row height, a hidden pane's layout is saved when first needed,
 * and stopping restores them.
 */
#include "win/views/daily/daily_review.h"

#include <algorithm>
#include <string>

#include "platform/win/win16.h"
#include "store/base/key_letters.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_view.h"
#include "win/views/geometry/slots.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"
#include "win/views/view_commands.h"

namespace mrv::views {
namespace {

constexpr int kNewActivityButton = 2809;
// How many calls of FLASH_REVIEWED_ITEM each phase lasts: 3 counts down 2, 1, 0, so the third call
// ends phase 1, while 1 reaches 0 on the very next call and ends phase 0.
constexpr int kFlashOn = 3, kFlashOff = 1;
constexpr std::size_t kHandledTextColumn = 55;
constexpr int kAnswerLetter = 4;

Session& session_of(DailyViewState& s) { return *s.host->session; }

int list_of_pane(int pane) { return pane == kPaneTasks ? 1 : pane == kPaneMessages ? 2 : 0; }

int kind_of_pane(int pane) { return pane == kPaneTasks ? kTasks : pane == kPaneMessages ? kENotes : kAppointments; }

win::UINT locate_message(int pane) {
  return pane == kPaneTasks ? MSG_LOCATE_TASK : pane == kPaneMessages ? MSG_LOCATE_MESSAGE : MSG_LOCATE_APPOINTMENT;
}

// The range ends at 2808, so the new activity button (2809) stays enabled during a review and can
// stop it.
void set_tool_buttons(DailyViewState& s, bool enabled) {
  if (!s.window) return;
  for (int id = 2801; id <= 2808; ++id) {
    win::HWND b = win::GetDlgItem(s.window, id);
    if (!b) continue;
    win::EnableWindow(b, enabled ? win::TRUE : win::FALSE);
    win::InvalidateRect(b, nullptr, win::FALSE);
  }
}

void stop_blinking(DailyViewState& s) {
  if (s.host->stop_new_activity_blink) s.host->stop_new_activity_blink();
  if (s.window) win::InvalidateRect(win::GetDlgItem(s.window, kNewActivityButton), nullptr, win::FALSE);
}

// The reviewed kind's node leaves the user's list; a guest without the right to answer leaves the owner's
// notices where they are.
void remove_node(DailyViewState& s, const ReviewedNode& node) {
  // REMOVE_ACTIVITY is given no kind, so callers set client.item_kind to the pane's kind before
  // they come here.
  Session& session = session_of(s);
  if (guest_lacks_right(session, kRightRsvp)) return;
  REMOVE_ACTIVITY(session, session.client.current_user, node.description_offset, node.owner);
}

bool seen(const DailyReview& r, const ReviewedNode& node) {
  return std::find(r.seen.begin(), r.seen.end(), node) != r.seen.end();
}

// The first node of the pane's list that this review has not shown yet, read from the head each time.
bool next_unseen_node(DailyViewState& s, int pane, ReviewedNode& out, DosDate& date) {
  // The position is local, so a removal between two calls cannot leave a stale one behind. With A,
  // B, C listed, A skipped and B removed, the next call passes over A and returns C. On false, out
  // and date are untouched.
  Session& session = session_of(s);
  session.client.item_kind = kNewItemsBit | kind_of_pane(pane);
  ActivityNode node{};
  std::uint32_t position = 0;
  for (int more = GET_FIRST_ACTIVITY(session, session.client.current_user, node, position); more;
       more = GET_NEXT_ACTIVITY(session, session.client.current_user, node, position)) {
    const ReviewedNode n{list_of_pane(pane), node.owner, node.description_offset};
    if (seen(s.news, n)) continue;
    out = n;
    date = node.date;
    return true;
  }
  return false;
}

void show_node_day(DailyViewState& s, int pane, const DosDate& date) {
  REQUEST_DAILY_PANE(s, pane);
  session_of(s).client.item_kind = kNewItemsBit | kind_of_pane(pane);
  if (!s.window) return;
  // Sent, not posted: the date change has to be handled before the caller searches the pane's list
  // for the item.
  win::SendMessage(s.window, MSG_SET_DATE, 1, PACK_DATE(date));
  win::UpdateWindow(s.window);
}

// The next unseen node of the pane that is found in it: true with it selected, false when the list is done.
// A node whose item is gone leaves the list; one found but handled already is passed over.
bool review_next_node(DailyViewState& s, int pane) {
  DailyReview& r = s.news;
  ReviewedNode node;
  DosDate date{};
  while (next_unseen_node(s, pane, node, date)) {
    // Recorded before the search, so every turn of the loop uses up a node. A guest's removal can
    // be refused and the node stay listed; without this entry the loop would fetch it again
    // forever.
    r.seen.push_back(node);
    r.node = node;
    r.node_date = date;
    show_node_day(s, pane, date);
    const int found = LOCATE_DAILY_ITEM(s, locate_message(pane), node.owner, node.description_offset);
    if (found == kNotLocated) {
      remove_node(s, node);
      continue;
    }
    if (found == kLocatedHandled) continue;
    if (s.window) win::UpdateWindow(s.window);
    return true;
  }
  return false;
}

// Both panes on the right while tasks or e-notes are reviewed, if the user had only the other one.
void show_both_lists(DailyViewState& s, int hidden_entry) {
  // hidden_entry is the layout that lacks the pane about to be reviewed; with another layout
  // nothing changes, and saved_entries stays negative, which tells the stop that there is no
  // layout to restore.
  if (s.host->entries != hidden_entry) return;
  if (s.news.saved_entries < 0) s.news.saved_entries = s.host->entries;
  s.host->entries = kDailyBothPanes;
  if (!s.window) return;
  win::SendMessage(s.window, win::WM_SIZE, 0, 0);
  win::SendMessage(s.window, MSG_DAILY_RECTS, 0, 0);
}

void stage(DailyViewState& s, int pane) {
  DailyReview& r = s.news;
  // Tries the given pane and then those after it until one shows a node; 0 ends the chain and the
  // review. With only a new message waiting, a start at appointments passes tasks and returns at
  // messages.
  for (; pane; pane = pane == kPaneAppointments ? kPaneTasks : pane == kPaneTasks ? kPaneMessages : 0) {
    r.kind = pane;
    if (pane == kPaneTasks) show_both_lists(s, kDailyENotesOnly);
    if (pane == kPaneMessages) show_both_lists(s, kDailyTasksOnly);
    if (review_next_node(s, pane)) return;
  }
  STOP_DAILY_REVIEW(s);
}

// Quarter hours per row that keep a short appointment visible: the smaller of the saved setting
// and its length, with a length of 3 taken as 2, held within 1 to 4. Saved 4 gives 2 for a length
// of 3, 4 for a length of 8, and 1 for a length of 0.
int duration_rows(int saved, int quarters) { return std::clamp(std::min(saved, quarters == 3 ? 2 : quarters), 1, 4); }

bool handled_phone_message(DailyViewState& s, DailyListPane& pane, int index) {
  const ItemRecord& item = pane.list[index];
  if (!(item.flags2 & kItem2EntryForm)) return false;
  const std::string text = GET_ITEM_LINE_TEXT(s.texts, item, pane.cache, index, false);
  const char answered = GET_KEY_LETTER(session_of(s), kAnswerLetter);
  // The length test comes first, so front() never meets an empty text. A long text still counts as
  // open when it begins with the answer letter; if that letter is zero, length alone decides.
  return text.size() > kHandledTextColumn && !(answered && text.front() == answered);
}

void show_located_appointment(DailyViewState& s, int index) {
  const ItemRecord& item = s.appointments.list[index];
  if (s.news.kind != kReviewOff) {
    // Worked out from the saved setting, not the current one, so a short appointment does not
    // leave finer rows for the next: from saved 4, a length of 1 gives 1, and a following length
    // of 4 gives 4 again.
    s.host->quarters_per_row = duration_rows(s.news.saved_quarters, item.duration);
    s.repaint_mask = 0xFF;
    if (s.window) win::InvalidateRect(s.window, &s.appointments.rect, win::FALSE);
  }
  if (!s.window) {
    s.appointments.selected = index;
    return;
  }
  win::SendMessage(s.window, 1527, 0, item.start_hour);
  win::UpdateWindow(s.window);
  win::SendMessage(s.window, MSG_SELECT_APPOINTMENT, 0, index);
}

void show_located_row(DailyViewState& s, DailyListPane& pane, int pane_bit, int index) {
  if (index == pane.selected) return;
  // The found row also becomes the top one, which brings it into sight; a row already selected
  // keeps the pane's scroll position.
  pane.selected = pane.first_row = index;
  s.repaint_mask |= pane_bit;
  if (s.window) win::InvalidateRect(s.window, &pane.rect, win::FALSE);
}

win::RECT flash_rect(DailyViewState& s, int pane_bit) {
  DailyListPane& pane = daily_pane(s, pane_bit);
  win::RECT r{};
  if (pane_bit == kPaneAppointments) {
    // Only the first kLayoutItems entries have a box; for no selection or one beyond them the
    // rectangle stays empty.
    if (pane.selected < 0 || pane.selected >= kLayoutItems) return r;
    const win::RECT& box = s.layout.box[pane.selected];
    // A mark 12 wide and 16 high in the box's top right corner: right 200 and top 50 give 185, 52,
    // 197, 68.
    return win::RECT{box.right - 15, box.top + 2, box.right - 3, box.top + 18};
  }
  GET_GRID_CELL_RECT(s.view, pane.rect, r, pane_bit == kPaneTasks ? kTaskCells : kMessageCells,
                     pane_bit == kPaneTasks ? 2 : 1, pane.selected - pane.first_row);
  return r;
}

}  // namespace

void TOGGLE_DAILY_REVIEW(DailyViewState& s) {
  if (s.news.kind != kReviewOff) {
    STOP_DAILY_REVIEW(s);
    return;
  }
  if (!(s.host->new_activity_flag && s.host->new_activity_flag())) return;
  DailyReview& r = s.news;
  // Clears the seen list, so nodes passed over in an earlier review come up again. Rows and date
  // are saved before the first stage runs, because that stage changes them.
  r = DailyReview{};
  r.saved_quarters = s.host->quarters_per_row;
  r.saved_date = session_of(s).client.selected_date;
  r.kind = kReviewStarting;
  s.review.running = true;
  set_tool_buttons(s, false);
  DAILY_REVIEW_STAGE(s);
}

void STOP_DAILY_REVIEW(DailyViewState& s) {
  DailyReview& r = s.news;
  // Makes a second stop harmless: it would otherwise restore the saved values over later changes.
  if (r.kind == kReviewOff) return;
  Session& session = session_of(s);
  s.host->quarters_per_row = r.saved_quarters;
  r.kind = kReviewOff;
  s.review.running = false;
  s.review.flash_phase = 1;
  session.client.item_kind &= ~kNewItemsBit;
  stop_blinking(s);
  if (r.saved_entries >= 0) {
    s.host->entries = r.saved_entries;
    r.saved_entries = -1;
    if (s.window) win::SendMessage(s.window, win::WM_SIZE, 0, 0);
  }
  set_tool_buttons(s, true);
  // When the host goes back to a pending view, the saved date is not restored and no refresh is
  // posted.
  if (s.host->return_to_pending_view && s.host->return_to_pending_view()) return;
  if (!s.window) return;
  // Posted, so they run in this order after the message that caused the stop has been finished.
  win::PostMessage(s.window, MSG_SET_DATE, 0, PACK_DATE(r.saved_date));
  win::PostMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
  win::PostMessage(s.window, MSG_REFRESH_ACTIVITY, 1, 0);
}

// The kind names the pane just finished, so each case starts the one after it.
void DAILY_REVIEW_STAGE(DailyViewState& s) {
  switch (s.news.kind) {
    case kPaneAppointments: stage(s, kPaneTasks); return;
    case kPaneTasks: stage(s, kPaneMessages); return;
    case kPaneMessages: STOP_DAILY_REVIEW(s); return;
    case kReviewStarting:
      if (!(s.host->new_activity_flag && s.host->new_activity_flag())) return;
      stop_blinking(s);
      stage(s, kPaneAppointments);
      return;
    default: return;  // no review runs
  }
}

void DAILY_REVIEW_NEXT(DailyViewState& s, bool done, win::LPARAM lParam) {
  DailyReview& r = s.news;
  if (r.kind != kPaneAppointments && r.kind != kPaneTasks && r.kind != kPaneMessages) return;
  if (s.active_pane != r.kind) return;
  const DailyListPane& pane = daily_pane(s, r.kind);
  const win::DWORD l = static_cast<win::DWORD>(lParam);
  // The command counts only for the item under review. A low word of 0 means the selected row must
  // be that item; otherwise the high word carries the index, so 0x00050001 is accepted only while
  // reviewed is 5.
  if (win::LOWORD(l) == 0 ? pane.selected != r.reviewed : win::HIWORD(l) != r.reviewed) return;
  if (done) {
    const ItemRecord* item = PICK_DAILY_ITEM(s);
    // Only FYI items and notices leave the list here; others stay in it, and the seen list keeps
    // this review from showing them twice.
    if (item && ((item->flags2 & kItem2Fyi) || (item->flags & kItemNotice))) {
      session_of(s).client.item_kind = kNewItemsBit | kind_of_pane(r.kind);
      remove_node(s, r.node);
    }
  }
  // The stage is posted, not called, so this command finishes first; kind still names the
  // exhausted pane when it arrives.
  if (!review_next_node(s, r.kind) && s.window) win::PostMessage(s.window, win::WM_COMMAND, MSG_REVIEW_STAGE, 0);
}

// Returns the row of the first item matching both owner and offset, kNotLocated, or
// kLocatedHandled. MSG_LOCATE_MESSAGE_ANY also searches the messages but skips the handled test.
int LOCATE_DAILY_ITEM(DailyViewState& s, win::UINT message, int owner, std::uint32_t description_offset) {
  const int pane_bit = message == MSG_LOCATE_APPOINTMENT ? kPaneAppointments
                       : message == MSG_LOCATE_TASK      ? kPaneTasks
                                                         : kPaneMessages;
  DailyListPane& pane = daily_pane(s, pane_bit);
  int index = kNotLocated;
  for (int i = 0; i < pane.list.size(); ++i) {
    const ItemRecord& item = pane.list[i];
    if (item.owner == owner && item.description_offset == description_offset) {
      index = i;
      break;
    }
  }
  REQUEST_DAILY_PANE(s, pane_bit);
  if (index != kNotLocated) {
    if (pane_bit == kPaneAppointments) show_located_appointment(s, index);
    else show_located_row(s, pane, pane_bit, index);
    // The row is already selected by now; only the result, and with it news.reviewed, changes to
    // kLocatedHandled.
    if (message == MSG_LOCATE_MESSAGE && handled_phone_message(s, pane, index)) index = kLocatedHandled;
  }
  s.news.reviewed = index;
  return index;
}

void FLASH_REVIEWED_ITEM(DailyViewState& s) {
  DailyReview& r = s.news;
  DailyReviewMarks& m = s.review;
  if (r.kind != kPaneAppointments && r.kind != kPaneTasks && r.kind != kPaneMessages) return;
  if (--r.flash_count > 0) return;
  m.flash_phase = !m.flash_phase;
  r.flash_count = m.flash_phase ? kFlashOn : kFlashOff;
  if (!s.window || s.active_pane != r.kind) return;
  // Once the user selects another row, the phase is put back to 1 at each change, so the mark
  // there does not blink.
  if (daily_pane(s, r.kind).selected != r.reviewed) m.flash_phase = 1;
  m.flash_rect = flash_rect(s, r.kind);
  m.flash_mode = true;
  win::InvalidateRect(s.window, &m.flash_rect, win::FALSE);
  // Paints at once, while flash_mode is still set; a paint left to the queue would come after it
  // is cleared.
  win::UpdateWindow(s.window);
  m.flash_mode = false;
}

bool daily_review_message(DailyViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_COMMAND:
      switch (wParam) {
        case kNewActivityButton: TOGGLE_DAILY_REVIEW(s); return true;
        case MSG_REVIEW_STAGE: DAILY_REVIEW_STAGE(s); return true;
        case kReviewNext: DAILY_REVIEW_NEXT(s, true, lParam); return true;
        case kReviewSkip: DAILY_REVIEW_NEXT(s, false, lParam); return true;
        default: return false;
      }
    case MSG_REVIEW_STAGE: DAILY_REVIEW_STAGE(s); return true;
    case MSG_LOCATE_APPOINTMENT:
    case MSG_LOCATE_TASK:
    case MSG_LOCATE_MESSAGE:
    case MSG_LOCATE_MESSAGE_ANY:
      // The result is not passed to the sender; it remains in s.news.reviewed.
      LOCATE_DAILY_ITEM(s, message, static_cast<int>(wParam), static_cast<std::uint32_t>(lParam));
      return true;
    default:
      return false;
  }
}

}  // namespace mrv::views
