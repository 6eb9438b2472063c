/*
 * Fills list and combo boxes with the files, directories and drive that a DOS path names, and
 * turns a selected entry back into a path. Listing starts in listing_of, which splits the path
 * into an existing directory and a pattern; when it gives nothing, the callers return before they
 * change a control, the path buffer or the current directory. The list box and combo box forms
 * share list_into and select_in and differ in the messages they pass. A dialog listing also moves
 * dos_drive().current, the state shared between calls, while add_directory_entries leaves it
 * alone.
 */
#include "platform/win/controls/dir_list.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/win/controls/control_styles.h"
#include "platform/win/dialogs/dialog_items.h"
#include "platform/win/services/dos_drive.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Joins the components into a DOS path closed by a backslash; the directory counts as present when
// dosfs can map that to a host path.
bool is_directory(const std::vector<std::string>& directory) {
  auto found = dosfs::host_path(dosfs_directory(directory) + "\\");
  return found.ok();
}

// Where a listing looks: a path naming a directory lists all of it.
std::optional<DosPath> listing_of(const char* path_spec) {
  // A null path is handled as an empty one.
  std::optional<DosPath> path = resolve_dos_path(path_spec ? path_spec : "");
  if (!path) return std::nullopt;
  if (path->last.empty()) path->last = "*.*";
  // A last part without wildcards may name a directory or a file. "SUB" becomes the directory SUB
  // with "*.*" when it exists as one; "README" stays the pattern and matches that one file.
  if (!has_wildcard(path->last)) {
    std::vector<std::string> inside = path->directory;
    inside.push_back(path->last);
    if (is_directory(inside)) {
      path->directory = inside;
      path->last = "*.*";
    }
  }
  if (!is_directory(path->directory)) return std::nullopt;
  return path;
}

struct Entries {
  std::vector<std::string> names;  // as shown
};

// Collects files, then "[..]" and the subdirectories, then the drive. This is the order of adding;
// a sorted box shows its own.
Entries entries_of(const DosPath& path, UINT file_type) {
  Entries out;
  std::string where = dosfs_directory(path.directory) + "\\";
  // Files are left out when DDL_EXCLUSIVE comes with nothing but the directory, drive and post
  // bits. DDL_DIRECTORY | DDL_EXCLUSIVE leaves no other bit and skips them; a further attribute
  // bit brings them back.
  if (!(file_type & DDL_EXCLUSIVE) || (file_type & ~(DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE | DDL_POSTMSGS))) {
    dosfs::FindData f;
    for (auto st = dosfs::find_first(where + path.last, dosfs::kAttrNormal, f); st.ok(); st = dosfs::find_next(f))
      if (!(f.attribute & dosfs::kAttrDirectory)) out.names.push_back(f.name);
  }
  if (file_type & DDL_DIRECTORY) {
    if (!path.directory.empty()) out.names.push_back("[..]");
    dosfs::FindData f;
    // Searches with "*.*" and not the caller's pattern, so "*.OVL" still offers every subdirectory
    // to move into. The attribute is tested again because a search for directories may return
    // plain files too.
    for (auto st = dosfs::find_first(where + "*.*", dosfs::kAttrDirectory, f); st.ok(); st = dosfs::find_next(f))
      if (f.attribute & dosfs::kAttrDirectory) out.names.push_back("[" + f.name + "]");
  }
  if (file_type & DDL_DRIVES) out.names.push_back("[-c-]");
  return out;
}

// The result is what the control returned for the last entry added, or 0 when there was nothing to
// add. In a sorted box that index need not be the highest.
LRESULT add_entries(HWND control, const DosPath& path, UINT file_type, UINT add_message) {
  LRESULT last = 0;
  for (const std::string& name : entries_of(path, file_type).names)
    last = SendMessage(control, add_message, 0, ParamRef(name.c_str()));
  return last;
}

int list_into(HWND dlg, LPSTR path_spec, int id, int static_id, UINT file_type, UINT reset, UINT add) {
  std::optional<DosPath> path = listing_of(path_spec);
  if (!path) return FALSE;
  // An id of 0 skips the filling, but the directory still changes. A missing control ends the call
  // before anything is changed.
  if (id) {
    HWND control = GetDlgItem(dlg, id);
    if (!control) return FALSE;
    SendMessage(control, reset, 0, 0);
    add_entries(control, *path, file_type, add);
  }
  // Set only once the path and the control are known to be good, so a failed call leaves the
  // directory as it was.
  dos_drive().current = path->directory;
  if (path_spec) std::memcpy(path_spec, path->last.c_str(), path->last.size() + 1);
  if (static_id) SetDlgItemText(dlg, static_id, dos_directory_text(path->directory).c_str());
  return TRUE;
}

// A listed entry as a path: "NAME\" or "c:" (a directory or drive: TRUE), or a file's name.
BOOL select_from(const std::string& shown, LPSTR out) {
  std::string result;
  BOOL directory = FALSE;
  // The drive form must be tested first, since "[-c-]" also has the brackets of a directory and
  // would come out as "-c-\".
  if (shown.size() == 5 && shown.compare(0, 2, "[-") == 0 && shown.compare(3, 2, "-]") == 0) {
    result = std::string(1, shown[2]) + ":";
    directory = TRUE;
  } else if (shown.size() > 2 && shown.front() == '[' && shown.back() == ']') {
    // "[SUB]" becomes "SUB\" and "[..]" becomes "..\", so a pattern can be appended to make the
    // next path to list.
    result = shown.substr(1, shown.size() - 2) + "\\";
    directory = TRUE;
  } else {
    result = shown;
    if (!result.empty() && result.find('.') == std::string::npos) result += ".";
  }
  if (out) std::memcpy(out, result.c_str(), result.size() + 1);
  return directory;
}

// The buffer is emptied first, because FALSE means both a file and a failure: an empty string
// tells the caller that nothing was read.
BOOL select_in(HWND dlg, LPSTR out, int id, UINT get_sel, UINT get_len, UINT get_text) {
  if (out) out[0] = 0;
  HWND control = GetDlgItem(dlg, id);
  LRESULT sel = control ? SendMessage(control, get_sel, 0, 0) : -1;
  if (sel < 0) return FALSE;
  LRESULT n = SendMessage(control, get_len, static_cast<WPARAM>(sel), 0);
  if (n < 0) return FALSE;
  // One more than the length leaves room for the zero the control writes; "[SUB]" needs 6 bytes.
  // The resize below drops it again.
  std::string shown(static_cast<std::size_t>(n) + 1, '\0');
  SendMessage(control, get_text, static_cast<WPARAM>(sel), ParamRef(shown.data()));
  shown.resize(static_cast<std::size_t>(n));
  return select_from(shown, out);
}

}  // namespace

// Adds to what the box already holds, without the reset that a dialog listing sends. LB_ERR serves
// combo boxes too, as CB_ERR has the same value.
LRESULT add_directory_entries(HWND control, UINT file_type, const char* pattern, UINT add_message) {
  std::optional<DosPath> path = listing_of(pattern);
  if (!path) return LB_ERR;
  return add_entries(control, *path, file_type, add_message);
}

int DlgDirList(HWND dlg, LPSTR path_spec, int list_id, int static_id, UINT file_type) {
  return list_into(dlg, path_spec, list_id, static_id, file_type, LB_RESETCONTENT, LB_ADDSTRING);
}

int DlgDirListComboBox(HWND dlg, LPSTR path_spec, int combo_id, int static_id, UINT file_type) {
  return list_into(dlg, path_spec, combo_id, static_id, file_type, CB_RESETCONTENT, CB_ADDSTRING);
}

BOOL DlgDirSelect(HWND dlg, LPSTR out, int list_id) {
  return select_in(dlg, out, list_id, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL DlgDirSelectComboBox(HWND dlg, LPSTR out, int combo_id) {
  return select_in(dlg, out, combo_id, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

}  // namespace mrv::win
