// The directory guests: the member picker's "SelectItemsDlg" run on the directory instead of the name list,
// to choose directory entries as an item's guests (keys of the item's remote-guest index; a local user in the
// item's guest set), to look at the answers and notes of an item's guests, to pick one peer entry for the
// remote-schedule view, and to edit a WAN list's members. Its 30 rows come from the directory's name index (or
// the list selected for it) through one filter; a remote-guest call puts back the selected group files, the
// current item and the guest index it made, also when abandoned.
#pragma once

#include <cstdint>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "win/shell/dir_guests/dir_guest_rows.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr int kDirGuestReply = 4;

// RUN_SELECT_DIR_GUESTS: the dialog in the mode over the selected index (the item's remote-guest index, or a WAN
// list's while ListEditing is on): 1 when something was chosen and OK pressed, 0 for Cancel, 4 for a reply asked
// for in the note viewer. `picked` receives the entry picked in remote-schedule mode.
int RUN_SELECT_DIR_GUESTS(ClientShell& client, int mode = 0, std::uint32_t* picked = nullptr);

// SELECT_REMOTE_GUESTS: an item's guests shown in viewing mode; type 1 for the views' item of the current row,
// type 2 for the editor's item. The dialog's result.
int SELECT_REMOTE_GUESTS(ClientShell& client, int type, const ItemRecord* item = nullptr);

// PICK_LIST_ENTRY: one entry of the list (the directory for 1265) in remote-schedule mode; its id, or 0.
std::uint32_t PICK_LIST_ENTRY(ClientShell& client, int list);

// The item's guests chosen from the list's entries (the directory for 1265) in choosing mode, over the item's
// remote-guest index (built from its stored list when none is open), the list's members offered first when
// `preload`: the dialog's result.
int SELECT_DIR_GUESTS_OF_ITEM(ClientShell& client, int list, bool preload = false);

// The remote-schedule marker in the edit buffer's repeat rule: kind 0 with 14 in its step word.
bool IS_REMOTE_SCHEDULE_MODE(const Session& session);
void SET_REMOTE_SCHEDULE_MODE(Session& session, bool on);

win::BOOL SELECTDIRGUESTSDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT DIRSLEDINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell
