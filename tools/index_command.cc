// mrvtool index: the keys of a B-tree index file in order, one JSON object a line.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "store/index/btree_check.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"

namespace mrv::tool {

namespace {

std::string hex(const std::array<std::uint8_t, 12>& bytes) {
  std::string out;
  char buf[3];
  for (auto b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

}  // namespace

int cmd_index(const Args& args) {
  if (!args.has("file")) throw UsageError("--file PATH is required");
  auto problem = walk_index_file(args.option("file"), [](const IndexFileKey& key) {
    nlohmann::ordered_json line;
    line["text"] = oem_to_utf8(key.text);
    line["record"] = key.record;
    line["key_fields"] = hex(key.key_fields);
    print_json(line);
  });
  std::cout.flush();
  if (problem) {
    std::cerr << "mrvtool: " << *problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mrv::tool
