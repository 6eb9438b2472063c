/*
 * Makes directory entries from a typed mail address or from a plain name. Both adding routines get
 * their text, let the local server be set up if it has no name yet, look for an entry that is
 * already there, and then fill a cleared entry and add it. They differ on a match: the address
 * routine returns the entry found, while the name routine refuses a handed-in name that is taken.
 */
#include "store/directory/dir_names.h"

#include "store/base/texts.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_users.h"
#include "store/directory/dirstr.h"
#include "store/users/name_lookup.h"

namespace mrv {

namespace {

constexpr std::size_t kAddressNameLength = 66;
constexpr std::size_t kAddressLength = 82;
constexpr std::size_t kEntryNameLength = 16;

void ensure_server(Session& session) {
  const HeaderSettings& settings = session.directory.settings;
  // The hook runs just when the WAN exchange is on and the gateway name is still empty.
  if (settings.wan_exchange && settings.gateway_name.empty() && session.hooks.ensure_local_server)
    session.hooks.ensure_local_server(session);
}

int refuse(Session& session) {
  session.ui.show_message(text_by_number(150), {}, MessageKind::kError);
  return 0;
}

}  // namespace

std::string PARSE_ADDRESS_LIST(std::string_view address) {
  // Without a "+" the whole text counts as the name part; "ANNA+ROME" gives "ANNA", and a text
  // that starts with "+" gives an empty name.
  return std::string(address.substr(0, address.find('+')).substr(0, kAddressNameLength));
}

std::string APPEND_SERVER_NAME(std::string_view text, std::string_view server) {
  std::string list(text);
  if (list.empty()) list = server;
  else if (!server.empty()) list += "+" + std::string(server);
  // The cut comes after joining, so with a long text it is the end of the server's name that is
  // lost.
  return list.substr(0, kAddressLength - 1);
}

std::uint32_t ADD_MAIL_ADDRESS_ENTRY(Session& session) {
  const auto typed = session.ui.prompt_string(0, {}, kAddressLength - 1, false);
  if (!typed || typed->empty()) return 0;
  const HeaderSettings& settings = session.directory.settings;
  ensure_server(session);
  const std::string part = PARSE_ADDRESS_LIST(*typed);
  std::string name = part.substr(0, kEntryNameLength);
  // The name is turned round before the lookup, so that the search uses the same form as the
  // stored entry.
  if (settings.last_first_order) TO_LAST_FIRST(session, name);
  std::string address = *typed;
  DirFindOptions exact;
  exact.exact_name = true;
  // The typed text is not empty, so it counts as a given address: the entry must match in both
  // name and address.
  if (const std::uint32_t id = FIND_DIR_NAME(session, 0, nullptr, name, &address, exact)) return id;
  DirEntry entry{};
  CLEAR_DIR_ENTRY(entry);
  put_field_text(entry.name, name.c_str());
  put_field_text(entry.display_name, part.c_str());
  put_field_text(entry.address, typed->c_str());
  entry.flags = kDirMailAddress;
  DirHeader header{};
  DirAddOptions options;
  options.always_new = true;  // another address of the same name part is another entry
  return ADD_DIR_ENTRY(session, 0, entry, header, options);
}

int ADD_DIRECTORY_NAME(Session& session, const std::optional<std::string>& handed_in) {
  std::optional<std::string> name = handed_in;
  if (!name) name = session.ui.prompt_string(0, {}, kEntryNameLength, false);
  // Just the first ten characters are compared, so longer names beginning with SYSMANAGER are
  // turned away too, without a message.
  if (!name || name->empty() || name->compare(0, 10, "SYSMANAGER") == 0) return 0;
  ensure_server(session);
  if (!handed_in) {
    if (ADD_USER_DIR_ENTRY(session, 0, *name, 0) != 1) return refuse(session);
    return 1;
  }
  DirFindOptions exact;
  exact.exact_name = true;
  // No address is passed, so any visible entry of that name is enough to refuse.
  if (FIND_DIR_NAME(session, 0, nullptr, *name, nullptr, exact) != 0) return refuse(session);
  DirEntry entry{};
  CLEAR_DIR_ENTRY(entry);
  put_field_text(entry.name, name->c_str());
  // Needs ensure_server to have run, as that may supply the gateway name. ANNA on a server HQ gets
  // the address "ANNA+HQ".
  put_field_text(entry.address, APPEND_SERVER_NAME(*name, session.directory.settings.gateway_name).c_str());
  entry.flags = kDirMailAddress;
  DirHeader header{};
  const std::uint32_t id = ADD_DIR_ENTRY(session, 0, entry, header);
  if (id == 0) return refuse(session);
  session.dirstore.added_last = id;
  return 1;
}

}  // namespace mrv
