// A stand-in for the gateway program outside the system, for tests only: two data directories stand for two
// servers, each a WAN installation with its post-office and gateway names that knows the other as a peer. The
// gateway moves the native messages that one leaves in D\out\<the other's gateway name> into the other's D\in,
// named with the addressee's user number there as extension (000 when he is none), keeping the time they were
// written; a text mail of D\out\EMAIL addressed to the other server goes into its D\in for the server (000),
// behind the word 128 that marks incoming text.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "store/directory/dir_edit.h"
#include "store/exchange/message_format.h"
#include "store/files/file_layer.h"
#include "store/mail/gateway_scan.h"
#include "store/mail/wan_config.h"
#include "store/users/name_lookup.h"
#include "tests/directory_support.h"
#include "tests/installation.h"

namespace mrv::testing {

class MailServer {
 public:
  MailServer(const std::string& gateway, const std::string& post_office, const std::string& peer) : gateway(gateway) {
    WanConfig config;
    config.server = post_office;
    config.gateway = gateway;
    STORE_WAN_CONFIG(session, config);  // in the header, so that every later header load keeps them
    HeaderSettings& s = session.directory.settings;
    s.wan_exchange = true;
    s.runtime_options = 0x0800;  // the gateway scan
    add_entry(peer, kDirMailAddress, peer);
  }

  std::uint32_t add_entry(const std::string& name, std::uint16_t flags, const std::string& address,
                          const std::string& entry_gateway = {}) {
    DirEntry e = named_entry(name, flags, address);
    put_field_text(e.gateway, entry_gateway.c_str());
    DirHeader header{};
    return ADD_DIR_ENTRY(session, 0, e, header);
  }

  Installation inst;
  Session& session = inst.session;
  std::string gateway;
};

// One run of the gateway from one server to the other; the number of files moved.
inline int run_gateway(MailServer& from, MailServer& to) {
  int moved = 0;
  const std::string in = to.inst.data + "\\in";
  MAKE_DIRECTORY_PATH(in);
  const auto move = [&](const std::string& path, std::vector<std::uint8_t> bytes, int addressee) {
    auto h = dosfs::open(path, 0x20);
    const std::uint32_t written = h.ok() ? dosfs::get_file_time(h.value).value : 0;
    if (h.ok()) dosfs::close(h.value);
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", addressee);
    const std::string target = in + "\\" + path.substr(path.find_last_of('\\') + 1) + ext;
    if (!dosfs::create_whole(target, bytes).ok()) std::abort();
    auto t = dosfs::open(target, 0x42);
    dosfs::set_file_time(t.value, written);
    dosfs::close(t.value);
    dosfs::remove(path);
    ++moved;
  };
  for (const std::string& path : files_in_written_order(from.inst.data + "\\out\\" + to.gateway, "*.*")) {
    const auto bytes = file_bytes(path);
    TransferHeader h{};
    if (bytes.size() >= sizeof h) std::memcpy(&h, bytes.data(), sizeof h);
    const int n = FIND_USER_BY_NAME(to.session, std::string(field_text(h.user_name)));
    move(path, bytes, n > 0 ? n : 0);
  }
  for (const std::string& path : files_in_written_order(from.inst.data + "\\out\\EMAIL", "*.*")) {
    const auto bytes = file_bytes(path);
    const std::string text(bytes.begin(), bytes.end());
    if (text.find("\nTO:" + to.gateway + "\n") == std::string::npos) continue;
    std::vector<std::uint8_t> incoming{128, 0};
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    move(path, incoming, 0);
  }
  return moved;
}

}  // namespace mrv::testing
