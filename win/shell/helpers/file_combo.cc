/*
 * Runs a DOS file search and adds each name found to a combo box, after whatever entries it
 * already holds.
 */
#include "win/shell/helpers/file_combo.h"

#include "platform/dosfs/dosfs.h"
#include "platform/win/win16.h"

namespace mrv::shell {

int FILL_FILE_COMBO(win::HWND combo, const std::string& directory, const std::string& pattern, int flags) {
  std::string path = directory;
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += pattern;
  dosfs::FindData found;
  int added = 0;
  for (dosfs::Status s = dosfs::find_first(path, dosfs::kAttrNormal, found); s.ok(); s = dosfs::find_next(found)) {
    std::string name = found.name;
    // Cuts at the first dot; a name without one stays whole, because substr accepts npos as its
    // length.
    if (flags & kNameWithoutExtension) name = name.substr(0, name.find('.'));
    win::SendMessage(combo, win::CB_ADDSTRING, 0, win::ParamRef<const char>(name.c_str()));
    ++added;
  }
  return added;
}

}  // namespace mrv::shell
