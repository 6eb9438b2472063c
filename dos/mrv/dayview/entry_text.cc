/*
 * Reads an entry's text and then decides whether the viewer gets it; the read comes first because
 * a star in the text selects the stricter rules. The guest set is fetched only when the entry's
 * flags say it has guests. The item kind comes from the client state, not from the record, so a
 * caller has to set it to match the entry before asking.
 */
#include "dos/mrv/dayview/entry_text.h"

#include <algorithm>
#include <vector>

#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/users/access_rights.h"

namespace mrv::dos::ui {

namespace {

constexpr std::size_t kRowWidth = 38, kENoteRowWidth = 46;

std::string read_text(Session& session, const ItemRecord& entry, int owner, std::size_t length, int kind) {
  std::vector<std::uint8_t> buffer(length);
  if (length == 0 || !READ_ITEM_TEXT(session, owner, entry.description_offset, buffer, kind)) return {};
  const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
  return {buffer.begin(), end};
}

bool is_guest(const std::optional<UserSet>& guests, int user) {
  return guests && user > 0 && TEST_BIT(guests->bits, user);
}

}  // namespace

bool is_private_text(const std::string& text) {
  // The size test keeps index 3 in range; "5> *Interview" has its star exactly there, behind a
  // task's three leading characters.
  return (!text.empty() && text[0] == '*') || (text.size() >= 4 && text[3] == '*');
}

EntryText GET_ENTRY_TEXT(Session& session, int viewer, const ItemRecord& entry, int owner, std::size_t length) {
  const ClientState& c = session.client;
  const int kind = c.item_kind;
  std::optional<UserSet> guests;
  if (entry.flags & kItemHasGuests) guests = READ_ITEM_GUESTS(session, entry);
  EntryText result;
  result.text = read_text(session, entry, owner, length, kind);
  const bool secret = is_private_text(result.text);
  // Stays 0 on the branches that allow without consulting rights, so the owner and the entry's
  // guests get the text uncut further down.
  std::uint16_t rights = 0;
  bool allowed = false;
  if (viewer == c.current_user) {
    if (!c.guest_access) {
      allowed = true;
    } else if (secret) {
      allowed = is_guest(guests, c.logon_user) && c.logon_user != entry.owner;
    } else {
      rights = c.guest_rights;
      allowed = (rights & kind_access_right(kind)) != 0;
    }
  } else if (!c.guest_access && is_guest(guests, viewer)) {
    allowed = true;
  } else if (!secret) {
    rights = GET_ACCESS_RIGHTS(session, c.guest_access ? 0 : viewer, owner);
    allowed = (rights & kind_access_right(kind)) && (rights & kRightGroupGraph);
  }
  if (!allowed) {
    // Replaces the whole result, so the text already read does not reach a refused caller.
    result = {false, kAccessDeniedText};
    return result;
  }
  result.allowed = true;
  const std::size_t width = (kind & ~kNewItemsBit) == kENotes ? kENoteRowWidth : kRowWidth;
  if ((rights & kRightShortDescriptions) && result.text.size() > width) result.text.resize(width);
  return result;
}

}  // namespace mrv::dos::ui
