// The view-item window "ViewApptDlg": the full description of one item, read-only, with buttons to modify or
// print it. Every view opens it modeless for the items the user may only look at (one window per client, shown
// again when open); Find runs it modally while a search shows its hits, where its buttons read "Cancel Find"
// (result 0) and "Find Next" (result 1). A private description is withheld from a guest; viewing an e-note
// counts as reading it. The client's services reach it through ViewItemHost.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/books/book_format.h"
#include "win/views/daily_services.h"

namespace mrv::views {

inline constexpr win::UINT MSG_VIEW_ITEM_REFRESH = 1039;
inline constexpr int kViewItemDescription = 110, kViewItemPrivate = 115, kViewItemModify = 100, kViewItemPrint = 3100;
inline constexpr std::size_t kViewItemLimit = 693, kViewTaskLimit = 690;

struct ViewItemHost;

// The state of one window: the item it shows, modal or not.
struct ViewItemState {
  ViewItemHost* host = nullptr;
  ItemRecord item{};
  bool modal = false;
};

struct ViewItemHost {
  Session* session = nullptr;
  std::function<std::string(int)> text;            // the numbered texts
  std::function<win::HFONT()> description_font;    // the display settings' description font
  std::function<void(win::HWND, const ItemRecord&)> print_item;  // PRINT_ITEM (item, owner, 1, 0, 0)
  std::function<win::HWND()> list_view;           // ListView
  std::function<win::HWND()> active_view;         // ActiveView
  // The item the open window shows again at a refresh (the list view's selected item); none keeps its own.
  std::function<const ItemRecord*()> current_item;
  EditorSwitches* editor = nullptr;                // FindInProgress
  win::HWND* window = nullptr;                     // ViewItemWindow
  std::unique_ptr<ViewItemState> shown;            // the modeless window's state, kept until the next opens
};

// The text the window shows for the item and whether the "Private" label shows, as the viewer may see it.
struct ViewItemText {
  std::string text;  // OEM
  bool private_label = false;
};
ViewItemText view_item_text(const Session& session, const std::string& description,
                            const std::string& denied);

win::BOOL VIEWAPPTDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Modal (during a search): the dialog's result, 0 to stop the search, 1 for the next hit.
int RUN_VIEW_ITEM_MODAL(ViewItemHost& host, win::HINSTANCE instance, win::HWND owner, std::uint32_t parameter,
                        const ItemRecord& item);
// Modeless at the owner's top left, its pop-up; an open window shows this item and comes up again.
win::HWND OPEN_VIEW_ITEM_WINDOW(ViewItemHost& host, win::HINSTANCE instance, win::HWND owner, const ItemRecord& item);

}  // namespace mrv::views
