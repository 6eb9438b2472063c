/*
 * Runs the day view from its first painting to the key that closes it. After the opening cases (an
 * empty new-items list, a preset or empty day that goes straight to the create screen, a hit of
 * the text search), a loop highlights a row, waits, reads a key with its class and dispatches it.
 * Actions answer with an ActionResult, which decides whether the list is reloaded or the view
 * ends. Follow-up work is left for the caller in the shared view state, as typed-ahead keys or
 * flags.
 */
#include "dos/mrv/dayview/day_view.h"

#include "dos/ui/screen/main_screen.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/list_dates.h"
#include "dos/mrv/dayview/preview.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/date_keys.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/input/mouse.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/scratch_sets.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"
#include "store/users/namestr_file.h"

namespace mrv::dos::ui {

namespace {

// Scan codes, some of which equal letters: kDel, 0x53, is also 'S'. The class read with a key
// tells the two apart, which is why RUN_DAY_VIEW switches on the class before the key.
constexpr std::uint16_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42,
                        kF9 = 0x43, kF10 = 0x44, kIns = 0x52, kDel = 0x53;
constexpr std::uint16_t kUp = 0x48, kDown = 0x50, kPgUp = 0x49, kPgDn = 0x51;
// Full key words, scan code high and character low, so Alt-W is 0x11 over a zero character.
constexpr std::uint16_t kCtrlBackspace = 0x0E7F, kAltW = 0x1100;
constexpr std::uint16_t kCtrlE = 5, kCtrlF = 6, kCtrlQ = 17, kCtrlR = 18, kCtrlU = 21, kCtrlX = 24, kAltX = 45;
constexpr int kSecondKeyLine = 4;

int key_line_of_kind(const Client& client) {
  const bool fresh = new_items_form(client);
  switch (base_kind(client)) {
    case kTasks: return fresh ? 8 : 5;
    case kENotes: return fresh ? 9 : 6;
    default: return fresh ? 7 : 3;
  }
}

int help_topic_of_kind(const Client& client) {
  const bool enote = base_kind(client) == kENotes;
  if (new_items_form(client)) return enote ? kNewENotesHelpTopic : kNewItemsHelpTopic;
  return enote ? kENotesHelpTopic : kDayViewHelpTopic;
}

// The mouse as this view reads it; the menus' classes come back after each read.
class ViewMouseClasses {
 public:
  explicit ViewMouseClasses(Client& client) : client_(client), kept_(client.input.mouse_classes) {
    auto& classes = client.input.mouse_classes;
    // The table is indexed by distance from the left button. Both buttons together act as F8; in
    // the new-items form left answers N and right answers Y.
    classes[kMouseBoth - kMouseLeft] = {kF8, kClassCommand};
    if (new_items_form(client)) {
      classes[kMouseLeft - kMouseLeft] = {'N', kClassCharacter};
      classes[kMouseRight - kMouseLeft] = {'Y', kClassCharacter};
    }
  }
  ~ViewMouseClasses() {
    client_.input.mouse_classes = kept_;
    // These three follow the whole-table restore and overwrite its first slots, so Enter, F10 and
    // F3 stand there whatever the table held before the read.
    client_.input.mouse_classes[0] = {13, kClassEnter};
    client_.input.mouse_classes[1] = {kF10, kClassCommand};
    client_.input.mouse_classes[2] = {kF3, kClassView};
  }
  ViewMouseClasses(const ViewMouseClasses&) = delete;
  ViewMouseClasses& operator=(const ViewMouseClasses&) = delete;

 private:
  Client& client_;
  std::array<KeyClassPair, 7> kept_;
};

void type_ahead(Client& client, std::initializer_list<std::uint16_t> keys) {
  ViewState& v = client.view;
  v.typed_ahead_count = v.typed_ahead_index = 0;
  for (std::uint16_t k : keys)
    if (v.typed_ahead_count < v.typed_ahead.size()) v.typed_ahead[v.typed_ahead_count++] = k;
}

// The calendar's keys: the menus' own while the menus run the view, else the calendar's routines themselves.
void step_date(Client& client, std::uint16_t key) {
  const GuestPickers& seams = client.day_view.pickers;
  if (seams.step_date) seams.step_date(client, key);
  else STEP_DATE_BY_KEY(client, key);
}

void prompt_for_date(Client& client) {
  const GuestPickers& seams = client.day_view.pickers;
  if (seams.prompt_for_date) {
    seams.prompt_for_date(client);
    return;
  }
  DosDate date{};
  PROMPT_FOR_DATE(client, date);  // the date asked becomes the current date; Esc leaves it
}

// A 0 means the key was used up as a day number; any other value goes on to ANSWER_ENTRY as a
// typed letter.
std::uint16_t type_day_number(Client& client, std::uint16_t key) {
  const GuestPickers& seams = client.day_view.pickers;
  return seams.type_day_number ? seams.type_day_number(client, key) : TYPE_DAY_NUMBER(client, key);
}

// The entry the text search handed over, in the list as the view loaded it; none when it is gone.
ItemRecord* entry_found_again(Client& client) {
  const ItemRecord& want = client.day_view.found_entry;
  for (ItemRecord* r = first_list_entry(client); r != nullptr; r = next_list_entry(client, r))
    if (r->owner == want.owner && r->description_offset == want.description_offset && r->date == want.date) return r;
  return nullptr;
}

void browse_users(Client& client, int mode) {
  if (client.day_view.pickers.browse_users) client.day_view.pickers.browse_users(client, mode);
  else SHOW_NOT_AVAILABLE(client);
}

// A guest needs his own change right and a directory without the option that bars guests from
// creating. Nothing is shown here; callers show the refusal or just skip the create screen.
bool may_create(const Client& client) {
  const ClientState& c = client.session.client;
  if (!c.guest_access) return true;
  return !(client.session.directory.settings.options_a & kOptionGuestsCreateNothing) && (c.guest_rights & kRightCreateModify);
}

void redraw_list(Client& client) { RELOAD_DAY_PREVIEW(client); }

ActionResult run_entry_screen(Client& client, const std::function<int(Client&)>& screen) {
  if (!screen) {
    SHOW_NOT_AVAILABLE(client);
    return ActionResult::kStay;
  }
  // The screens return plain ints in the enum's order: 0 stay, 1 list changed, 2 end the view.
  return static_cast<ActionResult>(screen(client));
}

}  // namespace

int RUN_DAY_VIEW(Client& client) {
  Session& session = client.session;
  DayViewState& view = client.day_view;
  ScratchSet scratch = ALLOC_SCRATCH_SET(session);
  const int topic = help_topic_of_kind(client);
  KeyLineGuard line(client, key_line_of_kind(client));
  HelpTopicGuard help(client, topic);
  view.open_new_activity = false;
  // Saved before the reload, which may move the highlight; a view opened directly gets the row
  // back, held to the last row of the list.
  const int kept_row = view.current_row;
  RELOAD_DAY_PREVIEW(client);
  if (view.opened_directly) {
    view.current_row = std::min(kept_row, kItemRows - 1);
    CLEAR_USER_SET(session.edit.item.guests);
  }
  const auto empty = [&] { return item_rows(session).GET_ITEM_ROW(0) == nullptr; };
  // With no news there is nothing to show, so the view closes at once. A guest is left out of
  // this, and his visit clears no notices here.
  if (new_items_form(client) && empty() && !session.client.guest_access) {
    // Only this kind's list of news is emptied: the other kinds' notices stay.
    CLEAR_ACTIVITY_KIND(session, session.client.current_user, session.client.item_kind);
    return topic;
  }
  view.open_repeat_menu = false;
  if (view.create_preset) {
    // A view handed over a new appointment: it is made at once, whatever the day holds.
    if (run_entry_screen(client, view.entries.create) == ActionResult::kEndView) return topic;
    redraw_list(client);
  } else if (!view.opened_directly && empty() && !new_items_form(client) && may_create(client) &&
      day_mark_mode(client) == 0) {
    // A day without entries starts the entry form at once.
    view.opened_directly = false;
    if (run_entry_screen(client, view.entries.create) == ActionResult::kEndView) return topic;
    redraw_list(client);
  }
  view.opened_directly = false;
  // Taken and reset in one step, so that a request found set during the loop is a new one, as the
  // Ctrl-F case expects.
  const FoundRequest request = std::exchange(view.found_request, FoundRequest::kNone);
  if (request != FoundRequest::kNone) {
    view.found = entry_found_again(client);
    if (view.found) {
      SHOW_DAY_PREVIEW(client);
      view.current_row = 0;
    }
  }
  // A request on an empty list is dropped, and the view waits for a key as usual.
  bool handed_over = request != FoundRequest::kNone && item_rows(session).GET_ITEM_ROW(0) != nullptr;
  for (bool running = true; running;) {
    // A reload can leave the highlight below the last entry. With rows 0 to 2 filled and the
    // highlight on 5 it climbs to 2; on an empty list it stops at 0.
    if (item_rows(session).GET_ITEM_ROW(view.current_row) == nullptr && view.current_row > 0) {
      while (view.current_row > 0 && !item_rows(session).GET_ITEM_ROW(view.current_row)) --view.current_row;
    }
    if (item_rows(session).GET_ITEM_ROW(view.current_row))
      PAINT_ITEM_ROW(client, view.current_row, client.colours.list_highlight);
    SHOW_ITEM_STATUS(client, view.current_row);
    // A return of 1 leads to a reload with no key read; the notifier's request is cleared first,
    // so it does not stay pending into the next wait.
    if (!handed_over && IDLE_UNTIL_KEY(client) == 1) {
      client.run.notifier_request = 0;
      redraw_list(client);
      continue;
    }
    std::uint16_t key = 0;
    int key_class = 0;
    if (handed_over) {
      // The search's Enter or Del, as if typed on its entry.
      handed_over = false;
      key_class = request == FoundRequest::kModify ? kClassEnter : kClassCommand;
      key = request == FoundRequest::kModify ? 13 : kDel;
    } else {
      // The mouse table lasts just for this block, so screens and boxes opened by the key find the
      // menus' classes.
      ViewMouseClasses mouse(client);
      key_class = READ_COMMAND_KEY(client, key);
    }
    ActionResult result = ActionResult::kStay;
    switch (key_class) {
      case kClassEscape:
        running = false;
        break;
      // Enter shows the text of a new item, creates on an empty row and modifies on a filled one,
      // each with its own test of guest rights.
      case kClassEnter:
        if (new_items_form(client)) result = SHOW_ENTRY_DETAILS(client);
        else if (item_rows(session).GET_ITEM_ROW(view.current_row) == nullptr)
          result = !may_create(client) ? (SHOW_INSUFFICIENT_RIGHTS(client), ActionResult::kStay)
                                       : run_entry_screen(client, view.entries.create);
        else if (!refuse_to_guest(client, kRightCreateModify)) result = run_entry_screen(client, view.entries.modify);
        break;
      case kClassMove:
        if (new_items_form(client)) break;
        step_date(client, key);
        // The old row number means nothing on another day, so the highlight starts again at the
        // top.
        view.current_row = 0;
        redraw_list(client);
        break;
      case kClassView:
        if (new_items_form(client)) break;
        if (!view.pickers.personal_views) {
          SHOW_NOT_AVAILABLE(client);
          break;
        }
        // A view that ended with a letter (or an entry handed over) reopens through the keys typed ahead.
        if (view.pickers.personal_views(client)) {
          running = false;
          break;
        }
        REDRAW_MAIN_SCREEN(client);
        redraw_list(client);
        break;
      case kClassDate:
        if (new_items_form(client)) break;
        prompt_for_date(client);
        view.current_row = 0;
        redraw_list(client);
        break;
      case kClassCtrlL:
        // For tasks the switch lasts until the view ends, where narrow_tasks is reset; for the
        // other kinds it flips a session flag that the view does not put back.
        if (base_kind(client) == kTasks) view.narrow_tasks = !view.narrow_tasks;
        else session.intl.intl_flags ^= kIntlLookAheadOff;
        view.current_row = 0;
        redraw_list(client);
        break;
      case kClassCharacter:
        if (!new_items_form(client)) {
          key = type_day_number(client, key);
          if (key == 0) {
            view.current_row = 0;
            redraw_list(client);
            break;
          }
        }
        result = ANSWER_ENTRY(client, static_cast<std::uint8_t>(key & 0xFF));
        break;
      default:
        switch (key) {
          case kUp: case kDown: case kPgUp: case kPgDn: MOVE_ITEM_HIGHLIGHT(client, key); break;
          case kIns:
            if (new_items_form(client)) result = SHOW_ENTRY_DETAILS(client);
            else if (!may_create(client)) SHOW_INSUFFICIENT_RIGHTS(client);
            else result = run_entry_screen(client, view.entries.create);
            break;
          case kDel: result = DELETE_ENTRY(client, false); break;
          case kCtrlBackspace: result = QUIET_DELETE_ENTRY(client); break;
          case kF1: SHOW_HELP_PAGE(client); break;
          case kF2:
            if (!new_items_form(client)) PAUSE_WITH_KEY_LINE(client, kSecondKeyLine);
            break;
          case kF4: result = TOGGLE_TASK_DONE(client); break;
          case kF6:
            if (new_items_form(client)) break;
            // F6 does not open the news itself: it sets the flag and ends the view, leaving the
            // rest to the caller. With no notices the view stays open.
            if (HAS_ANY_ACTIVITY(session, session.client.current_user)) {
              view.open_new_activity = true;
              running = false;
            } else {
              SHOW_NO_NEW_ITEMS(client);
            }
            break;
          case kF7: result = SHOW_ENTRY_DETAILS(client); break;
          case kF8: result = CHANGE_ENTRY_PEOPLE(client, false); break;
          case kF9: result = CHANGE_ENTRY_PEOPLE(client, true); break;
          case kF10: running = false; break;
          case kCtrlE: browse_users(client, 3); redraw_list(client); break;
          case kCtrlR: browse_users(client, 2); redraw_list(client); break;
          case kCtrlF:
            if (!view.pickers.find_text) {
              SHOW_NOT_AVAILABLE(client);
              break;
            }
            view.pickers.find_text(client);
            // A match handed over reopens the view of its kind through the keys typed ahead.
            if (view.found_request != FoundRequest::kNone) running = false;
            else redraw_list(client);
            break;
          case kAltW:
            if (client.parts.run_memo_calculator) client.parts.run_memo_calculator();
            else SHOW_NOT_AVAILABLE(client);
            redraw_list(client);
            break;
          // These three close the view and leave letters in the typed-ahead buffer, to be taken as
          // keystrokes once the view is gone.
          case kCtrlU: type_ahead(client, {'O', 'C'}); running = false; break;
          case kCtrlQ: type_ahead(client, {'O', 'Q'}); running = false; break;
          case kAltX: type_ahead(client, {'O', 'A', 'C'}); running = false; break;
          // The exception skips the closing steps after the loop, while the local guards are still
          // destroyed on the way out.
          case kCtrlX: throw AbortToMenu{};
          default: SOUND_TWO_TONE(client); break;
        }
    }
    if (result == ActionResult::kEndView) running = false;
    if (result == ActionResult::kListChanged) {
      // The row is saved because the reload may move it. Deleting the last of four entries leaves
      // row 3 empty, so the highlight goes to row 2.
      const int row = view.current_row;
      redraw_list(client);
      view.current_row = row;
      if (!item_rows(session).GET_ITEM_ROW(view.current_row) && view.current_row > 0) --view.current_row;
      // Dealing with the last new item ends the view; an ordinary day stays open when it empties.
      if (new_items_form(client) && empty()) running = false;
    }
  }
  // The row is painted back to normal, so the list left on the screen shows no highlight.
  SHOW_ITEM_STATUS(client, view.current_row);
  if (item_rows(session).GET_ITEM_ROW(view.current_row))
    PAINT_ITEM_ROW(client, view.current_row, client.colours.list_normal);
  view.narrow_tasks = false;
  return topic;
}

}  // namespace mrv::dos::ui
