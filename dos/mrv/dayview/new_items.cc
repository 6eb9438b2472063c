/*
 * Shows a user the new entries of one kind and then settles which of them stop being new.
 * REVIEW_NEW_ITEMS_AT_START runs the day view under a status box, reloads the new entries and
 * drops the activity of those dealt with. The session's item kind carries the new-entries bit as a
 * switch, so each step sets it for as long as it is needed and then puts it back.
 */
#include <array>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/runtime/screen/markup.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/users/activity_queue.h"

namespace mrv::dos::ui {

namespace {

constexpr int kBoxColumn = 2, kBoxRow = 3, kBoxHeight = 5;

// The three headings are padded to the same 32 visible characters, so the box has one width for
// every kind.
const char* box_heading(int kind) {
  switch (kind & ~kNewItemsBit) {
    case kENotes: return "`0 NEW eNotes / Pinkpad STATUS:   `m";
    case kTasks: return "`0 NEW TASK(S) STATUS:            `m";
    default: return "`0 NEW APPOINTMENT(S) STATUS:     `m";
  }
}

// The kind's new entries as the list shows them, in the current day list.
void load_new_items(Client& client) {
  Session& session = client.session;
  const int kept = session.client.item_kind;
  session.client.item_kind |= kNewItemsBit;
  LOAD_CURRENT_DAY_LIST(session, session.client.selected_date);
  session.client.item_kind = kept;
}

}  // namespace

void DRAW_NEW_ITEMS_BOX(Client& client) {
  OutputKeeper keep(client);
  const int kind = client.session.client.item_kind;
  const std::string heading = box_heading(kind);
  // For example 36 characters less 4 gives 32, and the box is 34 wide with its two border columns.
  const int hint = static_cast<int>(heading.size()) - 4;  // without the two escapes
  client.rt.screen.attribute = client.colours.message;
  OPEN_POPUP_BOX(client, kBoxColumn, kBoxRow, hint + 2, kBoxHeight, nullptr);
  const bool mono = client.display.colour_set == 2 || client.display.black_and_white;
  rt::AttributePalette palette{};
  palette[0] = mono ? 116 : 15;
  palette[1] = mono ? 127 : 7;
  go_to(client, kBoxColumn + 1, kBoxRow + 1);
  const std::string text = "`[" + heading + "`1 Please examine/respond entries `m`1     `0<Esc>`1Exits to main menu    ";
  rt::WRITE_MARKUP_TEXT(client.rt, text.c_str(), &palette);
}

void SHOW_NEW_ITEMS(Client& client, int kind) {
  Session& session = client.session;
  const int kept = session.client.item_kind;
  struct KindBack {
    Session& s;
    int kind;
    ~KindBack() { s.client.item_kind = kind; }
  } back{session, kept};
  // Set before the box is drawn, since the box takes its heading from the session's kind.
  session.client.item_kind = (kind & ~kNewItemsBit) | kNewItemsBit;
  SOUND_ERROR_TONE(client);
  DRAW_NEW_ITEMS_BOX(client);
  // Declared after KindBack and so destroyed first: the box is blanked, then the kind goes back,
  // also when the day view ends by an exception.
  struct BoxBlank {
    Client& c;
    ~BoxBlank() { rt::CLEAR_SCREEN_WINDOW(c.rt, 2, 3, 46, 8); }
  } blank{client};
  RUN_DAY_VIEW(client);
}

void REVIEW_NEW_ITEMS_AT_START(Client& client) {
  Session& session = client.session;
  const int me = session.client.current_user;
  const int kind = session.client.item_kind & ~kNewItemsBit;
  if (!HAS_ACTIVITY_OF_KIND(session, me)) return;
  // The list is loaded again after the view closes, so the loop judges the entries as the user
  // left them.
  SHOW_NEW_ITEMS(client, kind);
  load_new_items(client);
  DayList& list = session.day_list.current;
  for (int i = 0; i < list.size(); ++i) {
    ItemRecord& entry = list[i];
    if (entry.flags2 & kItem2EntryForm) continue;
    const bool own_local = entry.owner == me && entry.originator_offset == 0;
    // The bit is on just for answer_mark_of; the removal below runs under the plain kind.
    session.client.item_kind = kind | kNewItemsBit;
    const bool answered = answer_mark_of(client, entry).answered;
    session.client.item_kind = kind;
    // Another owner's entry with no answer and neither flag stays new; the user's own local entry
    // is dropped even without an answer.
    if (!own_local && !answered && !(entry.flags & (kItemDone | kItemAccepted))) continue;
    // Cleared before keep_imported, which is handed this changed record.
    entry.flags &= static_cast<std::uint16_t>(~(kItemTransient | kItemDone));
    REMOVE_ACTIVITY(session, me, entry.description_offset, entry.owner);
    if (entry.flags2 & kItem2OriginatorOnly) {
      keep_imported(session, me, entry);
    }
  }
  // The current list holds the new entries alone, with flags changed in memory, so it must be read
  // again.
  session.day_list.stale = true;
  // Only the reviewed kind's news bit goes, and only once its list is empty.
  if (!HAS_ACTIVITY_OF_KIND(session, me)) CLEAR_ACTIVITY_KIND(session, me, kind);
}

}  // namespace mrv::dos::ui
