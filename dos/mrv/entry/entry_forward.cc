/*
 * Forwards an entry on its owner's behalf while a guest is editing his copy, then brings the
 * guest's edit buffer up to date with what was stored. The owner's save uses the same buffer, so
 * its contents are kept aside for that time and put back before the day is read again and
 * searched.
 */
#include "dos/mrv/entry/entry_forward.h"

#include <optional>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/rows.h"
#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/books/edit_buffer.h"
#include "store/books/item_lookup.h"

namespace mrv::dos::ui {

namespace {

bool same_entry(const ItemRecord& a, const ItemRecord& b) {
  return a.owner == b.owner && a.serial == b.serial && a.date == b.date && a.start_hour == b.start_hour &&
         a.start_minute == b.start_minute;
}

// What the owner's save replaces in the edit buffer: the guest's copy, its sets and his note's lines.
struct KeptEdit {
  explicit KeptEdit(EditBuffer& e)
      : e_(e), item_(e.item), info_(e.info_guests), loaded_(e.loaded_guests), lines_(e.lines), order_(e.line_order),
        description_(e.description) {}
  // Runs on an exception as well, so a forward broken off midway still gives the guest his note
  // back.
  ~KeptEdit() {
    e_.item = item_;
    e_.info_guests = info_;
    e_.loaded_guests = loaded_;
    e_.lines = lines_;
    e_.line_order = order_;
    e_.description = description_;
  }
  KeptEdit(const KeptEdit&) = delete;
  KeptEdit& operator=(const KeptEdit&) = delete;

 private:
  EditBuffer& e_;
  ItemSlot item_;
  UserSet info_, loaded_;
  std::array<DescriptionLine, kDescriptionLines> lines_;
  std::array<int, kDescriptionLines> order_;
  std::vector<std::uint8_t> description_;
};

}  // namespace

bool FORWARD_ENTRY(Client& client) {
  Session& session = client.session;
  EditBuffer& e = session.edit;
  const ItemRecord copy = e.item.record;
  bool forwarded = false;
  {
    KeptEdit kept(e);
    std::optional<UserSet> guests;
    if (copy.flags & kItemHasGuests) guests = READ_ITEM_GUESTS(session, copy);
    if (!guests) {
      // With no guest flag, or no list read, the set holds the owner alone; toggling sets the bit
      // because the set starts empty.
      guests = UserSet{};
      TOGGLE_BIT(guests->bits, copy.owner);
    }
    forwarded = FORWARD_AS_GUEST(client, copy, *guests, false);
  }
  if (!forwarded) return false;
  // The owner's save gave every copy a new identity: the guest's copy is found again in the day read anew.
  session.day_list.stale = true;
  LOAD_CURRENT_DAY_LIST(session, copy.date);
  DayList& list = session.day_list.current;
  // Cleared before the search, so a missing match leaves null instead of a pointer from before the
  // reload.
  e.current_item = nullptr;
  for (int i = 0; i < list.size(); ++i) {
    ItemRecord& r = list[i];
    if (r.is_deleted() || !same_entry(r, copy) || r.owner != copy.owner) continue;
    e.current_item = &r;
    const ItemRecord note_fields = e.item.record;
    e.item.record = r;
    // Everything comes from the stored copy except the private bit, which stays as the guest has
    // it in the editor.
    e.item.record.flags2 = static_cast<std::uint16_t>((r.flags2 & ~kItem2Private) | (note_fields.flags2 & kItem2Private));
    break;
  }
  return true;
}

}  // namespace mrv::dos::ui
