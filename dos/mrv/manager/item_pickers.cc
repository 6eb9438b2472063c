// The people and resource pickers of an entry's guests: the pick list over the edit entry's guest set with
// the entry's marks, and after Enter on a group the same list over that group's members, until the user
// leaves the whole list.
#include "dos/mrv/manager/pick_list.h"
#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kGuestPickerFlags = 0x0F00, kSpecialDayKind = 4;

bool holds_others(const UserSet& set, int owner) {
  for (int n = 1; n <= kLastNameNumber; ++n)
    if (n != owner && TEST_BIT(set.bits, n)) return true;
  return false;
}

std::optional<UserSet> pick_guests(Client& client, const UserSet& guests, bool view_only, std::uint16_t flags) {
  Session& session = client.session;
  ItemRecord& record = session.edit.item.record;
  UserSet set = guests;
  PickList pick;
  pick.flags = flags;
  pick.fyi = &session.edit.info_guests;
  pick.for_item = true;
  pick.view_only = view_only;
  pick.new_entry = record.owner == 0 || !FIND_ITEM_IN_BOOK(session, record.owner, record).found;
  for (;;) {
    pick.filter_group = 0;
    pick.group_chosen = false;
    const int saved = PICK_FROM_NAME_LIST(client, pick, set);
    if (!pick.group_chosen) {
      if (saved == 0 || view_only) return std::nullopt;
      break;
    }
    PickList members = pick;
    members.flags = static_cast<std::uint16_t>(flags | kPickFilterGroup | kPickCallersSet);
    members.group_chosen = false;
    PICK_FROM_NAME_LIST(client, members, set);
  }
  if (holds_others(set, record.owner)) record.flags |= kItemHasGuests;
  return set;
}

}  // namespace

std::optional<UserSet> SELECT_ITEM_GUESTS(Client& client, const UserSet& guests, bool view_only) {
  std::uint16_t flags = kGuestPickerFlags | kPickCallersSet | kPickFilter5;
  if (client.session.edit.day_mark_kind == kSpecialDayKind) flags &= static_cast<std::uint16_t>(~kConflictColumn);
  return pick_guests(client, guests, view_only, flags);
}

std::optional<UserSet> SELECT_GROUP_MEMBERS(Client& client, const UserSet& guests, bool view_only) {
  return pick_guests(client, guests, view_only, kGuestPickerFlags | kPickCallersSet | kPickResources);
}

}  // namespace mrv::dos::ui
