// The directory list: 27 entries of a name index (cname.idx; sname.idx while the server selector is on; or the
// file of a list selected as the name index) in the three columns of the list area under "Global Directory",
// the highlighted cell with the location line of its entry, five mark cells per row that the caller fills, and
// the keys that move over the index. The index is opened for each refill and closed before a key is read: an
// open index holds its file exclusively, and another client must not wait on a manager who reads the page.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "dos/ui/client/client.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/index/btree.h"

namespace mrv::dos::ui {

// The keys that end HANDLE_DIR_LIST_KEY, as it gives them.
inline constexpr std::uint16_t kDirEscape = 27, kDirEnter = 13, kDirSpace = ' ', kDirFyi = 0x0839,
                               kDirDelete = 0x53, kDirF10 = 0x44, kDirF3 = 0x3D;

struct DirList {
  std::array<std::uint32_t, kNameCells> rows{};  // the entry ids of the page, 0 = empty
  int cell = 0;                                   // the highlighted cell
  bool f3_ends = false;                           // F3 ends the loop too
  // The five mark characters of an entry; none: blanks.
  std::function<std::string(Client&, std::uint32_t id)> marks;
};

// An index of the directory opened under its whole-file lock for one walk or change: the list's name index,
// or the current group's member index (an entry's remote guests, a list's members). None when it cannot be
// opened.
class LockedDirIndex {
 public:
  enum Which { kNameIndex, kMemberIndex };
  LockedDirIndex(Session& session, Which which);
  BTreeIndex* index() { return index_; }
  dosfs::Handle handle() { return file_.handle(); }

 private:
  DirFile file_;
  DirLock lock_;
  BTreeIndex record_;
  BTreeIndex* index_;
};

inline std::uint32_t dir_row(const DirList& list, int cell) { return list.rows[static_cast<std::size_t>(cell)]; }
inline std::uint32_t highlighted_entry(const DirList& list) { return dir_row(list, list.cell); }

// FILL_DIRECTORY_LIST: the page from that entry on (0: the index's first), through STEP_DIR_INDEX; the
// highlight stays within the page's entries.
void FILL_DIRECTORY_LIST(Client& client, DirList& list, std::uint32_t first);
// SHOW_GLOBAL_DIRECTORY_PAGE: the list area cleared, "Global Directory" on row 13, the page's names and marks.
void SHOW_GLOBAL_DIRECTORY_PAGE(Client& client, DirList& list);
void CLEAR_DIR_ROW_MARKS(Client& client, int row);
void REFRESH_DIR_ROW_MARKS(Client& client, DirList& list);
// MOVE_IN_DIR_LIST: arrows one cell (the page scrolls by one entry at its ends), Left and Right a column of
// nine, PgDn and PgUp 27 entries, Home and End the index's first and last, a letter the first name beginning
// with it. Any other key sounds the two-tone.
void MOVE_IN_DIR_LIST(Client& client, DirList& list, std::uint16_t key, int key_class);
// HANDLE_DIR_LIST_KEY: keys until one that ends the loop (kDir* above); F1 is the help page, F7 the entry's
// card, Insert with WAN exchange on adds a directory name and refills the page; Ctrl-X leaves for the menus.
std::uint16_t HANDLE_DIR_LIST_KEY(Client& client, DirList& list);

}  // namespace mrv::dos::ui
