// The clipboard, for text (CF_TEXT): a program opens it for a window, empties it to become its owner, hands it
// a global block (the clipboard then owns the block and frees it when emptied), and closes it. Another program's
// text comes in through a bridge that a live desktop connects to its own clipboard (the X CLIPBOARD selection):
// it is told of each text set here and asked for the text when the program reads and holds none of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"

namespace mrv::win {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_OEMTEXT = 7;

BOOL OpenClipboard(HWND hwnd);  // FALSE while it is open
BOOL CloseClipboard();
BOOL EmptyClipboard();                                // only while open
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);  // CF_TEXT only; the block becomes the clipboard's
HGLOBAL GetClipboardData(UINT format);                // the clipboard's block, valid until it is emptied; 0 for none
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

class ClipboardBridge {
 public:
  virtual ~ClipboardBridge() = default;
  virtual void text_set(const std::string& text) = 0;    // the program put this text on the clipboard
  virtual std::optional<std::string> text_wanted() = 0;  // the outside clipboard's text, if any
};

struct ClipboardState {
  bool open = false;
  HWND opener;
  HWND owner;
  HGLOBAL text;  // ours, zero-terminated
  ClipboardBridge* bridge = nullptr;
};

// For a live desktop: connects (or with nullptr disconnects) the outside clipboard.
void connect_clipboard(ClipboardBridge* bridge);

// The clipboard's text as the controls use it for copy and paste (code page 1252, CR LF line ends): one open,
// empty, set and close; a clipboard that another window holds open takes nothing.
void set_clipboard_text(std::string_view text);
std::string get_clipboard_text();  // empty when the clipboard holds no text

}  // namespace mrv::win
