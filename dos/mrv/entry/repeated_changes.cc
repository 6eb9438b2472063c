/*
 * Stores a changed entry of a repeat series by one of two routes, picked by the user's answer: the
 * engine carries the change to the other copies, or the entry loses its series marks and goes
 * alone through SAVE_ENTRY_CHANGE. Both routes work on the session's edit buffer and pack its text
 * lines into the description before saving.
 */
#include "dos/mrv/entry/repeated_changes.h"

#include "dos/ui/boxes/message_box.h"
#include "store/books/edit_buffer.h"
#include "store/edit/replace_item.h"
#include "store/edit/series_copies.h"
#include "store/items/save_item.h"

namespace mrv::dos::ui {

namespace {

const char* const kAffectCopies = " Affect repeated copies Y/[N]";
constexpr std::uint16_t kSeriesBits = kItem2Series | kItem2LastOfSeries | kItem2RepeatCopy;

}  // namespace

bool in_series(const ItemRecord& entry) {
  return entry.serial.get() != 0 && (entry.flags2 & (kItem2Series | kItem2RepeatCopy)) != 0;
}

bool SAVE_ENTRY_CHANGE(Client& client, bool moved) {
  Session& session = client.session;
  session.edit.description = PACK_DESCRIPTION_LINES(session.edit);
  if (moved) return REPLACE_CHANGED_ITEM(session) == ReplaceResult::kReplaced;
  return static_cast<bool>(SAVE_ITEM(session));
}

bool CHANGE_REPEATED_COPIES(Client& client, bool all, bool moved) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  if (all) {
    e.description = PACK_DESCRIPTION_LINES(e);
    return APPLY_TO_REPEATED_COPIES(session, e.previous.record, moved, true);
  }
  ItemRecord& r = e.item.record;
  // With marks and serial number both gone, in_series no longer holds for the entry.
  r.flags2 &= static_cast<std::uint16_t>(~kSeriesBits);
  r.serial = 0;
  // A copy keeps the first entry's dates beside its own; alone, its dates are its own.
  if (!(r.flags & kItemDayMark)) r.first_date = r.second_date = r.date;
  return SAVE_ENTRY_CHANGE(client, moved);
}

bool ASK_CHANGE_REPEATED_COPIES(Client& client, bool moved) {
  // The low byte is the character: every answer but Y or y takes the entry out of its series and
  // still saves it.
  const std::uint16_t key = SHOW_MESSAGE_BOX(client, kAffectCopies, nullptr, client.colours.message);
  return CHANGE_REPEATED_COPIES(client, (key & 0xFF) == 'Y' || (key & 0xFF) == 'y', moved);
}

}  // namespace mrv::dos::ui
