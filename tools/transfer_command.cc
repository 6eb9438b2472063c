// mrvtool transfer: a user's transfer file for the import and export accessory, written as his client writes
// it; where it went and how many bytes, as JSON.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

#include "store/files/data_file_type.h"
#include "store/files/file_check.h"
#include "store/files/opener.h"
#include "store/maintenance/transfer_file.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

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
  if (!WRITE_TRANSFER_FILE(s, user, required_date(args, "from"), required_date(args, "to"))) {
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
