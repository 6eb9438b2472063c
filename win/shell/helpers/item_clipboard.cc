/*
 * Builds the text of an item and hands it to the Windows clipboard. The description is read only
 * after the item and guest checks pass, and goes to the caller's `lines` as well as into the text.
 * Failure to get the memory or the clipboard comes back as false and ends in a beep.
 */
#include "win/shell/helpers/item_clipboard.h"

#include <cstring>
#include <vector>

#include "platform/win/win16.h"
#include "store/books/text_heap.h"
#include "store/users/access_rights.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/shell/helpers/description_lines.h"

namespace mrv::shell {
namespace {

bool put_on_clipboard(const std::string& text) {
  win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, kClipboardBlock);
  char* bytes = block ? static_cast<char*>(win::GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) win::GlobalFree(block);
    return false;
  }
  // One byte is kept for the terminator: a text of 3000 bytes is cut to 2047 and the zero lands at
  // index 2047.
  const std::size_t n = std::min(text.size(), kClipboardBlock - 1);
  std::memcpy(bytes, text.data(), n);
  bytes[n] = '\0';
  win::OemToAnsi(bytes, bytes);
  win::GlobalUnlock(block);
  // Until SetClipboardData takes the block it is still ours, so a clipboard that won't open means
  // freeing it here; afterwards Windows owns it.
  if (!win::OpenClipboard(win::GetActiveWindow())) {
    win::GlobalFree(block);
    return false;
  }
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_TEXT, block);
  win::CloseClipboard();
  return true;
}

}  // namespace

int COPY_ITEM_TO_CLIPBOARD(Shell& shell, const ItemRecord* item, std::string& lines) {
  if (!item) return 0;
  Session& session = shell.session;
  if (session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) {
    SHOW_GUEST_DENIED(shell);
    return 0;
  }
  lines.assign(kDescriptionLines, '\0');
  if (item->description_offset != 0 && item->description_length != 0) {
    std::vector<std::uint8_t> buffer(item->description_length);
    if (READ_ITEM_TEXT(session, item->owner, item->description_offset, buffer, session.client.item_kind))
      lines.assign(buffer.begin(), buffer.end());
  }
  const std::string summary = shell.item_summary ? shell.item_summary(*item) : std::string();
  const std::string text = summary + "\r\n" + JOIN_DESCRIPTION_LINES(lines) + "\r\n";
  if (!put_on_clipboard(text)) {
    win::MessageBeep(0);
    return 0;
  }
  return 1;
}

}  // namespace mrv::shell
