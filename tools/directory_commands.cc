// mrvtool dir: the entries in use of a data directory's dirstr.dat, as JSON.
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "store/directory/dir_format.h"
#include "store/files/file_check.h"
#include "store/files/opener.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

// Reads the directory file whole and walks its entries by id, turning those not marked free into
// JSON objects with their text fields converted to UTF-8. A missing file throws, while a file
// without entries in use prints an empty array.
int cmd_dir(const Args& args) {
  if (!args.words.empty()) throw UsageError("dir takes no words");
  ToolSession t(args);
  // Read without the lock, as an inspection that changes nothing.
  auto bytes = read_whole_file(BUILD_DATA_PATH(t.session, kDirectoryFile, 0));
  if (!bytes) throw std::runtime_error("no dirstr.dat in " + t.session.data_directory);
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  // Ids start at 1. The whole entry must lie within the bytes read, so a partial one at the end of
  // the file is left out instead of copied from beyond the buffer.
  for (std::uint32_t id = 1; GET_DIR_ENTRY_OFFSET(id) + kDirEntrySize <= bytes->size(); ++id) {
    DirEntry e{};
    std::memcpy(&e, bytes->data() + GET_DIR_ENTRY_OFFSET(id), sizeof e);
    if (e.flags & kDirFree) continue;
    // A zero kind is printed as an empty string, because a one-character string would put a NUL
    // into the JSON.
    const std::uint8_t kind = card_kind(e);
    entries.push_back({{"id", id},
                       {"name", oem_to_utf8(field_text(e.name))},
                       {"user", e.user.get()},
                       {"flags", e.flags.get()},
                       {"gateway", oem_to_utf8(field_text(e.gateway))},
                       {"address", oem_to_utf8(field_text(e.address))},
                       {"email", oem_to_utf8(field_text(e.email_address))},
                       {"display_name", oem_to_utf8(field_text(e.display_name))},
                       {"kind", kind ? oem_to_utf8(std::string(1, static_cast<char>(kind))) : std::string()}});
  }
  print_json(entries);
  return 0;
}

}  // namespace mrv::tool
