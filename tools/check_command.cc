// mrvtool check: every invariant checker over the files of a data directory. A new checker is one line of
// kCheckers.
#include <nlohmann/json.hpp>

#include <iostream>

#include "platform/dos/dosfs.h"
#include "store/activity_check.h"
#include "store/namestr_check.h"
#include "tools/mrvtool.h"

namespace mrv::tool {

namespace {

struct Checker {
  const char* name;
  Faults (*run)(const std::string& data_directory);
};

const Checker kCheckers[] = {
    {"namestr.dat", check_namestr_file},
    {"activity files", check_activity_files},
};

}  // namespace

int cmd_check(const Args& args) {
  if (!args.words.empty()) throw UsageError("check takes no words");
  const std::string directory = args.data();
  if (auto v = dosfs::validate_data_directory(directory); !v.ok())
    throw std::runtime_error("not a data directory: " + directory);
  nlohmann::ordered_json out;
  nlohmann::ordered_json faults = nlohmann::ordered_json::array();
  nlohmann::ordered_json checked = nlohmann::ordered_json::array();
  for (const Checker& checker : kCheckers) {
    checked.push_back(checker.name);
    for (const std::string& fault : checker.run(directory)) faults.push_back(fault);
  }
  out["ok"] = faults.empty();
  out["checked"] = checked;
  out["faults"] = faults;
  std::cout << out.dump() << std::endl;
  if (faults.empty()) return 0;
  std::cerr << "mrvtool check: " << faults.front().get<std::string>() << "\n";
  return 1;
}

}  // namespace mrv::tool
