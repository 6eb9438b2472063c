// Nambox, the card file: the cards of the directory found, viewed, changed, added, duplicated and deleted in
// one modal dialog, an address copied as a letter head, a number dialled, cards printed, a card's history.
// The dialog shows and reads the card; finding and every change are the engine's (store/cards).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/intl_settings.h"
#include "store/cards/card_search.h"
#include "store/cards/nambox_config.h"
#include "store/dates/dos_date.h"
#include "store/directory/dir_format.h"
#include "win/kit/shell.h"

namespace mrv::accessories {

struct PrintJob;

// What a phone message hands the card file when a card is added from it (OEM).
struct CardFromMessage {
  std::string name, company, phone, extension;
};

struct NamboxHost {
  kit::Shell* shell = nullptr;
  PrintJob* print_job = nullptr;                      // card printing
  std::function<std::string(HourMinute)> time_text;   // FORMAT_TIME_HM
  std::function<std::string()> current_user_name;     // "NAMBOX" in the manager's run
  std::function<void(win::HWND owner, const std::string& number)> dial;  // DIAL_NUMBER
};

// RUN_NAMBOX_DLG: parameter 0 starts with Find, a directory entry id views that entry; a message's card
// starts an add with its fields. Nothing while the site switches the card file off, except in holiday mode.
// Returns 0.
int RUN_NAMBOX_DLG(NamboxHost& host, win::HWND owner, std::uint32_t parameter,
                   const CardFromMessage* from_message = nullptr);

win::BOOL NAMBOXDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The find dialog: 1 OK (the criteria stored), 0 Cancel, 2 Add Card.
int run_nambox_find(kit::Shell& shell, win::HWND owner, CardFindCriteria& criteria, bool print_selection);
win::BOOL NAMBOXFINDDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
win::BOOL HISTORYDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The letter head Copy puts on the clipboard: the date, the name ("Last, First" turned round), title, company
// and address lines that are not empty, and the salutation; lines end with CR LF.
std::string card_letter_head(const IntlSettings& intl, const DirEntry& card, const DosDate& today);

// The history's texts: creator, creation and change stamps (date, blank, time), the card number (the low word
// of the current key's entry id as a signed number) and the owner gateway.
struct CardHistory {
  std::string creator, created, changed, number, gateway;
};
CardHistory card_history(const Session& session, const DirEntry& card, std::uint32_t key_record,
                         const std::function<std::string(HourMinute)>& time_text);

}  // namespace mrv::accessories
