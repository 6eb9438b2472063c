// The note a guest attached to his copy of the edited item, shown in "ViewNotesDlg" from the pickers: a local
// guest's from his own copy and text heap, a remote guest's from his key in the item's remote-guest index. The
// viewer may print the item or ask for a reply to the guest (result 4). A private note is shown only to the
// guest and the item's owner; the owner's reading marks the guest's copy read and clears the answer-asked mark
// of his own record. Nothing of the client's state (who is current, the edit record) changes by the viewing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/index/btree_format.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

inline constexpr int kReplyResult = 4;
inline constexpr std::uint16_t kLongestRemoteNote = 684;

// The local guest n's note on the edited item as the viewer reads it (the viewer is ActingUser when set, else
// CurrentUser), with the read marks written when the owner reads it; nothing (with a beep for no note at all)
// when there is none to show.
std::optional<std::string> READ_GUEST_NOTE(ClientShell& client, int n);

// A remote guest's note from his key: at most 684 bytes of the owner's heap; a task's three leading characters
// are passed over when the text has them.
std::string READ_REMOTE_NOTE(ClientShell& client, int owner, const IndexKey& key);

// RUN_NOTE_VIEWER: VIEWNOTESDLG for the local guest n over the owner window; 0, or 4 for a reply.
int RUN_NOTE_VIEWER(ClientShell& client, win::HWND owner, int n);
// RUN_REMOTE_NOTE_VIEWER: VIEWREMOTENOTESDLG for the directory entry (its key found by name and id in the
// item's remote-guest index); 0, or 4 for a reply.
int RUN_REMOTE_NOTE_VIEWER(ClientShell& client, win::HWND owner, int item_owner, std::uint32_t dir_id,
                           const std::string& name);

win::BOOL VIEWNOTESDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL VIEWREMOTENOTESDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::shell
