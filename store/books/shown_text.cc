#include "store/books/shown_text.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/users/access_rights.h"

namespace mrv {
namespace {

void deny(std::span<std::uint8_t> buffer, int length) {
  std::fill(buffer.begin(), buffer.end(), 0);
  std::string_view denied = text_by_number(kAccessDeniedText);
  std::size_t n = std::min<std::size_t>({denied.size(), static_cast<std::size_t>(length), buffer.size()});
  std::memcpy(buffer.data(), denied.data(), n);
}

// Rights bit 0x10: the ten characters after the first 38 (46 for e-notes) become blanks.
void shorten(std::span<std::uint8_t> text, std::uint16_t rights, int kind) {
  if (!(rights & kRightShortDescriptions)) return;
  std::size_t at = kind == kENotes ? 46 : 38;
  for (std::size_t i = at; i < at + 10 && i < text.size(); ++i) text[i] = ' ';
}

// An item without guests holds its owner alone; otherwise its stored set tells.
bool is_guest(Session& session, const ItemRecord& item, int user) {
  if (user < 1) return false;
  if (!(item.flags & kItemHasGuests)) return user == item.owner;
  std::optional<UserSet> guests = READ_ITEM_GUESTS(session, item);
  return guests && TEST_BIT(guests->bits, user);
}

}  // namespace

int GET_ITEM_SHOWN_TEXT(Session& session, const ItemRecord& item, int owner, std::span<std::uint8_t> buffer,
                        int length, const DescriptionReader& read) {
  if (length <= 0 || buffer.empty()) return 0;
  const std::size_t n = std::min(static_cast<std::size_t>(length), buffer.size());
  std::fill(buffer.begin(), buffer.end(), 0);
  const ClientState& client = session.client;
  const int kind = client.item_kind & 0x7F;
  if (read) {
    read(item, buffer.first(n));
  } else {
    READ_ITEM_TEXT(session, item.owner, item.description_offset, buffer.first(n), kind);
  }
  if (client.holiday_mode) return 1;
  const std::span<std::uint8_t> text = buffer.first(n);
  const bool is_private = is_private_text(text, kind);
  const std::uint16_t kind_bit = kind_access_right(kind);
  if (client.guest_access) {
    // A guest sees the kinds his rights word names, and no private text but his own.
    if (!(client.guest_rights & kind_bit) || (is_private && item.owner != client.logon_user))
      return deny(buffer, length), 0;
    shorten(text, client.guest_rights, kind);
    return 1;
  }
  if (owner == client.current_user) {
    if (!client.item_access_test) return 1;
    const int viewer = client.logon_user;
    if (is_private) {
      // The owner's own private text is his; another person's only for its guests, and not on the paper of
      // the book that holds the invitation.
      bool shown = item.owner == owner ? viewer == owner
                                       : owner != viewer && is_guest(session, item, viewer);
      if (!shown) return deny(buffer, length), 0;
    }
    if (viewer == owner || viewer < 1) return shorten(text, client.guest_rights, kind), 1;
    const std::uint16_t rights = GET_ACCESS_RIGHTS(session, viewer, owner);
    if (!(rights & kind_bit)) return deny(buffer, length), 0;
    shorten(text, rights, kind);
    return 1;
  }
  // Another person's book: his invitations to the viewer in full, else what he grants the viewer.
  if (is_guest(session, item, client.current_user)) return 1;
  const std::uint16_t rights = client.current_user >= 1 && owner >= 1
                                   ? GET_ACCESS_RIGHTS(session, client.current_user, owner)
                                   : std::uint16_t{0};
  if (is_private || !(rights & kind_bit)) return deny(buffer, length), 0;
  shorten(text, rights, kind);
  return 1;
}

int CAN_PRINT_ITEM(Session& session, const ItemRecord&, const UserSet& guests, int owner) {
  const int user = session.client.current_user;
  if (user >= 1 && TEST_BIT(guests.bits, user)) return 1;
  if (user < 1 || owner < 1) return 0;
  return (GET_ACCESS_RIGHTS(session, user, owner) & kind_access_right(session.client.item_kind)) ? 1 : 0;
}

}  // namespace mrv
