// mrvtool xferon: the import and export run step without its dialog, as the windowed client carries it out:
// an export of a user's range to an outside file, or an import of one into his book. What it did, as JSON;
// exit 1 when the run showed a message.
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"
#include "win/accessories/xferon/xferon_run.h"

namespace mrv::tool {

int cmd_xferon(const Args& args) {
  if (args.words.size() != 2 || (args.words[1] != "export" && args.words[1] != "import"))
    throw UsageError("xferon needs the USER and export or import");
  const std::string option = args.option("option");
  if (option.size() != 1 || std::string("APCS").find(option[0]) == std::string::npos)
    throw UsageError("--option is one of A, P, C, S");
  if (!args.has("file")) throw UsageError("--file F is required");
  const bool exporting = args.words[1] == "export";
  if (exporting && (!args.has("from") || !args.has("to"))) throw UsageError("an export needs --from and --to");

  ToolSession t(args);
  Session& s = t.session;
  LOAD_SYSTEM_HEADER(s);
  const int user = Args::number(args.words[0]);
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(s, user))
    throw std::runtime_error("no user " + std::to_string(user) + " in use");
  s.client.current_user = s.client.logon_user = user;
  s.client.selected_date = s.clock.now().date;

  xferon::XferonOption entry{};
  entry.letter = static_cast<std::uint8_t>(option[0]);
  entry.action = exporting ? 'E' : 'I';
  entry.level = 'F';
  entry.people = 'Y';
  entry.include = xferon::kIncludeAppointments | xferon::kIncludeTasks | xferon::kIncludeENotes;
  entry.fyi = 1;
  xferon::set_file_name(entry, args.option("file"));
  xferon::XferonRun run;
  run.user = user;
  if (exporting) {
    run.from = date_value(args.option("from"));
    run.to = date_value(args.option("to"));
  }
  run.entry = entry;
  const xferon::XferonResult result = xferon::RUN_XFERON_TRANSFER(s, run, {});

  nlohmann::ordered_json out;
  out["exported"] = result.exported;
  out["imported"] = result.imported;
  out["skipped"] = result.skipped;
  out["messages"] = result.messages;
  std::cout << out.dump() << std::endl;
  return result.messages.empty() ? 0 : 1;
}

}  // namespace mrv::tool
