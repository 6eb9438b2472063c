// The CLIPBOARD selection: text the program puts on the clipboard is offered as UTF8_STRING and STRING with
// Unix line ends; text offered by another client is read as UTF-8 and comes back in code page 1252 with
// CR LF line ends, a character the code page lacks as "?".
#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

#include "platform/win/core/message_queue.h"
#include "platform/win/services/clipboard.h"
#include "platform/win/x11/x11_impl.h"
#include "platform/win/x11/x11_keys.h"

namespace mrv::win {
namespace {

constexpr int kReadTimeoutMs = 1000;

// The text with Unix line ends, as UTF-8 or as Latin-1 (STRING), whose 0x80 to 0x9F are no characters.
std::string unix_text(const std::string& ansi, bool utf8) {
  std::string lines;
  // A CR goes only when an LF follows it: CR LF becomes LF, while a lone CR, also one at the very
  // end, stays.
  for (std::size_t i = 0; i < ansi.size(); ++i)
    if (!(ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')) lines.push_back(ansi[i]);
  if (utf8) return utf8_of_ansi(lines);
  for (char& c : lines)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) c = '?';
  return lines;
}

// With utf8 false each byte is taken as its own code point, as in Latin-1.
std::string ansi_text(const unsigned char* data, std::size_t size, bool utf8) {
  std::string out;
  for (std::size_t i = 0; i < size;) {
    char32_t u = data[i];
    std::size_t len = 1;
    if (utf8 && u >= 0x80) {
      // The lead byte gives the length, its low bits begin the value, and each following byte adds
      // six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9. The i + k test keeps a sequence cut
      // off at the end from reading past data.
      len = u >= 0xF0 ? 4 : u >= 0xE0 ? 3 : u >= 0xC0 ? 2 : 1;
      u &= len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F;
      for (std::size_t k = 1; k < len && i + k < size; ++k) u = (u << 6) | (data[i + k] & 0x3F);
    }
    i += len;
    // An LF gets a CR only when the output does not already end in one, so text that came with CR
    // LF is not doubled.
    if (u == '\n' && (out.empty() || out.back() != '\r')) out.push_back('\r');
    BYTE b = ansi_of_unicode(u);
    out.push_back(static_cast<char>(b ? b : '?'));
  }
  return out;
}

// The property in the reply stays None, which tells the requestor no, unless the program holds
// clipboard text and the target is one of the three offered.
void answer_request(X11State& x, const XSelectionRequestEvent& r) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  reply.xselection.property = None;
  // A requestor of the older convention names no property; the target atom then serves as its
  // name.
  Atom property = r.property ? r.property : r.target;
  if (x.clipboard && r.selection == x.clipboard_selection) {
    if (r.target == x.targets) {
      Atom offered[] = {x.targets, x.utf8, XA_STRING};
      XChangeProperty(x.display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 3);
      reply.xselection.property = property;
    } else if (r.target == x.utf8 || r.target == XA_STRING) {
      std::string text = unix_text(*x.clipboard, r.target == x.utf8);
      XChangeProperty(x.display, r.requestor, property, r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
      reply.xselection.property = property;
    }
  }
  XSendEvent(x.display, r.requestor, False, 0, &reply);
  XFlush(x.display);
}

}  // namespace

void own_clipboard(X11State& x, std::string text) {
  x.clipboard = std::move(text);
  XSetSelectionOwner(x.display, x.clipboard_selection, x.helper, CurrentTime);
  // The server can turn the claim down, so it is asked who the owner is. Text is kept only while
  // the helper window owns the selection, which lets read_clipboard answer from x.clipboard
  // without asking the server.
  if (XGetSelectionOwner(x.display, x.clipboard_selection) != x.helper) x.clipboard.reset();
  XFlush(x.display);
}

bool handle_selection_event(X11State& x, const XEvent& e) {
  switch (e.type) {
    case SelectionClear:
      if (e.xselectionclear.selection == x.clipboard_selection) {
        // Another client took the clipboard: the program's copy is stale, so the next read asks the new owner.
        x.clipboard.reset();
        call_in_program([] {
          if (OpenClipboard(HWND{})) {
            EmptyClipboard();
            CloseClipboard();
          }
        });
      }
      return true;
    case SelectionRequest: answer_request(x, e.xselectionrequest); return true;
    case SelectionNotify: return true;  // an answer that came after its reader gave up
  }
  return false;
}

std::optional<std::string> read_clipboard(X11State& x) {
  if (x.clipboard) return x.clipboard;
  if (XGetSelectionOwner(x.display, x.clipboard_selection) == None) return std::nullopt;
  // A value left from an earlier read must not pass for the new answer.
  XDeleteProperty(x.display, x.helper, x.selection_property);
  XConvertSelection(x.display, x.clipboard_selection, x.utf8, x.selection_property, x.helper, CurrentTime);
  XFlush(x.display);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
  while (true) {
    // Xlib may already have read events into its queue, where poll cannot see them, so the queue
    // is emptied before each wait.
    while (XPending(x.display)) {
      XEvent e;
      XNextEvent(x.display, &e);
      if (e.type == SelectionNotify && e.xselection.requestor == x.helper) {
        if (e.xselection.property == None) return std::nullopt;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so up to 4 MiB is read; True deletes the property once
        // it has been read to its end.
        XGetWindowProperty(x.display, x.helper, x.selection_property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (!data) return std::nullopt;
        std::string text = format == 8 ? ansi_text(data, count, type == x.utf8) : std::string();
        XFree(data);
        return text;
      }
      // Other clients' requests are answered even during the wait; unrelated events are kept in
      // x.held in order of arrival.
      if (e.type == SelectionRequest || e.type == SelectionClear)
        handle_selection_event(x, e);
      else
        x.held.push_back(e);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(x.display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

}  // namespace mrv::win
