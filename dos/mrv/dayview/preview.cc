/*
 * Draws the day list for the session's kind and date, and lets menu hooks change that kind or the
 * day-mark mode first. The hooks change session state, ask for a reload and end in
 * SHOW_DAY_PREVIEW, which loads the list if needed and writes the rows. RESTORE_PREVIEW_KIND and
 * CLEAR_DAY_MARK_KIND put the state back but draw nothing: they leave the reload flag set for the
 * next draw.
 */
#include "dos/mrv/dayview/preview.h"

#include "dos/mrv/dayview/entry_text.h"
#include "dos/mrv/dayview/item_list.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/ui/screen/main_screen.h"
#include "store/books/edit_buffer.h"
#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"

namespace mrv::dos::ui {

namespace {

HighlightHook hook_of_kind(const Client& client) {
  switch (base_kind(client)) {
    case kTasks: return PREVIEW_TASKS;
    case kENotes: return PREVIEW_ENOTES;
    default: return SHOW_DAY_PREVIEW;
  }
}

bool kind_refused_to_guest(const Client& client) {
  return guest_lacks_right(client.session, kind_access_right(client.session.client.item_kind));
}

// The row goes back to 0 because the old position belongs to the list just replaced.
void load_list(Client& client) {
  Session& session = client.session;
  session.day_list.task_range = !client.day_view.narrow_tasks;
  // Nobody logged on has no book; a guest without the kind's right sees none.
  if (session.client.current_user < 1 || kind_refused_to_guest(client)) session.day_list.current.reset();
  else LOAD_CURRENT_DAY_LIST(session, session.client.selected_date);
  client.day_view.current_row = 0;
}

// The first kind kept wins: moving from Appointments to Tasks and straight on to eNotes still
// keeps Appointments, since kept_kind is no longer 0.
void preview_kind(Client& client, int kind) {
  if (client.day_view.kept_kind == 0) client.day_view.kept_kind = client.session.client.item_kind;
  client.session.client.item_kind = kind;
  RESET_EDIT_ITEM(client);
  client.day_view.reload = true;
  SHOW_DAY_PREVIEW(client);
}

void preview_day_marks(Client& client, int mode) {
  client.session.edit.day_mark_kind = mode;
  RESET_EDIT_ITEM(client);
  client.day_view.status_suppressed = true;
  client.day_view.reload = true;
  SHOW_DAY_PREVIEW(client);
}

}  // namespace

void SHOW_DAY_PREVIEW(Client& client) {
  Session& session = client.session;
  DayViewState& view = client.day_view;
  USE_LIST_AREA_RINGS(session);
  // A found record is drawn once. This path returns before the reload flag is read, so a pending
  // reload waits for the next call.
  if (view.found) {
    ItemRecord* found = view.found;
    view.found = nullptr;
    CLEAR_WORK_AREA(client);
    WRITE_LIST_HEADING(client);
    WRITE_ITEM_ROWS(client, found);
    return;
  }
  bool full = client.view.last_hook != static_cast<HighlightHook>(SHOW_DAY_PREVIEW);
  session.edit.item.record.flags |= kItemDeleted;
  const bool reload = view.reload || session.day_list.stale || !(view.shown_date == session.client.selected_date);
  if (reload) {
    load_list(client);
    full = true;
  }
  view.reload = false;
  view.shown_date = session.client.selected_date;
  // An empty list with no full draw due keeps its heading; only the rows are written.
  if (full || !session.day_list.current.empty()) {
    CLEAR_WORK_AREA(client);
    WRITE_LIST_HEADING(client);
  }
  WRITE_ITEM_ROWS(client, first_list_entry(client));
  // Narrowed tasks record no hook, so the next highlight draws again. With the new items form open
  // the old value stays.
  if (!new_items_form(client)) client.view.last_hook = view.narrow_tasks && base_kind(client) == kTasks
                                                           ? nullptr
                                                           : hook_of_kind(client);
}

int SHOW_DAY_PREVIEW_HOOK(Client& client) {
  SHOW_DAY_PREVIEW(client);
  return item_rows(client.session).GET_ITEM_ROW(0) ? 1 : 0;
}

void RELOAD_DAY_PREVIEW(Client& client) {
  client.day_view.reload = true;
  client.view.last_hook = nullptr;
  SHOW_DAY_PREVIEW(client);
}

void PREVIEW_TASKS(Client& client) { preview_kind(client, kTasks); }
void PREVIEW_ENOTES(Client& client) { preview_kind(client, kENotes); }
void PREVIEW_HOLIDAYS(Client& client) { preview_day_marks(client, 1); }
void PREVIEW_SPECIAL_DAYS(Client& client) { preview_day_marks(client, 4); }
void PREVIEW_MULTIDAY(Client& client) { preview_day_marks(client, 8); }
void PREVIEW_VACATIONS(Client& client) { preview_day_marks(client, 16); }

// With nothing kept the kind stays as it is, but the list is still reloaded.
void RESTORE_PREVIEW_KIND(Client& client) {
  if (client.day_view.kept_kind != 0) client.session.client.item_kind = client.day_view.kept_kind;
  client.day_view.kept_kind = 0;
  client.day_view.reload = true;
}

void CLEAR_DAY_MARK_KIND(Client& client) {
  client.session.edit.day_mark_kind = 0;
  client.day_view.status_suppressed = false;
  client.day_view.reload = true;
}

// The preset flag covers a single call: the first leaves the buffer alone and drops the flag, the
// second clears it.
void RESET_EDIT_ITEM(Client& client) {
  Session& session = client.session;
  if (!client.day_view.edit_preset) {
    clear_edit_item(session);
    session.edit.item.record.link = 0;
  }
  client.day_view.edit_preset = false;
}

}  // namespace mrv::dos::ui
