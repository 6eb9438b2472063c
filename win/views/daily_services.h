// What the views' commands ask of the rest of the client (the daily view's set, which the others share): the
// item dialogs (editor, viewer, phone message), printing an item, the phone messages' read mark, the guest list,
// stepping in or out, picking another user, copying an item, and the editor's switches that the view sets
// before it opens the editor. A service left empty does nothing (a dialog so left ends with 1, nothing saved).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"

namespace mrv::views {

// The editor's templates by item kind.
inline constexpr const char* kApptTemplate = "GetApptDlg";
inline constexpr const char* kTaskTemplate = "GetTaskDlg";
inline constexpr const char* kNotesTemplate = "GetNotesDlg";

struct DailyServices {
  // GETAPPTDLG, modal: the template, the dialog parameter (opening code low, the command's high word high)
  // and the list's record of the item (null for a new one), which the editor may change; the editor's result.
  std::function<int(win::HWND owner, const std::string& template_name, std::uint32_t parameter, ItemRecord* item)>
      edit_item;
  // VIEWAPPTDLG: modal while a find runs (its result), else modeless at the view's top left (the window).
  std::function<int(win::HWND owner, std::uint32_t parameter, const ItemRecord& item)> view_item_modal;
  std::function<win::HWND(win::HWND owner, const ItemRecord& item)> open_viewer;
  std::function<int(win::HWND owner, std::uint32_t parameter, const ItemRecord& item)> phone_message;  // PINKPADDLG
  std::function<void(win::HWND owner)> card_file;  // RUN_NAMBOX_DLG 0
  std::function<void(win::HWND owner, const ItemRecord& item)> print_item;  // PRINT_ITEM (item, owner, 1, 0, 0)
  std::function<void(const ItemRecord& item, bool read)> mark_phone_message_read;  // MARK_PHONE_MESSAGE_READ
  std::function<void(win::HWND owner, const ItemRecord& item)> select_remote_guests;  // SELECT_REMOTE_GUESTS, 1
  // Toggles the user's in/out state (going out asks why in the step-out dialog): false when nothing changed.
  std::function<bool()> step_in_or_out;
  std::function<void()> pick_user_to_view;  // PICK_USER_TO_VIEW
  std::function<void(const ItemRecord& item)> copy_item;  // COPY_ITEM_TO_CLIPBOARD
  // PICK_DATE: a day chosen from `from`; nullopt when cancelled.
  std::function<std::optional<DosDate>(win::HWND owner, const DosDate& from)> pick_date;
  std::function<void(const std::string&)> record;         // what the parts not built are asked
  std::function<void(int view)> set_pending_view;  // PendingView: the view the news review returns to
  win::HINSTANCE companion;                               // the sound of the trash
};

// The editor's switches, shared with the editor and the find.
struct EditorSwitches {
  bool find_in_progress = false;  // FindInProgress
  bool reply_request = false;     // ReplyRequest: the editor asked for a reply to the e-note it showed
  bool new_item_mode = false;     // NewItemMode
  bool preset_entry = false;      // PresetEntry: EditItem holds the date and times of the new item
};

}  // namespace mrv::views
