/*
 * Fetches a guest's note and shows it in a modal dialog that can also print or ask for a reply. A
 * local guest's note comes from his own copy of the item, a remote guest's from the text in the
 * owner's book that his index key points to. Either way the text ends up in a NoteCall, which
 * reaches the dialog procedure as its creation parameter. The runners return kReplyResult when
 * reply was chosen and 0 otherwise, and they work on the item in the session's edit buffer, which
 * must be filled first.
 */
#include "win/shell/picker/note_viewer.h"

#include <algorithm>
#include <vector>

#include "platform/win/win16.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_keys.h"
#include "store/exchange/remote_guest_index.h"
#include "win/shell/frame/print_defaults.h"
#include "win/shell/helpers/description_lines.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kNoteField = 110, kPrintButton = 3100, kReplyButton = 111;
constexpr int kLocalLayout = 36, kRemoteLayout = 68;

struct NoteCall {
  ClientShell& client;
  std::string text;     // in the Windows character set
  int layout = 0;
  std::uint32_t guest = 0;  // the guest's number, or his DirEntry id for a remote guest
};

// Valid only once WM_INITDIALOG has stored the parameter in DWL_USER.
NoteCall& call_of(HWND dlg) { return *ParamPtr<NoteCall>(static_cast<DWORD>(GetWindowLong(dlg, DWL_USER))); }

std::string to_ansi(const std::string& oem) {
  std::string out(oem.size(), '\0');
  // The conversion goes byte for byte, so the output has the input's length and needs no
  // terminator.
  if (!oem.empty()) OemToAnsiBuff(oem.data(), out.data(), static_cast<UINT>(oem.size()));
  return out;
}

// A stored note (nine zero-terminated lines, or a plain text) as the lines of the multi-line field.
std::string note_lines(const std::vector<std::uint8_t>& block) {
  std::array<DescriptionLine, kDescriptionLines> lines{};
  UNPACK_DESCRIPTION_LINES(block, lines);
  std::vector<std::string> texts;
  for (const DescriptionLine& line : lines) {
    // strnlen stops at the array's end, since a line may fill it without a zero.
    std::string t(line.data(), strnlen(line.data(), line.size()));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // Blank lines are kept here and only trailing ones dropped below: "a", "", "b", "" becomes
    // "a", an empty line and "b".
    texts.push_back(t);
  }
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) joined += (i ? "\r\n" : "") + texts[i];
  return joined;
}

int run_viewer(NoteCall& call, HWND owner, DLGPROC dialog_proc) {
  // param has to outlive the dialog, which reads the call through it; DialogBoxParam returns only
  // when the dialog has ended, so the thunk can be freed after it.
  ParamRef<NoteCall> param(&call);
  DLGPROC proc = MakeProcInstance(dialog_proc, call.client.shell.instance);
  const int result = DialogBoxParam(call.client.shell.instance, "ViewNotesDlg", owner, proc, param);
  FreeProcInstance(proc);
  // A dialog that could not be created gives -1, which becomes 0 here like a plain close.
  return result == kReplyResult ? kReplyResult : 0;
}

BOOL viewer_proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLong(dlg, DWL_USER, lParam);
    SetDlgItemText(dlg, kNoteField, call_of(dlg).text.c_str());
    return TRUE;
  }
  // Windows sends some messages before WM_INITDIALOG; the slot is still zero then and there is no
  // call to use.
  if (!GetWindowLong(dlg, DWL_USER)) return FALSE;
  NoteCall& call = call_of(dlg);
  switch (message) {
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: EndDialog(dlg, 0); return TRUE;
        case kReplyButton: EndDialog(dlg, kReplyResult); return TRUE;
        case kPrintButton:
          fill_print_defaults(call.client);
          call.client.stand_ins.ask("PRINT_ITEM layout " + std::to_string(call.layout) + " guest " +
                                    std::to_string(call.guest));
          call.client.print.print_item(dlg, call.client.shell.session.edit.item.record, call.layout, call.guest);
          return TRUE;
        default: return FALSE;
      }
    case WM_CLOSE: EndDialog(dlg, 0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::optional<std::string> READ_GUEST_NOTE(ClientShell& client, int n) {
  Session& session = client.shell.session;
  const ItemRecord item = session.edit.item.record;
  const int acting = session.client.acting_user;
  const int reader = acting > 0 ? acting : session.client.current_user;
  if (n == item.owner && item.originator_offset == 0) {
    MessageBeep(0);
    return std::nullopt;
  }
  FoundItem found = FIND_ITEM_IN_BOOK(session, n, item);
  if (!found.found || found.record.answers_or_note_offset == 0) {
    MessageBeep(0);
    return std::nullopt;
  }
  ItemRecord copy = found.record;
  // Someone other than the guest or the owner gets nothing, and unlike the cases above there is no
  // beep.
  if (copy.flags2 & kItem2Private) {
    const int who = acting > 0 ? acting : reader;
    if (who != n && who != item.owner) return std::nullopt;
  }
  std::vector<std::uint8_t> block(copy.accepted_or_note_length);
  READ_ITEM_TEXT(session, n, copy.answers_or_note_offset, block, session.client.item_kind);
  // Only the owner reading for himself counts as having read the note; another user acting for him
  // leaves both records alone. The read mark goes into the guest's copy, where the picker row
  // finds it, and the answer request is cleared in the owner's.
  if (reader == item.owner && (acting == 0 || acting == item.owner)) {
    copy.flags2 |= kItem2NoteRead;
    REWRITE_ITEM_HEADER(session, n, copy);
    FoundItem own = FIND_ITEM_IN_BOOK(session, item.owner, item);
    if (own.found) {
      own.record.set_answer_requested(0);
      REWRITE_ITEM_HEADER(session, item.owner, own.record);
    }
    // The edit record is the owner's: his next save must not bring the mark back.
    if (session.client.current_user == item.owner) session.edit.item.record.set_answer_requested(0);
  }
  return to_ansi(note_lines(block));
}

std::string READ_REMOTE_NOTE(ClientShell& client, int owner, const IndexKey& key) {
  Session& session = client.shell.session;
  const std::uint16_t length = std::min<std::uint16_t>(key_answer_length(key), kLongestRemoteNote);
  std::vector<std::uint8_t> block(length);
  // No text or a failed read gives an empty string, not a refusal as in READ_GUEST_NOTE.
  if (length == 0 || !READ_ITEM_TEXT(session, owner, key_answer_offset(key), block, session.client.item_kind))
    return {};
  std::string text(reinterpret_cast<const char*>(block.data()), strnlen(reinterpret_cast<const char*>(block.data()),
                                                                        block.size()));
  text = JOIN_DESCRIPTION_LINES(text);
  // A task's text loses its first three characters after joining: "abcde" becomes "de", and min
  // lets a shorter text end up empty.
  if ((session.client.item_kind & ~kNewItemsBit) == kTasks) text.erase(0, std::min<std::size_t>(3, text.size()));
  return to_ansi(text);
}

int RUN_NOTE_VIEWER(ClientShell& client, HWND owner, int n) {
  const std::optional<std::string> text = READ_GUEST_NOTE(client, n);
  if (!text) return 0;
  NoteCall call{client, *text, kLocalLayout, static_cast<std::uint32_t>(n)};
  return run_viewer(call, owner, DLGPROC(VIEWNOTESDLG));
}

int RUN_REMOTE_NOTE_VIEWER(ClientShell& client, HWND owner, int item_owner, std::uint32_t dir_id,
                           const std::string& name) {
  Session& session = client.shell.session;
  std::string text;
  // Both the id and the name must match, and the first such key is used. Without a match the
  // viewer still opens, with an empty field.
  for (const IndexKey& key : remote_guest_keys(session, session.edit.item.record)) {
    if (key.record != dir_id || key.key_text() != name) continue;
    text = READ_REMOTE_NOTE(client, item_owner, key);
    break;
  }
  NoteCall call{client, text, kRemoteLayout, dir_id};
  return run_viewer(call, owner, DLGPROC(VIEWREMOTENOTESDLG));
}

// Both dialog procedures share viewer_proc; what differs between a local and a remote note is
// carried in the NoteCall.
BOOL VIEWNOTESDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return viewer_proc(dlg, message, wParam, lParam);
}

BOOL VIEWREMOTENOTESDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return viewer_proc(dlg, message, wParam, lParam);
}

}  // namespace mrv::shell
