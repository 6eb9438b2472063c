/*
 * Finds the WAN settings in the configuration text, checks them, and puts them into the session's
 * settings and the header, asking the user for names where needed. Reading goes through one key
 * search, and the values travel in a WanConfig, in which an absent value means "leave what is
 * there". STORE_WAN_CONFIG is the one place here that changes the settings, whether the values
 * were read or typed. The asking functions do nothing with WAN exchange off, and the directory
 * entry is made last, since it needs the gateway name.
 */
#include "store/mail/wan_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "store/base/text_ops.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_names.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/mail/mail_paths.h"
#include "store/users/header_writers.h"

namespace mrv {
namespace {

constexpr std::size_t kConfigRead = 5120;
constexpr int kPromptPostOffice = 41;
constexpr int kPromptGateway = 36;

// Letters a to z alone change and the length stays the same, so a position found in the
// upper-cased copy is also valid in the text it was made from.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::optional<std::string> config_text(Session& session) {
  auto h = dosfs::open(BUILD_DATA_PATH(session, kWanConfig, 0), 0x40);
  if (!h.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes(kConfigRead);
  const auto got = dosfs::read(h.value, bytes);
  // Closed before the result is looked at, so a failed read leaves no open handle. An empty file
  // gives an empty text, not "none".
  dosfs::close(h.value);
  if (!got.ok()) return std::nullopt;
  return std::string(bytes.begin(), bytes.begin() + got.value);
}

}  // namespace

std::optional<std::string> EXTRACT_KEY_VALUE(std::string_view key, std::string_view given, std::size_t n,
                                             KeyValueOptions options) {
  const std::string text = options.upper_case ? upper(given) : std::string(given);
  const auto at = upper(text).find(upper(key));
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + key.size();
  while (i < text.size() && text[i] == ' ') ++i;
  std::string value;
  for (; i < text.size() && value.size() < n; ++i) {
    const char c = text[i];
    // With "SERVER: north one" the value is "NORTH ONE" when blanks are kept and "NORTH" when not;
    // the blanks before it were skipped above in both cases.
    if (c == '\r' || c == '\n' || c == '\0' || (c == 26 && !options.accept_ctrl_z) || (c == ' ' && !options.keep_blanks))
      break;
    value += c;
  }
  return uppercase_name(value, n);
}

std::optional<std::string> READ_WAN_KEY(Session& session, std::optional<std::string_view> text, std::string_view key,
                                        std::size_t n) {
  // text is just a view, so the bytes read from the file must live here until the value has been
  // taken out.
  std::optional<std::string> read;
  if (!text) {
    read = config_text(session);
    if (!read) return std::nullopt;
    text = *read;
  }
  KeyValueOptions options;
  options.keep_blanks = true;
  // One character fewer than n is taken, so "MASTER:" with 2 yields at most one; n of 0 is caught
  // because n - 1 would wrap to a huge size.
  auto value = EXTRACT_KEY_VALUE(key, text->substr(0, kConfigRead), n == 0 ? 0 : n - 1, options);
  if (value) *value = trimmed(*value);
  return value;
}

std::optional<WanConfig> READ_WAN_CONFIG(Session& session) {
  const auto text = config_text(session);
  if (!text) return std::nullopt;
  WanConfig c;
  c.server = READ_WAN_KEY(session, *text, "SERVER:", 67);
  if (auto g = READ_WAN_KEY(session, *text, "MRVGATEWAY:", 35)) {
    const std::string name = g->substr(0, 8);
    if (is_gateway_name(name))
      c.gateway = name;
    else
      session.journal.note("wancfg.dat: gateway name \"" + name + "\" refused (letters, digits, _ $ - only)");
  }
  c.switches = READ_WAN_KEY(session, *text, "SWITCHES:", 20);
  c.master = READ_WAN_KEY(session, *text, "MASTER:", 2);
  if (auto t = READ_WAN_KEY(session, *text, "TIME:", 9)) {
    int hours = 0;
    // from_chars takes a minus but no plus, so a plus is stepped over. The number must fill the
    // whole value: "+2" gives 2 and "-5" gives -5, while "2h" or an empty value is refused and the
    // hours stay unset.
    const char* first = t->data() + (t->starts_with('+') ? 1 : 0);
    const auto [end, error] = std::from_chars(first, t->data() + t->size(), hours);
    if (error == std::errc{} && end == t->data() + t->size() && hours >= -12 && hours <= 14)
      c.time_zone_hours = hours;
    else
      session.journal.note("wancfg.dat: time zone \"" + *t + "\" refused");
  }
  c.message = READ_WAN_KEY(session, *text, "MSG:", 60);
  return c;
}

void STORE_WAN_CONFIG(Session& session, const WanConfig& config) {
  HeaderSettings& s = session.directory.settings;
  if (config.server || config.switches) {
    if (config.server) s.server_name = config.server->substr(0, 66);
    if (config.switches) s.wan_text4 = *config.switches;
    // The server name is passed even when just the switches were given, and is then the one
    // already in the settings; the switches are passed only when given.
    STORE_WAN_TEXTS(session, s.server_name, std::nullopt, std::nullopt,
                    config.switches ? std::optional<std::string_view>(s.wan_text4) : std::nullopt);
  }
  if (config.gateway || config.time_zone_hours) {
    if (config.gateway) s.gateway_name = *config.gateway;
    if (config.time_zone_hours) s.time_zone_hours = *config.time_zone_hours;
    STORE_GATEWAY_NAME(session, s.gateway_name, s.time_zone_hours, config.time_zone_hours.has_value());
  }
}

bool ASK_SERVER_NAME(Session& session) {
  HeaderSettings& s = session.directory.settings;
  if (!s.wan_exchange) return false;
  // A configuration that can be read wins over the prompt, even when it has no SERVER: line.
  if (const auto config = READ_WAN_CONFIG(session)) {
    STORE_WAN_CONFIG(session, *config);
    return s.wan_exchange;
  }
  const auto name = session.ui.prompt_string(kPromptPostOffice, "Enter Postoffice:", 34, false, s.server_name);
  if (!name || trimmed(*name).empty()) {
    session.ui.beep();
    return s.wan_exchange;
  }
  WanConfig c;
  c.server = upper(trimmed(*name));
  STORE_WAN_CONFIG(session, c);
  return s.wan_exchange;
}

bool WRITE_WAN_CONFIG(Session& session, const WanConfig& config) {
  std::string text;
  if (config.server) text += "SERVER: " + *config.server + "\r\n";
  if (config.gateway) text += "MRVGATEWAY: " + *config.gateway + "\r\n";
  // A positive number is written without a plus, which the reader accepts as well: 2 becomes
  // "TIME: 2".
  if (config.time_zone_hours) text += "TIME: " + std::to_string(*config.time_zone_hours) + "\r\n";
  if (config.message) text += "MSG: " + *config.message + "\r\n";
  const dosfs::Status made = dosfs::create_whole(BUILD_DATA_PATH(session, kWanConfig, 0),
                                                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  if (made.ok()) return true;
  session.journal.note(made.error == dosfs::kFileExists ? "wancfg.dat not written: there is one already"
                                                        : "wancfg.dat not written: it could not be made");
  return false;
}

bool ASK_WAN_CONFIG(Session& session) {
  HeaderSettings& s = session.directory.settings;
  if (!s.wan_exchange) return false;
  const auto server = session.ui.prompt_string(kPromptPostOffice, "Enter Postoffice:", 34, false, s.server_name);
  const std::string server_name = server ? upper(trimmed(*server)) : std::string();
  if (server_name.empty()) {
    session.ui.beep();
    return false;
  }
  const auto gateway = session.ui.prompt_string(kPromptGateway, " Enter Gateway Name: ", 8, false, s.gateway_name);
  const std::string gateway_name = gateway ? upper(trimmed(*gateway)) : std::string();
  // Both answers are checked before anything is stored, so giving up at the second prompt also
  // drops the name typed at the first.
  if (!is_gateway_name(gateway_name)) {
    session.ui.beep();
    return false;
  }
  WanConfig c;
  c.server = server_name;
  c.gateway = gateway_name;
  STORE_WAN_CONFIG(session, c);
  // The names are stored already, so they hold in this session even when the file cannot be made;
  // the result tells of the file alone.
  const bool written = WRITE_WAN_CONFIG(session, c);
  ENSURE_LOCAL_SERVER(session);
  return written;
}

bool ENSURE_LOCAL_SERVER(Session& session) {
  HeaderSettings& s = session.directory.settings;
  if (!s.wan_exchange) return false;
  // The result is not looked at: a cancelled post-office prompt does not keep the gateway name
  // from being asked.
  if (s.server_name.empty()) ASK_SERVER_NAME(session);
  if (s.gateway_name.empty()) {
    const auto name = session.ui.prompt_string(kPromptGateway, " Enter Gateway Name: ", 8, false);
    const std::string gateway = name ? upper(trimmed(*name)) : std::string();
    if (!is_gateway_name(gateway)) {
      session.ui.beep();
      return s.wan_exchange;
    }
    WanConfig c;
    c.gateway = gateway;
    STORE_WAN_CONFIG(session, c);
  }
  // An id of 0 means the name is not found, so a repeated call adds no second entry.
  if (FIND_DIR_ID_BY_NAME(session, s.gateway_name) == 0) ADD_DIRECTORY_NAME(session, s.gateway_name);
  return s.wan_exchange;
}

std::string LOAD_WAN_MESSAGE(Session& session) {
  return READ_WAN_KEY(session, std::nullopt, "MSG:", 60).value_or(std::string());
}

}  // namespace mrv
