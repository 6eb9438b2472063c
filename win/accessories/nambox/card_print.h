// Printing from the card file: one card a page (its fields under the card file's labels), the cards a find
// selects in system-name order, and the phone list of every card (or the user's personal ones) in company
// order, two columns of 58 rows on landscape pages. Each runs as one job with its abort window.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/cards/card_search.h"
#include "store/cards/nambox_config.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kPhoneListRows = 58;

// PRINT_CARD_PAGE: the card on the current page, under the labels (the card file's own captions where the
// file gives none).
void PRINT_CARD_PAGE(PrintJob& job, const DirEntry& card, const CardLabels& labels);
// The rows of the phone list, drawn from the current page on; the pages it ended (each but the last).
int print_phone_list_rows(kit::Shell& shell, PrintJob& job, Session& session, CardSearch& search, bool personal_only);

// The printouts of the print options, each a job of its own.
void PRINT_ONE_CARD(kit::Shell& shell, PrintJob& job, win::HWND owner, const DirEntry& card);
void PRINT_SELECTED_CARDS(kit::Shell& shell, PrintJob& job, win::HWND owner, CardSearch& search);
void PRINT_PHONE_LIST(kit::Shell& shell, PrintJob& job, win::HWND owner, CardSearch& search, bool personal_only);

// The labels to print and show under: the file's, else the card file's own captions.
CardLabels card_labels(Session& session);

// NAMBOXPRINTDLG's choices, run by OK in the order 200-203.
struct CardPrintChoice {
  bool this_card = false, selected = false, phone_list = false, private_list = false;
};
// The dialog's parameter: where the choices go, and the printer set-up of its button 180.
struct CardPrintDialog {
  CardPrintChoice* choice = nullptr;
  std::function<void()> setup;
};
win::BOOL NAMBOXPRINTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::accessories
