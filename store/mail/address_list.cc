/*
 * Splits a "+"-joined list into mail addresses, reading at most 255 characters or up to a zero
 * byte, by handing the rest that each parse returns to the next one.
 */
#include "store/mail/address_list.h"

#include <algorithm>

#include "store/mail/mail_paths.h"

namespace mrv {
namespace {

constexpr std::size_t kLongestList = 255;

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

ParsedAddress PARSE_ADDRESS_LIST(const Session& session, std::string_view list, std::size_t n) {
  list = list.substr(0, std::min(list.find('\0'), kLongestList));
  ParsedAddress out;
  std::size_t i = 0;
  while (i < list.size() && list[i] != '+' && i < n) ++i;
  out.address.name = trimmed(list.substr(0, i));
  out.address.gateway = std::string(kNativeGateway);
  // The name filled its field with no "+" after it, so what remains is the server: with n = 66, an
  // unbroken 70-character address gives a 66-character name and a 4-character server.
  if (i == n && i < list.size() && list[i] != '+') {
    std::string server;
    for (; i < list.size() && list[i] != '+'; ++i)
      if (list[i] != ' ') server += list[i];
    out.address.server = server;
  } else {
    out.address.server = trimmed(session.directory.settings.server_name);
  }
  // The rest is a view into the caller's text and must not be used once that text is gone.
  if (i < list.size() && list[i] == '+') out.rest = list.substr(i + 1);
  return out;
}

std::vector<MailAddress> mail_addresses(const Session& session, std::string_view list) {
  std::vector<MailAddress> out;
  std::optional<std::string_view> rest = list;
  while (rest && !rest->empty() && rest->front() != '\0' && out.size() < kLongestList) {
    ParsedAddress p = PARSE_ADDRESS_LIST(session, *rest);
    out.push_back(std::move(p.address));
    rest = p.rest;
  }
  return out;
}

}  // namespace mrv
