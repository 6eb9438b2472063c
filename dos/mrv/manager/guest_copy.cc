// VIEW_GUEST_COPY: Enter on a person in the pick list shows the edited entry as that person's copy of it holds
// it (his answer, his times, his note). The copy is shown from a record of its own: the edit record, the screen
// rows and the current user are all as they were afterwards, whatever happens in between; the only thing
// written is the seen mark of the copy, and only when the entry's originator looked at it.
#include "dos/mrv/dayview/item_text.h"
#include "dos/mrv/manager/pick_list.h"
#include "dos/ui/boxes/saved_block.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/kept_value.h"
#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"

namespace mrv::dos::ui {

namespace {

constexpr int kFirstRow = 12, kRows = 12, kWidth = 80;

void mark_seen(Session& session, int person, ItemRecord copy) {
  if (copy.flags2 & kItem2NoteRead) return;
  copy.flags2 |= kItem2NoteRead;
  RewriteOptions options;
  options.header_only = true;
  options.take_stored_answer = true;
  options.merge_second_flags = false;
  REWRITE_ITEM(session, person, copy, nullptr, options);
}

}  // namespace

void VIEW_GUEST_COPY(Client& client, int person) {
  Session& session = client.session;
  const ItemRecord edited = session.edit.item.record;
  const int viewer = session.client.logon_user;
  FoundItem found;
  {
    KeptValue<int> as_person(session.client.current_user, person);
    found = FIND_ITEM_IN_BOOK(session, person, edited);
  }
  if (!found.found) {
    SOUND_TWO_TONE(client);
    return;
  }
  const ItemRecord& copy = found.record;
  if ((copy.flags2 & kItem2Private) && viewer != edited.owner && viewer != person) {
    SHOW_INSUFFICIENT_RIGHTS(client);
    return;
  }
  if (viewer == edited.owner) mark_seen(session, person, copy);
  SavedBlock rows(client, 0, kFirstRow, kWidth, kRows);
  ItemRecord shown = edited;
  shown.date = copy.date;
  shown.start_hour = copy.start_hour;
  shown.start_minute = copy.start_minute;
  shown.duration = copy.duration;
  shown.flags = copy.flags;
  shown.flags2 = copy.flags2;
  {
    KeptValue<int> as_person(session.client.current_user, person);
    SHOW_ITEM_DETAILS(client, &shown);
    std::uint16_t key = 0;
    READ_COMMAND_KEY(client, key);
  }
  if (IS_CLIENT_KEY_WAITING(client)) TAKE_CLIENT_KEY(client);  // a key typed ahead over the copy is dropped
}

}  // namespace mrv::dos::ui
