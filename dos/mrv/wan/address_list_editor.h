// The manager's editor of a WAN address list, a user's or a directory entry's: the list's addresses one to a
// line in the nine-line editor under "ENTER PRIMARY NETWORK ADDRESS", F10 saving them joined by " + " under
// the directory's lock, Esc storing nothing. A user's list starts as his name on this server (a resource's as
// the server alone); an entry without a list asks for its remote gateway first (a typed name makes it a peer's
// entry, Enter an e-mail user's). The list is the entry's 82-byte field: what does not fit is cut, never
// written over the card file's bytes behind it. And the panel that shows a list's primary and secondary
// addresses.
#pragma once

#include <cstdint>
#include <string>

#include "dos/ui/client/client.h"
#include "store/directory/dir_format.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kSeveralAddresses = 0x4000;  // the saved list holds a "+"

struct AddressListRequest {
  int user = 0;               // 0: the directory entry `dir_id`
  std::uint32_t dir_id = 0;
  bool reset = false;         // a user's list emptied and his server mark this server's gateway name
  bool without_editor = false;  // saved as it is made, with no screen
};

struct AddressListResult {
  std::uint16_t key = 0;       // F10 when saved, 0 after Esc or with WAN exchange off
  std::uint16_t flags = 0;     // kSeveralAddresses
  std::string list;            // the list's first 82 characters
};

// EDIT_WAN_ADDRESS_LIST.
AddressListResult EDIT_WAN_ADDRESS_LIST(Client& client, const AddressListRequest& request);

// SHOW_TEXT_PANEL: " USER NETWORK ADDRESSES " over the list area, the first address under " Primary
// Addresses: ", the others under " Secondary Addresses: ", eight rows at most, each cut at column 78.
void SHOW_TEXT_PANEL(Client& client, const DirEntry& entry);

}  // namespace mrv::dos::ui
