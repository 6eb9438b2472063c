// The item editor "GetApptDlg", "GetTaskDlg" and "GetNotesDlg": the one modal dialog in which the client creates,
// changes, reviews and forwards appointments, tasks and e-notes, and in which a guest writes his note on another
// user's item. It works on the engine's edit buffers (session.edit); what belongs to one opening (its modes,
// button mask, change flags and up-down positions) is an ItemEditor, found from the dialog. However the dialog
// ends, an exception too, the item lock is released and ItemEditorWindow cleared.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "win/shell/start/client.h"
#include "win/views/daily_services.h"

namespace mrv::shell {

// The editor's own messages.
inline constexpr win::UINT MSG_EDITOR_RELOAD = 1052;  // wParam 1: EditItem back into the list's record first
inline constexpr win::UINT MSG_EDITOR_RESET = 1053;
inline constexpr win::UINT MSG_EDITOR_SAVE = 1054;
inline constexpr win::UINT MSG_EDITOR_APPLY_KIND = 1056;  // wParam: the day-mark kind word
inline constexpr win::UINT MSG_EDITOR_REDISPLAY = 1058;
inline constexpr win::UINT MSG_EDITOR_START_TIME = 1070;
inline constexpr win::UINT MSG_EDITOR_PRE_SAVE = 1075;
inline constexpr win::UINT MSG_EDITOR_GUEST_COUNT = 1088;

// The parameter: the opening command in the low word, flags in the high word.
inline constexpr int kOpenNew = 1038, kOpenItem = 1045, kOpenAttach = 1051, kOpenForward = 1086;
inline constexpr std::uint16_t kPresetByView = 0x0001;
inline constexpr std::uint16_t kPresetClearGuests = 0x0002;
inline constexpr std::uint16_t kKeepOkNext = 0x0004;
inline constexpr std::uint16_t kFromLastSaved = 0x0008;  // or, with ReplyRequest, a reply to one user

// EditorButtonMask bits.
enum EditorButton : std::uint16_t {
  kMaskAttach = 0x0001,
  kMaskDelete = 0x0002,
  kMaskOkNew = 0x0004,
  kMaskPeople = 0x0008,
  kMaskGroupMembers = 0x0010,
  kMaskSuggest = 0x0020,
  kMaskGraph = 0x0040,
  kMaskPrivate = 0x0100,
  kMaskRepeat = 0x0200,
  kMaskOkNext = 0x0400,
  kMaskOverlay = 0x0800,
  kMaskForward = 0x1000,
  kMaskSelectTime = 0x2000,
};

// The results: 0 saved or cancelled, 1 "&OK-Active", "&Ok Next" or an e-note cancelled, 2 a new appointment
// (or reply) asked for.
inline constexpr int kEditorDone = 0, kEditorActive = 1, kEditorFollowUp = 2;

struct EditorChanges {
  bool description = false, changed = false, guests = false, answer = false, lead_time = false, moved = false,
       saved = false, private_marker = false;
};

struct ItemEditor {
  ItemEditor(ClientShell& c, views::EditorSwitches& s) : client(c), switches(s) {}
  ClientShell& client;
  views::EditorSwitches& switches;  // NewItemMode, PresetEntry, ReplyRequest, shared with the views
  win::HWND dlg;
  int kind = kAppointments;  // the template's item kind
  std::uint32_t parameter = 0;
  ItemRecord* item = nullptr;  // the list's record of an existing item
  bool attached_note_mode = false;  // AttachedNoteMode
  bool review_only_mode = false;    // ReviewOnlyMode
  bool save_refused = false;        // SaveRefused
  std::uint16_t button_mask = 0xFFFF;  // EditorButtonMask
  EditorChanges changes;
  std::array<int, 5> positions{};  // the up-down controls' last positions, 200 to 204
  HourMinute lead_time = 0;        // hour byte 255: none
  int repeat_shown = 0;            // the Repeat dialog's last result, which the indicator names
  int kept_kind = kAppointments;   // the current kind with its new-only bit, back at the close
  int kept_day_mark_kind = 0;
  bool opened = false;             // steps count only once the opening is over
  std::string forms_directory;
  int result = kEditorDone;

  bool own() const;  // the current user's own local item (a new one too)
  bool is_new() const { return switches.new_item_mode; }
};

// GETAPPTDLG, modal: the template, the parameter and the list's record of the item (null for a new one); the
// result. The caller has set NewItemMode (and PresetEntry) in the switches.
int RUN_ITEM_EDITOR(ClientShell& client, win::HWND owner, const std::string& template_name, std::uint32_t parameter,
                    ItemRecord* item, views::EditorSwitches& switches);

win::BOOL GETAPPTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The lead time typed into its field: an "n" anywhere is none (255), "h:mm" a time, else minutes; hours above 11
// lose 12. The alarm byte (minutes plus one), or nothing when refused (over 4:00, or minutes over 59).
std::optional<std::uint8_t> read_lead_time(std::string_view text);

// The stored description from the edit's text (OEM, wrap points as CR LF): behind a task's priority prefix,
// "*" first when private, tabs expanded, cut at 683 bytes, packed into nine lines (longer lines broken at their
// last blank). Nothing when the text needs more than nine lines; `lost` is then the first character dropped.
std::optional<std::string> stored_description(std::string_view text, int kind, char priority, bool is_private,
                                              std::size_t* lost = nullptr);

}  // namespace mrv::shell
