#include "store/directory/dir_names.h"

#include "store/directory/dir_edit.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/users/name_lookup.h"

namespace mrv {

namespace {

constexpr std::size_t kAddressNameLength = 66;
constexpr std::size_t kAddressLength = 82;
constexpr std::size_t kEntryNameLength = 16;

}  // namespace

std::string PARSE_ADDRESS_LIST(std::string_view address) {
  return std::string(address.substr(0, address.find('+')).substr(0, kAddressNameLength));
}

std::uint32_t ADD_MAIL_ADDRESS_ENTRY(Session& session) {
  const auto typed = session.ui.prompt_string(0, {}, kAddressLength - 1, false);
  if (!typed || typed->empty()) return 0;
  const HeaderSettings& settings = session.directory.settings;
  if (settings.wan_exchange && settings.gateway_name.empty() && session.hooks.ensure_local_server)
    session.hooks.ensure_local_server(session);
  const std::string part = PARSE_ADDRESS_LIST(*typed);
  std::string name = part.substr(0, kEntryNameLength);
  if (settings.last_first_order) TO_LAST_FIRST(session, name);
  std::string address = *typed;
  DirFindOptions exact;
  exact.exact_name = true;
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

}  // namespace mrv
