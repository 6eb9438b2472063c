// The list view "RarErarDlg", the client's default view: the current user's items of one kind for the selected
// date, one item a row, a tool bar of commands above and a status bar below. It shows the engine's current day
// list through the engine's rotating row table, whose length is the view's row count; the scroll position is
// always the selected item's index in the list. The view reloads on the navigator's date changes, a change of
// user, kind or size, and after its own commands; its timer keeps the clock, the day change and the news. In
// new-items mode it walks through the new items of each pending kind. The client's services reach it through
// ListViewHost; the view's window finds its state from itself (a property).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/daily_services.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/list/list_geometry.h"
#include "win/views/list/list_texts.h"
#include "win/views/view_item/view_item.h"

namespace mrv::views {

inline constexpr win::UINT MSG_LIST_DATE_CHANGED = 1029;
inline constexpr win::UINT MSG_LIST_RELOAD_USER = 1030;
inline constexpr win::UINT MSG_LIST_LINE_DOWN = 1031;
inline constexpr win::UINT MSG_LIST_LINE_UP = 1032;
inline constexpr win::UINT MSG_LIST_PREV_DAY = 1033;
inline constexpr win::UINT MSG_LIST_NEXT_DAY = 1034;
inline constexpr win::UINT MSG_REFRESH_LIST = 1035;
inline constexpr win::UINT MSG_DELETE_ITEM = 1037;
inline constexpr win::UINT MSG_ADD_ITEM = 1038;
inline constexpr win::UINT MSG_ANSWER_ITEM = 1041;
inline constexpr win::UINT MSG_MARK_NEW_SEEN = 1042;
inline constexpr win::UINT MSG_TOGGLE_DONE = 1043;
inline constexpr win::UINT MSG_OPEN_LIST_ITEM = 1045;
inline constexpr win::UINT MSG_LIST_NEW_ROUND = 1047;  // handled as 1029
inline constexpr win::UINT MSG_SHOW_GUEST_LIST = 1049;
inline constexpr win::UINT MSG_OPEN_ITEM_ANSWERS = 1051;
inline constexpr win::UINT MSG_TOGGLE_LOOK_AHEAD = 1055;
inline constexpr win::UINT MSG_RELAYOUT = 1062;
inline constexpr win::UINT MSG_LIST_NEW_ACTIVITY = 1065;
inline constexpr win::UINT MSG_COPY_ITEM = 1073;
inline constexpr win::UINT MSG_LIST_REFRESH_ACTIVITY = 1076;
inline constexpr win::UINT MSG_LIST_INIT = 1078;
inline constexpr win::UINT MSG_NAVIGATOR_SHOW_DATE = 1080;
inline constexpr win::UINT MSG_VIEW_LIST_ITEM = 1087;
inline constexpr int kListTimer = 1;
inline constexpr win::UINT kListTimerPeriod = 15000;
inline constexpr int kListFocusButton = 59;

// The tool buttons of the view (their rows of the client's tool-button table).
inline constexpr int kListToolAdd = 700, kListToolDel = 701, kListToolYes = 702, kListToolNo = 703,
                     kListToolDone = 705, kListToolGuests = 706;
inline constexpr int kListLabelAdd = 600, kListLabelDel = 610, kListLabelYes = 680, kListLabelNo = 670,
                     kListLabelGuests = 650, kListCmdDone = 620, kListCmdView = 630, kListCmdAnswers = 640;

struct ListViewState;

struct ListViewHost {
  Session* session = nullptr;  // SelectedDate, CurrentUser, ItemKind, the current day list, the row table
  DosDate* today = nullptr;    // Today
  std::function<std::string(int)> text;                          // the numbered texts
  std::function<std::string(const DosDate&)> date_text;          // FORMAT_DATE_TEXT
  std::function<std::string(HourMinute)> time_text;              // FORMAT_TIME_HM
  std::function<int(const ItemRecord&, std::string*)> days_due;  // FORMAT_DAYS_DUE
  // The client's tool-button table: UPDATE_TOOL_BUTTONS with the current kind and rights, and one row's state
  // (GET_TOOL_BUTTON_STATE: 1 enabled, 0 disabled).
  std::function<void()> update_tool_buttons;
  std::function<int(int id)> tool_button_state;
  std::function<void(win::HWND counts_window)> update_item_counts;  // UPDATE_ITEM_COUNTS
  std::function<void()> show_user_title;                            // SHOW_USER_TITLE
  std::function<bool()> text_buttons;                               // DisplayFlags bit 2
  std::function<bool()> notifier_running;                           // NotifierWindow is not 0
  std::function<bool()> upgrade_marker;                             // CHECK_UPGRADE_MARKER
  std::function<void()> read_today;                                 // GET_TODAY
  // CHECK_INCOMING_ZAPCHAT and SET_NEW_ACTIVITY_INDICATORS with the activity words.
  std::function<void(std::uint16_t word, std::uint16_t extra, win::UINT message)> report_activity;
  // The button panel's part of the new-items mode: leaving it (step A, and the end of the items outside a
  // round), the round's next kind (false when the round is over), the kind buttons redrawn.
  std::function<void()> leave_new_items;
  std::function<bool()> next_round_kind;
  std::function<void()> select_kind_buttons;
  std::function<void(int on)> check_look_ahead_menu;  // CHECK_LOOK_AHEAD_MENU
  std::function<bool()> look_ahead_checked;           // the Look Ahead command's check mark
  DailyServices* services = nullptr;  // the item dialogs, shared with the daily view
  EditorSwitches* editor = nullptr;   // FindInProgress, ReplyRequest, NewItemMode
  win::HWND* view_item_window = nullptr;  // ViewItemWindow
  win::HWND* list_view = nullptr;         // ListView, set when the view is created
  std::unique_ptr<ListViewState> view;   // the view opened last, kept until the next opens
};

struct ListViewState {
  ListViewHost* host = nullptr;
  win::HWND window{};
  ListGeometry geometry;
  int selected_row = 0;  // SelectedRow
  int item_count = 0;    // ListItemCount
  int scroll_max = 1;    // ListScrollMax
  int scroll_pos = 0;
  win::HBRUSH list_brush{}, selection_brush{};
  win::HFONT font{};
  win::HPEN separator_pen{};
  ItemTexts item_texts;
  ListTextSource texts;
  int clock_shown = -1;       // the hour and minute the clock shows
  bool editor_open = false;   // ListEditorOpen
  bool session_look_ahead = false;  // a guest's look-ahead switch, held for the session only
  win::HMENU popup{};
  DosDate clock_date{};       // the date of the last tick
};

ListViewState* list_view_state(win::HWND view);

win::BOOL RARERARDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Creates the view from "RarErarDlg" as a child of the parent at (x, y), w x h.
win::HWND open_list_view(ListViewHost& host, win::HINSTANCE instance, win::HWND parent);

// The row's item of the current day list, or null.
ItemRecord* list_item_of_row(ListViewState& s, int row);
ItemRecord* list_selected_item(ListViewState& s);
// The cell under a mouse message's point when its row holds an item, else 0.
int list_item_cell_at(ListViewState& s, win::LPARAM lParam);

// Drawing and moving (list_view.cc).
void SHOW_ITEM_IN_ROW(ListViewState& s, ItemRecord* item, int row);
void INVALIDATE_LIST_ROW(ListViewState& s, int row);
void CLEAR_LIST_ROW(ListViewState& s, win::HDC dc, int row);
void SHOW_ITEM_STATUS_LINE(ListViewState& s, int row);
void SHOW_LIST_FROM(ListViewState& s, ItemRecord* item, bool forward, int count);
int MOVE_LIST_SELECTION(ListViewState& s, int direction, int row);
ItemRecord* FIND_LIST_NEIGHBOUR(ListViewState& s, ItemRecord* item, bool after);
void LAYOUT_LIST_TOOL_BUTTONS(ListViewState& s, bool text_buttons);
void LIST_VSCROLL(ListViewState& s, int request, int thumb);
void REDRAW_ROW_STATUS(ListViewState& s, ItemRecord* item, int row);

// Reloading (list_reload.cc): creation, the steps by message, the timer and activity steps.
void LIST_CREATE_STEPS(ListViewState& s);
bool list_reload_message(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void LIST_STEP_A(ListViewState& s);
void LIST_STEP_B(ListViewState& s, bool reset_selection);
void LIST_STEP_C(ListViewState& s);
void LIST_STEP_D(ListViewState& s, bool keep_selection);
void MARK_NEW_ITEMS_SEEN(ListViewState& s);
void LIST_TIMER_STEPS(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void LIST_ACTIVITY_STEPS(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Commands and keys (list_commands.cc): true when the message was the view's.
bool list_command_message(ListViewState& s, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void subclass_list_focus_button(ListViewState& s);
// In new-items mode, after an action on the selected item: a handled item leaves the list.
void DROP_HANDLED_NEW_ITEM(ListViewState& s, bool remove_activity);

}  // namespace mrv::views
