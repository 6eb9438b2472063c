// The group graph "GroupGraphDlg" (GROUPGRAPHDLG), modal: when a set of people and resources (EditGuests) is busy,
// as text bars of quarter hours, on three levels: the week (seven days, each the union of the set), the members
// of one day, and one member's appointments of the day. A row click goes down a level, Zoom Out up; on the week
// and member levels a drag over a bar selects a time and Make Appointment books it through the item editor with
// the date, time and guests preset. Mode 0 (the menu) starts on the current user and lets People and Resources
// choose the set; a user number shows that user alone; 0x4000 views a remote schedule from the directory;
// 0x8000 works on the edited item's guests and hands the time back to the editor. What the graph needs of the
// client (the pickers, the views to tell of a new date, the times' texts) comes through GraphHost.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/daily_services.h"

namespace mrv::views {

inline constexpr int kGraphMenu = 0, kGraphRemoteSchedule = 0x4000, kGraphFromEditor = 0x8000;

inline constexpr win::UINT MSG_GRAPH_RESET = 1025, MSG_GRAPH_SHOW_LEVEL = 1026, MSG_GRAPH_SYNC = 1027,
                           MSG_GRAPH_FILL_ROWS = 1028, MSG_GRAPH_SHOW_DATE = 1029, MSG_GRAPH_SETTLE = 1030,
                           MSG_GRAPH_HOUR_STEP = 1031, MSG_GRAPH_HOUR_TRACK = 1032, MSG_GRAPH_HOUR_SET = 1033,
                           MSG_GRAPH_DAY_STEP = 1040, MSG_GRAPH_DAY_TRACK = 1041, MSG_GRAPH_DAY_SET = 1042,
                           MSG_GRAPH_ROW_TRACK = 1044, MSG_GRAPH_ROW_SET = 1045, MSG_GRAPH_ROW_STEP = 1046;

struct GraphHost {
  Session* session = nullptr;
  EditorSwitches* editor = nullptr;  // PresetEntry
  bool* edit_item_preset = nullptr;  // EditItemPreset
  std::uint16_t* guest_picker_flags = nullptr;   // GuestPickerFlags
  std::uint16_t* member_picker_flags = nullptr;  // MemberPickerFlags
  std::function<std::string(int)> text;
  std::function<std::string(HourMinute)> time_text;                  // FORMAT_TIME_HM
  std::function<bool(const std::string&, HourMinute&)> parse_time;   // PARSE_TIME_TEXT
  std::function<bool()> twenty_four_hours;                           // IntlFlags 0x10
  std::function<std::string(const ItemRecord&)> shown_text;          // GET_ITEM_SHOWN_TEXT for LogonUser, OEM
  std::function<void(win::HWND)> select_guests;                      // People: SELECT_ITEM_GUESTS
  std::function<void(win::HWND)> select_members;                     // Resources: SELECT_GROUP_MEMBERS
  std::function<std::uint32_t(win::HWND)> pick_directory_entry;  // the remote schedule's entry (PICK_LIST_ENTRY 1265)
  std::function<void(bool)> remote_schedule_marker;              // SET_REMOTE_SCHEDULE_MODE
  std::function<void(win::HWND, int text)> show_message;             // SHOW_MESSAGE_DLG
  std::function<void(const DosDate&)> tell_views;  // 1080 to the navigator, MSG_SET_DATE to the time views
  std::function<void()> help;                      // MSG_SHOW_HELP 910 to the main window
  win::HWND list_view{}, active_view{};
};

// RUN_GROUP_GRAPH's dialog: the mode as its parameter; 0.
int RUN_GROUP_GRAPH_DLG(GraphHost& host, win::HINSTANCE instance, win::HWND owner, int mode);

win::BOOL GROUPGRAPHDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The open graph's window (one at a time), for the tests.
win::HWND group_graph_window();

}  // namespace mrv::views
