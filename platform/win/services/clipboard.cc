/*
 * Holds one text block in the shared ClipboardState and passes its ownership along. Emptying,
 * setting and reading need the clipboard open, while the questions about format and owner do not.
 * Outside text is fetched from the bridge only when a program reads and no block is held; text set
 * here is reported to the bridge at once.
 */
#include "platform/win/services/clipboard.h"

#include <cstring>

#include "platform/win/services/program_services.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

ClipboardState& board() { return sys().services().clipboard; }

HGLOBAL text_block(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  if (char* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
  }
  return block;
}

std::string text_of(HGLOBAL block) {
  const char* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return {};
  // Bounded by the block's size, so a block without a zero byte is not read past its end.
  std::string text(p, strnlen(p, GlobalSize(block)));
  GlobalUnlock(block);
  return text;
}

void drop_text(ClipboardState& b) {
  if (b.text) GlobalFree(b.text);
  // Cleared along with the free, so the same block is not freed a second time.
  b.text = HGLOBAL{};
}

}  // namespace

BOOL OpenClipboard(HWND hwnd) {
  ClipboardState& b = board();
  if (b.open) return FALSE;
  b.open = true;
  b.opener = hwnd;
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& b = board();
  if (!b.open) return FALSE;
  b.open = false;
  b.opener = HWND{};
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& b = board();
  if (!b.open) return FALSE;
  drop_text(b);
  // Ownership passes here, not on opening; set_clipboard_text opens with a null window and so
  // leaves no owner.
  b.owner = b.opener;
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
  ClipboardState& b = board();
  // A size of 0 turns away a null or freed handle. After a refusal the old text stays and the
  // block remains the caller's.
  if (!b.open || format != CF_TEXT || !GlobalSize(data)) return {};
  drop_text(b);
  b.text = data;
  if (b.bridge) b.bridge->text_set(text_of(data));
  return data;
}

HGLOBAL GetClipboardData(UINT format) {
  ClipboardState& b = board();
  if (!b.open || format != CF_TEXT) return {};
  if (!b.text && b.bridge) {
    // The block made here becomes the clipboard's and is freed by drop_text like one of the
    // program's own. The bridge is not told of it, so outside text is not echoed back.
    if (std::optional<std::string> outside = b.bridge->text_wanted()) b.text = text_block(*outside);
  }
  return b.text;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  ClipboardState& b = board();
  if (format != CF_TEXT) return FALSE;
  if (b.text) return TRUE;
  return b.bridge && b.bridge->text_wanted() ? TRUE : FALSE;
}

HWND GetClipboardOwner() { return board().owner; }

void connect_clipboard(ClipboardBridge* bridge) { board().bridge = bridge; }

void set_clipboard_text(std::string_view text) {
  if (!OpenClipboard(HWND{})) return;
  EmptyClipboard();
  SetClipboardData(CF_TEXT, text_block(std::string(text)));
  CloseClipboard();
}

std::string get_clipboard_text() {
  if (!OpenClipboard(HWND{})) return {};
  std::string text;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) text = text_of(block);
  CloseClipboard();
  return text;
}

}  // namespace mrv::win
