// Directory entries for names that are no local users: a mail address typed into the remote-guest dialog,
// named by its part before the first "+". Typing the same address again finds the same entry; two addresses
// that share a name part are two entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

// PARSE_ADDRESS_LIST: the name part of an address list, the text up to the first "+" (at most 66 characters).
std::string PARSE_ADDRESS_LIST(std::string_view address);

// APPEND_SERVER_NAME: the address text with "+" and the server's name behind it (the server's name alone for
// an empty text, the text alone without a server name), kept to an address list's 81 characters.
std::string APPEND_SERVER_NAME(std::string_view text, std::string_view server);

// ADD_MAIL_ADDRESS_ENTRY: asks for an address; the id of its entry (found, or made with the name part as name
// and display name, flag 0x0004 and the whole text as its address list); 0 when cancelled or not made.
std::uint32_t ADD_MAIL_ADDRESS_ENTRY(Session& session);

// ADD_DIRECTORY_NAME: the name handed in, or else asked for, entered into the directory: a handed-in name not
// there yet as an address entry whose address list is the name on this server, an asked one as an entry without
// user. 1 when a name was added (its id kept as the entry added last); 0 on Cancel, "SYSMANAGER" or a failure
// ("Sorry, name is in use ").
int ADD_DIRECTORY_NAME(Session& session, const std::optional<std::string>& handed_in = std::nullopt);

}  // namespace mrv
