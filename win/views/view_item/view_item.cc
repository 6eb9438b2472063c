/*
 * Shows one item's description in a dialog that runs either modally during a search or as a single
 * reusable modeless window. Both ways hand a ViewItemState to VIEWAPPTDLG, which ties it to the
 * window as a property and finds it again at each message. show_item does the main work: it picks
 * the item, copies it into the session's edit records, sets the buttons and fills in the text that
 * view_item_text allows the viewer. The Modify button ends a modal window with 1, but in a
 * modeless one it passes the request to the list or the active view.
 */
#include "win/views/view_item/view_item.h"

#include <algorithm>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/books/text_heap.h"
#include "store/edit/answer_invitation.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"

namespace mrv::views {
namespace {

constexpr const char* kStateProperty = "MrvViewItem";
constexpr int kDeniedText = 458, kCancelFindText = 659, kFindNextText = 658;
// A task's description starts with three characters that are not shown. Reading three beyond the
// limit leaves the full 690 characters of a task after they are cut off.
constexpr std::size_t kTaskPrefix = 3;

ViewItemState* state_of(win::HWND hwnd) { return win::GetPropObject<ViewItemState>(hwnd, kStateProperty); }

std::string text_of(ViewItemHost& h, int n) { return h.text ? h.text(n) : std::string(); }

// The kind is masked to choose the limit but passed on whole to the reader. The result stops at
// the first zero byte, or at the buffer's end when there is none, and an item of length 0 is not
// read.
std::string read_description(Session& session, const ItemRecord& item, int kind) {
  const std::size_t limit = (kind & 0x7F) == kTasks ? kViewTaskLimit : kViewItemLimit;
  std::vector<std::uint8_t> buffer(std::min<std::size_t>(item.description_length.get(), limit + kTaskPrefix));
  if (buffer.empty()) return {};
  READ_ITEM_TEXT(session, item.owner.get(), item.description_offset.get(), buffer, kind);
  const auto end = std::find(buffer.begin(), buffer.end(), std::uint8_t{0});
  return std::string(buffer.begin(), end);
}

void show_item(win::HWND hwnd, ViewItemState& s) {
  ViewItemHost& h = *s.host;
  Session& session = *h.session;
  // A modeless window follows the host's current item when there is one; a modal window keeps the
  // hit it was opened with.
  if (!s.modal && h.current_item)
    if (const ItemRecord* current = h.current_item()) s.item = *current;
  const bool searching = h.editor && h.editor->find_in_progress;
  // The kind is taken without its new-items bit because the tests against kENotes below and kTasks
  // in view_item_text compare the whole value.
  const KeptValue<int> kind(session.client.item_kind, session.client.item_kind & ~kNewItemsBit);
  session.edit.item.record = s.item;
  session.edit.previous.record = s.item;
  const std::string description = read_description(session, s.item, session.client.item_kind);
  // During a search this button means "Find Next", so the item's rights must not disable it.
  if (!searching) {
    if (!session.client.holiday_mode && (s.item.flags & kItemSystemWide))
      win::EnableWindow(win::GetDlgItem(hwnd, kViewItemModify), win::FALSE);
    else if (session.client.guest_access && (session.client.guest_rights & kRightCreateModify))
      win::EnableWindow(win::GetDlgItem(hwnd, kViewItemModify), win::TRUE);
  }
  // Viewing a note reads it: once, while it waits, and not by a guest without the answer right.
  const bool own = s.item.owner.get() == session.client.current_user && s.item.originator_offset.get() == 0;
  if (session.client.item_kind == kENotes && !guest_lacks_right(session, kRightRsvp) && !own &&
      !(s.item.flags & (kItemAccepted | kItemNotice)))
    ANSWER_INVITATION(session, s.item, true);
  ViewItemText shown = view_item_text(session, description, text_of(h, kDeniedText));
  win::ShowWindow(win::GetDlgItem(hwnd, kViewItemPrivate), shown.private_label ? win::SW_SHOWNA : win::SW_HIDE);
  // The stored text is OEM and the control wants ANSI. The conversion maps byte to byte, so it can
  // be done in place at the same length.
  std::string ansi = shown.text;
  if (!ansi.empty()) win::OemToAnsi(ansi.c_str(), ansi.data());
  win::SetDlgItemText(hwnd, kViewItemDescription, ansi.c_str());
}

void init(win::HWND hwnd, ViewItemState& s) {
  ViewItemHost& h = *s.host;
  const Session& session = *h.session;
  win::HWND edit = win::GetDlgItem(hwnd, kViewItemDescription);
  win::SendMessage(edit, win::EM_FMTLINES, 1, 0);
  const bool tasks = (session.client.item_kind & 0x7F) == kTasks;
  win::SendMessage(edit, win::EM_LIMITTEXT, tasks ? kViewTaskLimit : kViewItemLimit, 0);
  if (h.description_font)
    if (win::HFONT font = h.description_font()) win::SendMessage(edit, win::WM_SETFONT, font, 0);
  // The order matters: the button starts enabled, a search renames it, a guest without the right
  // loses it, and show_item then adjusts it for the item itself.
  win::EnableWindow(win::GetDlgItem(hwnd, kViewItemModify), win::TRUE);
  if (h.editor && h.editor->find_in_progress) {
    win::SetDlgItemText(hwnd, 2, text_of(h, kCancelFindText).c_str());
    win::SetDlgItemText(hwnd, kViewItemModify, text_of(h, kFindNextText).c_str());
  } else if (guest_lacks_right(session, kRightCreateModify)) {
    win::EnableWindow(win::GetDlgItem(hwnd, kViewItemModify), win::FALSE);
  }
  show_item(hwnd, s);
}

// DestroyWindow brings WM_NCDESTROY, which clears the host's window handle. The state outlives
// this because the host owns it, and focus then returns to the list view's control 59.
void close(win::HWND hwnd, ViewItemState& s, int result) {
  ViewItemHost& h = *s.host;
  if (h.active_view)
    if (win::HWND view = h.active_view()) win::PostMessage(view, 1542, 0, 0);  // MSG_REFRESH_VIEW
  if (s.modal) {
    win::EndDialog(hwnd, result);
    return;
  }
  win::DestroyWindow(hwnd);
  if (h.list_view)
    if (win::HWND list = h.list_view()) win::SetFocus(win::GetDlgItem(list, 59));
}

void modify(win::HWND hwnd, ViewItemState& s) {
  if (s.modal) {
    close(hwnd, s, 1);
    return;
  }
  // The list view gets the request first, and the active view only when there is no list. 1010 is
  // kViewCmdModify; it is posted before close posts the refresh, so the view receives the two in
  // that order.
  ViewItemHost& h = *s.host;
  win::HWND list = h.list_view ? h.list_view() : win::HWND{};
  if (list) win::PostMessage(list, win::WM_COMMAND, 1, 0);
  else if (win::HWND view = h.active_view ? h.active_view() : win::HWND{})
    win::PostMessage(view, win::WM_COMMAND, 1010, 0);
  close(hwnd, s, 0);
}

}  // namespace

// For example, the task "001*Call" loses "001", and the asterisk marks it private, leaving "Call"
// with the label on. A guest outside holiday mode gets the denied text instead, still with the
// label. A task shorter than three characters is kept whole.
ViewItemText view_item_text(const Session& session, const std::string& description,
                            const std::string& denied) {
  const bool plain_task = session.client.item_kind == kTasks;
  std::string text = plain_task && description.size() >= kTaskPrefix ? description.substr(kTaskPrefix) : description;
  ViewItemText out;
  if (!text.empty() && text[0] == '*') {
    out.private_label = true;
    out.text = session.client.guest_access && !session.client.holiday_mode ? denied : text.substr(1);
    return out;
  }
  out.text = text;
  return out;
}

win::BOOL VIEWAPPTDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG)
    win::SetPropObject(hwnd, kStateProperty, win::ParamPtr<ViewItemState>(static_cast<win::DWORD>(lParam)));
  // Messages that arrive before WM_INITDIALOG find no state and are left to the dialog manager.
  // The pointer is fetched before WM_NCDESTROY removes the property, as it is still needed to
  // clear the host's handle.
  ViewItemState* s = state_of(hwnd);
  if (message == win::WM_NCDESTROY) {
    win::RemovePropObject(hwnd, kStateProperty);
    if (s && !s->modal && s->host->window && *s->host->window == hwnd) *s->host->window = win::HWND{};
    return win::FALSE;
  }
  if (!s) return win::FALSE;
  switch (message) {
    case win::WM_INITDIALOG: init(hwnd, *s); return win::TRUE;
    case MSG_VIEW_ITEM_REFRESH: show_item(hwnd, *s); return win::TRUE;
    case win::WM_COMMAND:
      switch (wParam) {
        case 2: close(hwnd, *s, 0); return win::TRUE;
        case kViewItemModify: modify(hwnd, *s); return win::TRUE;
        case kViewItemPrint:
          // The record printed is the one show_item last put into the session.
          if (s->host->print_item) s->host->print_item(hwnd, s->host->session->edit.item.record);
          return win::TRUE;
      }
      return win::FALSE;
    case win::WM_CLOSE: close(hwnd, *s, 0); return win::TRUE;
  }
  return win::FALSE;
}

int RUN_VIEW_ITEM_MODAL(ViewItemHost& host, win::HINSTANCE instance, win::HWND owner, std::uint32_t parameter,
                        const ItemRecord& item) {
  (void)parameter;  // the opening code is the editor's; the window needs only the item
  // The state can live on the stack because DialogBoxParam returns only once the dialog has ended.
  ViewItemState state{&host, item, true};
  win::ParamRef<ViewItemState> ref(&state);
  return win::DialogBoxParam(instance, "ViewApptDlg", owner, VIEWAPPTDLG, ref);
}

win::HWND OPEN_VIEW_ITEM_WINDOW(ViewItemHost& host, win::HINSTANCE instance, win::HWND owner, const ItemRecord& item) {
  win::HWND none{};
  // Without a window slot in the host, a local empty handle takes its place and a new window is
  // created.
  win::HWND& window = host.window ? *host.window : none;
  if (window && win::IsWindow(window)) {
    if (ViewItemState* s = state_of(window)) {
      s->item = item;
      show_item(window, *s);
    }
    win::ShowWindow(window, win::SW_SHOWNORMAL);
    win::SetFocus(window);
    return window;
  }
  // The host keeps this state, since the function returns while the window still uses it.
  host.shown = std::make_unique<ViewItemState>(ViewItemState{&host, item, false});
  win::ParamRef<ViewItemState> ref(host.shown.get());
  window = win::CreateDialogParam(instance, "ViewApptDlg", owner, VIEWAPPTDLG, ref);
  if (!window) return window;
  // Without an owner the corner stays at 0, 0. Only the position is set; the size comes from the
  // template.
  win::RECT corner{};
  if (owner) win::GetWindowRect(owner, &corner);
  win::SetWindowPos(window, win::HWND{}, corner.left, corner.top, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
  win::ShowWindow(window, win::SW_SHOWNORMAL);
  win::SetFocus(window);
  return window;
}

}  // namespace mrv::views
