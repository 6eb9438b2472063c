// Pinkpad, the phone-message pad: a message taken for a colleague (new mode, for the person picked) or one of
// the user's own phone messages opened from the daily view or the list (view mode, the item locked while it is
// open). The dialog shows and reads the record; sending, the done mark and saving back are the engine's. What
// belongs to the client around it (the picker, time texts, the item print, the chat call, the card file, the
// guest selection of a forward, dialling) comes through the host.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "store/phone/phone_message.h"
#include "win/accessories/nambox/nambox.h"
#include "win/kit/shell.h"

namespace mrv::accessories {

// The opening codes of the dialog's parameter (low word).
inline constexpr int kPinkpadView = 1045, kPinkpadNew = 1038, kPinkpadAttach = 1051, kPinkpadForward = 1086;

struct PinkpadHost {
  kit::Shell* shell = nullptr;
  std::function<std::uint32_t()> pick_addressee;        // PICK_SINGLE_MEMBER mode 67: a DirEntry id, 0 for none
  std::function<std::string(HourMinute)> time_text;     // FORMAT_TIME_HM
  std::function<void(win::HWND owner, const ItemRecord& item, const PhoneMessage& message)> print_item;  // 0x10
  std::function<void(win::HWND owner, int user)> chat_call;                  // the chat button
  std::function<void(win::HWND owner, const CardFromMessage& card)> add_card;  // RUN_NAMBOX_DLG from a message
  std::function<std::optional<UserSet>(const UserSet& guests)> select_guests;  // SELECT_ITEM_GUESTS
  std::function<void(win::HWND owner, const std::string& number)> dial;         // DIAL_NUMBER
  std::function<bool()> find_in_progress;  // the client's item search drives the view
};

// RUN_PINKPAD_DLG: a guest without the phone-message right gets a beep and 0; else the addressee is picked
// and a new message taken for him. Nonzero when one was picked.
int RUN_PINKPAD_DLG(PinkpadHost& host, win::HWND owner);

// PINKPADDLG run modally: code 1045 views the item; any other code takes a new message for the entry. The
// dialog's result word.
int run_pinkpad(PinkpadHost& host, win::HWND owner, std::uint32_t parameter, const ItemRecord* item,
                std::uint32_t addressee_id = 0);

win::BOOL PINKPADDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT MESSINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::LRESULT NOTEINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The message edit's text as the record's lines: split at its line ends, each trimmed, long lines wrapped at
// blanks into lines of at most `width`, at most `count` lines, trailing empty ones dropped.
std::vector<std::string> message_lines(const std::string& text, std::size_t width, std::size_t count);

}  // namespace mrv::accessories
