// Finding directory entries: by name in the name index (the nearest name, or exactly, with the address or the
// gateway field compared ignoring blanks and case), by the start of a name's last word, and the entry of a
// user. Another user's private card is absent for these lookups, except in the manager's runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/index/btree.h"
#include "store/base/session.h"

namespace mrv {

// FIND_DIR_NAME's one-call switches.
struct DirFindOptions {
  bool exact_name = false;            // DirExactName: only the name itself, and the address when given
  bool match_gateway_field = false;   // DirMatchGatewayField: the gateway field is compared, not the address
  bool empty_address_is_none = true;  // DirEmptyAddressIsNone
};

// FIND_DIR_NAME, under the lock: the id of the entry found, 0 when none. The address counts as given when there
// is one and (unless the switch says otherwise) it is not empty; when it is there but does not count, the found
// entry's field is copied into it.
std::uint32_t FIND_DIR_NAME(Session& session, dosfs::Handle h, BTreeIndex* index, std::string_view name,
                            std::string* address, DirFindOptions options = {});
// The nearest name at or after the one asked for.
std::uint32_t LOOKUP_DIR_NAME(Session& session, dosfs::Handle h, BTreeIndex* index, std::string_view name,
                              std::string* address);
// Exactly that name (and address); the system's LOOKUP_DIR_NAME_EXACT is the same lookup.
std::uint32_t LOOKUP_DIR_NAME_QUIET(Session& session, dosfs::Handle h, BTreeIndex* index, std::string_view name,
                                    std::string* address);

// The first entry of that name, 0 when none; an index that cannot be opened shows the index error and gives 0.
std::uint32_t FIND_DIR_ID_BY_NAME(Session& session, std::string_view name);

// SEARCH_DIR_NAME: the first key, in key order, whose name's last word begins with the search text after a
// leading ".."; 0 without a search text or a match.
std::uint32_t SEARCH_DIR_NAME(Session& session, dosfs::Handle h, BTreeIndex* index, std::string_view text);

// GET_USER_DIR_ID: the id in the user's record; for user 0 or -1 the entry named like the gateway name.
std::uint32_t GET_USER_DIR_ID(Session& session, int user);

// Addresses as the lookups compare them: blanks anywhere ignored, letters in either case, ending together.
bool addresses_match(std::string_view a, std::string_view b);

}  // namespace mrv
