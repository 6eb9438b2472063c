// mrvtool rights: what a user grants the others, read as the clients read it: for every other user in use the
// AccessRights word in that user's table at the granter's entry, and the granter's default grant (his entry
// of the default table).
#include <nlohmann/json.hpp>

#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/access_rights.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

int cmd_rights(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected USER");
  ToolSession t(args);
  Session& session = t.session;
  LOAD_SYSTEM_HEADER(session);
  const int granter = Args::number(args.words[0]);
  if (granter < 1 || granter > kLastUserNumber || !IS_NUMBER_IN_USE(session, granter))
    throw UsageError("no such user: " + args.words[0]);
  nlohmann::ordered_json grants = nlohmann::ordered_json::object();
  for (int j = 1; j <= kLastUserNumber; ++j)
    if (j != granter && IS_NUMBER_IN_USE(session, j)) grants[std::to_string(j)] = GET_ACCESS_RIGHTS(session, j, granter);
  print_json({{"user", granter}, {"default", GET_ACCESS_RIGHTS(session, 0, granter)}, {"grants", grants}});
  return 0;
}

}  // namespace mrv::tool
