// mrvtool transfer: a user's transfer file for the import and export accessory, written as his client writes
// it; where it went and how many bytes, as JSON.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>

#include "store/files/data_file_type.h"
#include "store/files/file_check.h"
#include "store/files/opener.h"
#include "store/maintenance/transfer_file.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

DosDate date_option(const Args& args, const char* name) {
  if (!args.has(name)) throw UsageError(std::string("--") + name + " YYYY-MM-DD is required");
  int y = 0, m = 0, d = 0;
  char tail = 0;
  const std::string text = args.option(name);
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) throw UsageError("not a date: " + text);
  return DosDate{static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(m), static_cast<std::uint16_t>(y)};
}

}  // namespace

int cmd_transfer(const Args& args) {
  if (args.words.size() != 1) throw UsageError("transfer needs the USER");
  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  const int user = Args::number(args.words[0]);
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(s, user))
    throw std::runtime_error("no user " + std::to_string(user) + " in use");
  s.client.current_user = user;
  s.client.selected_date = s.clock.now().date;
  if (!WRITE_TRANSFER_FILE(s, user, date_option(args, "from"), date_option(args, "to"))) {
    std::cerr << "mrvtool: the transfer file was not written\n";
    return 1;
  }
  const std::string path = BUILD_DATA_PATH(s, kTransferFile, user);
  nlohmann::ordered_json out;
  out["path"] = path;
  out["bytes"] = read_whole_file(path).value_or(std::vector<std::uint8_t>{}).size();
  std::cout << out.dump() << std::endl;
  return 0;
}

}  // namespace mrv::tool
