// The guest fixture as one server of a WAN: exchange on, its post-office name "POSTA" and gateway name
// "SERVERA", a peer installation "SERVERB" known to the directory, and helpers that give a user mail
// addresses, e-mail addresses and the mail-only or forwarding mark, add guests on other servers, and read
// what the outboxes hold.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "store/directory/dir_edit.h"
#include "store/directory/group_files.h"
#include "store/directory/dirstr.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/opener.h"
#include "store/items/save_item.h"
#include "store/mail/gateway_scan.h"
#include "store/users/user_records.h"
#include "tests/directory_support.h"
#include "tests/guest_fixture.h"

namespace mrv::testing {

class MailFixture : public GuestFixture {
 public:
  MailFixture() {
    session.client.current_user = kOwner;
    HeaderSettings& s = session.directory.settings;
    s.wan_exchange = true;
    s.server_name = "POSTA";
    s.gateway_name = "SERVERA";
    peer = add_entry("SERVERB", kDirMailAddress, "SERVERB");
  }

  std::uint32_t add_entry(const std::string& name, std::uint16_t flags, const std::string& address,
                          const std::string& gateway = {}) {
    DirEntry e = named_entry(name, flags, address);
    put_field_text(e.gateway, gateway.c_str());
    DirHeader header{};
    return ADD_DIR_ENTRY(session, 0, e, header);
  }
  // A person on the peer server: his entry is a peer user's, reached through "SERVERB".
  std::uint32_t add_remote(const std::string& name, const std::string& address = "SERVERB") {
    return add_entry(name, kDirPeerUser, address, "SERVERB");
  }

  UserRecord user_record(int user) {
    UserRecord r{};
    READ_USER_NAME(session, user, &r, false);
    return r;
  }
  void set_user_flags(int user, std::uint16_t flags) {
    UserRecord r = user_record(user);
    r.flags = static_cast<std::uint16_t>(r.flags | flags);
    SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x42);
    WRITE_USER_RECORD(session, user, r, f.handle());
  }
  void set_field(int user, std::uint32_t offset, const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    std::copy(text.begin(), text.begin() + std::min(text.size(), size - 1), bytes.begin());
    ASSERT_TRUE(WRITE_DIR_FIELD(session, 0, user_record(user).dir_id.get(), offset, bytes));
  }
  void set_addresses(int user, const std::string& list) { set_field(user, offsetof(DirEntry, address), list, 82); }
  void set_email(int user, const std::string& list) { set_field(user, offsetof(DirEntry, email_address), list, 70); }

  // A new appointment of the owner with these local guests and these entries as remote guests, saved.
  ItemRecord save_with(const UserSet& guests, const std::vector<std::uint32_t>& remote, const std::string& text) {
    if (!remote.empty()) {
      OPEN_GUEST_INDEX(session);
      for (std::uint32_t id : remote) ADD_DIR_GUEST_TO_INDEX(session, id);
    }
    edit_new(guests, {}, text);
    std::memcpy(session.edit.item.record.layout_mark, "W1", 2);
    EXPECT_TRUE(SAVE_ITEM(session));
    if (!remote.empty()) DISCARD_GUEST_INDEX(session);
    return copy_of(kOwner);
  }

  std::string outbox(const std::string& name) { return inst.data + "\\out\\" + name; }
  std::vector<std::string> files_of(const std::string& directory) {
    return files_in_written_order(directory, "*.*");
  }
  std::string text_of_file(const std::string& path) {
    const auto bytes = file_bytes(path);
    return {bytes.begin(), bytes.end()};
  }

  std::uint32_t peer = 0;
};

}  // namespace mrv::testing
