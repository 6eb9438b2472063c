// Mail address lists: addresses joined by "+" (a directory entry's address list and its e-mail list). Each
// address has a name part, a gateway (always "MAROVANE" when parsed; a sender clears it or sets "EMAIL" for a
// text mail) and a server part (this server's post-office name unless the name part filled its field).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"

namespace mrv {

struct MailAddress {
  std::string name;
  std::string gateway;
  std::string server;
};

struct ParsedAddress {
  MailAddress address;
  std::optional<std::string_view> rest;  // the list after the "+", none at the last address
};

// PARSE_ADDRESS_LIST, the whole form: the next address of the list (the name part at most n characters).
ParsedAddress PARSE_ADDRESS_LIST(const Session& session, std::string_view list, std::size_t n = 66);

// Every address of the list in order, empty name parts included.
std::vector<MailAddress> mail_addresses(const Session& session, std::string_view list);

}  // namespace mrv
