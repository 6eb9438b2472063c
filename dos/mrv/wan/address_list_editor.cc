/*
 * Converts a WAN address list between its stored form, one string with "+" between addresses, and
 * a form with one address to a line or row. For editing, control runs from starting_list, which
 * finds or creates the directory entry, through put_lines and the key loop to packed_list and
 * save_list. The session's edit buffer is borrowed on the way, so its contents are copied first
 * and put back on return. The panel uses the same splitter on an entry it is handed.
 */
#include "dos/mrv/wan/address_list_editor.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "dos/mrv/entry/description_editor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/text_ops.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_names.h"
#include "store/directory/dir_users.h"
#include "store/directory/dirstr.h"
#include "store/mail/mail_paths.h"
#include "store/mail/wan_config.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

constexpr int kAddressKeyLine = 48, kAddressTopic = 26;
constexpr int kGatewayPrompt = 49;
// One byte short of the field, so the longest list still leaves room for an end mark.
constexpr std::size_t kListLength = sizeof(DirEntry::address) - 1;
constexpr std::uint16_t kF10 = 0x4400, kEsc = 0x011B;
// Panel text goes no further than column 77, and addresses no further than row 23 (16 + 8 - 1).
constexpr int kPanelColumn = 2, kPanelFirstRow = 16, kPanelRows = 8, kPanelLastColumn = 78;

// Text made only of spaces comes back empty, which the callers take as no address.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<std::string> addresses_of(std::string_view list) {
  std::vector<std::string> out;
  // With <= an empty list still gives one empty part, and so does a trailing "+"; callers skip
  // those. "A + B" gives "A" from at 0 and "B" from at 3, then at becomes 6 and the loop ends.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t plus = std::min(list.find('+', at), list.size());
    out.push_back(trimmed(list.substr(at, plus - at)));
    at = plus + 1;
  }
  return out;
}

// The editor's lines and state, put back however the editor ends: the item screens own the buffer.
class EditBufferKept {
 public:
  // Takes full copies, so it must be made before put_lines clears the buffer.
  explicit EditBufferKept(Client& client)
      : client_(client), lines_(client.session.edit.lines), order_(client.session.edit.line_order),
        current_(client.session.edit.current_item), kind_(client.session.client.item_kind) {}
  ~EditBufferKept() {
    client_.session.edit.lines = lines_;
    client_.session.edit.line_order = order_;
    client_.session.edit.current_item = current_;
    client_.session.client.item_kind = kind_;
  }
  EditBufferKept(const EditBufferKept&) = delete;
  EditBufferKept& operator=(const EditBufferKept&) = delete;

 private:
  Client& client_;
  std::array<DescriptionLine, kDescriptionLines> lines_;
  std::array<int, kDescriptionLines> order_;
  ItemRecord* current_;
  int kind_;
};

// The nine lines: one address each.
void put_lines(EditBuffer& edit, std::string_view list) {
  CLEAR_DESCRIPTION_LINES(edit);
  const std::vector<std::string> parts = addresses_of(list);
  int n = 0;
  for (const std::string& part : parts) {
    // n counts filled lines only, so empty parts leave no gaps. Once the lines are full, further
    // addresses are dropped and will not be in the packed list.
    if (part.empty() || n == kDescriptionLines) continue;
    std::strncpy(description_line(edit, n++), part.substr(0, kEditorWidth).c_str(), kEditorWidth);
  }
}

// Reverse of put_lines: blank lines vanish, so "A", "" and " B " become "A + B".
std::string packed_list(EditBuffer& edit) {
  std::string list;
  for (int n = 0; n < kDescriptionLines; ++n) {
    const std::string part = trimmed(description_line(edit, n));
    if (part.empty()) continue;
    if (!list.empty()) list += " + ";
    list += part;
  }
  // The cut counts characters, not addresses, so the last address can be shortened.
  return list.substr(0, kListLength);
}

struct Start {
  std::uint32_t id = 0;
  std::string list;
  std::string gateway;  // the server mark the save gives the entry; empty: left as it is
  std::uint16_t flags = 0;
};

// The entry and the list the editor starts from.
std::optional<Start> starting_list(Client& client, const AddressListRequest& request) {
  Session& session = client.session;
  const HeaderSettings& s = session.directory.settings;
  Start start;
  if (request.user > 0) {
    UserRecord record{};
    READ_USER_NAME(session, request.user, &record, false);
    start.id = record.dir_id.get();
    if (start.id == 0) {
      // s is a reference to the settings, so the uses of gateway_name below see whatever it holds
      // after this call.
      if (s.gateway_name.empty()) ENSURE_LOCAL_SERVER(session);
      const std::string name(field_text(record.name));
      // The entry is added before the editor opens, and nothing here takes it back after Esc.
      if (ADD_USER_DIR_ENTRY(session, request.user, name, 0) != 1) return std::nullopt;
      start.id = session.dirstore.added_last;
      start.list = APPEND_SERVER_NAME(IS_RESOURCE(session, request.user) ? std::string() : name, s.gateway_name);
    } else {
      DirEntry e{};
      READ_DIR_ENTRY(session, 0, start.id, e);
      // On reset the old list is ignored, and the next line then starts from the server name
      // alone, as it does for an entry whose list is empty.
      if (!request.reset) start.list = std::string(field_text(e.address));
      if (start.list.empty()) start.list = APPEND_SERVER_NAME({}, s.gateway_name);
    }
    start.gateway = s.gateway_name;
    return start;
  }
  start.id = request.dir_id;
  if (start.id == 0) return std::nullopt;
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, start.id, e);
  start.list = std::string(field_text(e.address));
  if (start.list.empty()) {
    const auto typed = session.ui.prompt_string(kGatewayPrompt, "", 8, false);
    const std::string gateway = typed ? uppercase_name(trimmed(*typed), 8) : std::string();
    // Only an accepted gateway name sets the server mark and the peer flag. A refused name sounds
    // a tone and, like an empty answer, falls back to the entry's own name with both left unset.
    if (!gateway.empty() && is_gateway_name(gateway)) {
      start.list = APPEND_SERVER_NAME({}, gateway);
      start.gateway = gateway;
      start.flags = kDirPeerUser;
    } else {
      if (!gateway.empty()) SOUND_TWO_TONE(client);
      start.list = std::string(dir_name(e));
    }
  }
  return start;
}

// The list stored under the lock.
void save_list(Client& client, const AddressListRequest& request, const Start& start, const std::string& list) {
  Session& session = client.session;
  DirFile file(session, 0);
  // Declared after the file because it uses the handle, and so released before the file object
  // goes.
  DirLock lock(session, file.handle());
  DirEntry e{};
  // Read again under the lock, so changes made to other fields while the editor was open are not
  // overwritten by an old copy.
  READ_DIR_ENTRY(session, file.handle(), start.id, e);
  // Flags are only added; those already in the entry stay.
  e.flags = static_cast<std::uint16_t>(e.flags | start.flags);
  put_field_text(e.address, list.c_str());
  if (request.user > 0) {
    e.user = static_cast<std::uint16_t>(request.user);
    e.flags = static_cast<std::uint16_t>(e.flags | kDirLocalUser);
  }
  if (!start.gateway.empty()) put_field_text(e.gateway, start.gateway.c_str());
  UPDATE_DIR_ENTRY(session, file.handle(), start.id, e);
}

void write_at(Client& client, int column, int row, std::string text) {
  // Keeps the subtraction below positive. From column 22, for example, 56 characters fit.
  if (column >= kPanelLastColumn) return;
  text.resize(std::min<std::size_t>(text.size(), static_cast<std::size_t>(kPanelLastColumn - column)));
  go_to(client, column, row);
  rt::WRITE_TEXT(client.rt, text.c_str());
}

}  // namespace

AddressListResult EDIT_WAN_ADDRESS_LIST(Client& client, const AddressListRequest& request) {
  AddressListResult result;
  if (!client.session.directory.settings.wan_exchange) return result;
  const auto start = starting_list(client, request);
  if (!start) return result;
  // Must come before no_item and the buffer changes: current_item will point at a local, and this
  // destructor replaces that pointer on each later return.
  EditBufferKept kept(client);
  EditBuffer& edit = client.session.edit;
  ItemRecord no_item{};
  edit.current_item = &no_item;  // no entry form template is read for a list
  client.session.client.item_kind = kAppointments;
  put_lines(edit, start->list);
  KeyLineGuard line(client, kAddressKeyLine);
  HelpTopicGuard topic(client, kAddressTopic);
  // Starting as F10 lets a request without the editor go straight to saving, still passing through
  // put_lines and packed_list.
  std::uint16_t key = kF10;
  if (!request.without_editor) {
    CLEAR_LIST_AREA(client);
    DRAW_DIVIDER_LINE(client);
    client.rt.screen.attribute = client.colours.menu_hot;
    write_at(client, 5, kWorkTop, "ENTER PRIMARY NETWORK ADDRESS");
    // Any other key that ends the line editor reopens it on the same buffer, keeping what was
    // typed.
    do key = EDIT_DESCRIPTION_LINES(client);
    while (key != kF10 && key != kEsc);
  }
  if (key != kF10) return result;
  const std::string list = packed_list(edit);
  // Tested on the list after cutting, so the flag matches what is stored. A "+" typed within one
  // line counts too, as addresses_of will split there next time.
  if (list.find('+') != std::string::npos) result.flags = kSeveralAddresses;
  save_list(client, request, *start, list);
  result.key = kF10;
  result.list = list.substr(0, kListLength + 1);
  return result;
}

void SHOW_TEXT_PANEL(Client& client, const DirEntry& entry) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.menu_hot;
  write_at(client, 25, kWorkTop, " USER NETWORK ADDRESSES ");
  DRAW_DIVIDER_LINE(client);
  client.rt.screen.attribute = client.colours.list_normal;
  constexpr std::string_view kPrimary = " Primary Addresses: ";
  const int column = kPanelColumn + static_cast<int>(kPrimary.size());
  write_at(client, kPanelColumn, kListTop, std::string(kPrimary));
  int row = kPanelFirstRow;
  bool first = true;
  for (const std::string& address : addresses_of(field_text(entry.address))) {
    if (address.empty()) continue;
    if (!first) {
      // True only just after the primary address, so the heading appears once, on a row of its
      // own. Three addresses take rows 16, 18 and 19, with the heading on 17.
      if (row == kPanelFirstRow + 1) write_at(client, kPanelColumn, row++, " Secondary Addresses: ");
    }
    // Checked after the heading has taken its row, which leaves rows 18 to 23 for at most six
    // secondary addresses.
    if (row >= kPanelFirstRow + kPanelRows) break;
    write_at(client, column, row++, address);
    first = false;
  }
}

}  // namespace mrv::dos::ui
