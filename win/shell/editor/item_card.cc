/*
 * Turns an item into the ready-made strings of a read-only card and shows them in a dialog, modal
 * or modeless. make_item_card does the reading of the session, while the two openers wrap the
 * strings in a CardCall on their own stack and pass a reference to it as the dialog parameter.
 * ITEMCARDDLG copies the strings into the fields while the dialog is created; only a modal card
 * looks at the call again, when it closes.
 */
#include "win/shell/editor/item_card.h"

#include "platform/win/win16.h"
#include "store/books/item_owner_name.h"
#include "store/dates/dates.h"
#include "win/shell/intl/date_text.h"
#include "win/shell/intl/time_text.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"

namespace mrv::shell {
namespace {

// The viewer's card is destroyed rather than ended, and says so by this property; a modal card keeps its call
// (DWL_USER), whose client gives the answer of OK.
constexpr const char* kModelessCard = "MrvModelessCard";

// Holds references, so the card and the client must outlive the dialog's creation and, for a modal
// card, its whole run.
struct CardCall {
  const ItemCard& card;
  ClientShell& client;
  bool modeless = false;
};

constexpr int kDateField = 101, kTimesField = 102, kOwnerField = 103, kStatusField = 104, kShownField = 105;

std::string to_ansi(std::string text) {
  for (char& c : text) c = static_cast<char>(win::oem_to_ansi(static_cast<win::BYTE>(c)));
  return text;
}

win::BOOL ITEMCARDDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      const CardCall* call = win::ParamPtr<const CardCall>(static_cast<win::DWORD>(lParam));
      if (!call) return win::TRUE;
      // A modeless card must not keep lParam, since the CardCall is gone once OPEN_ITEM_CARD
      // returns; the property alone tells WM_COMMAND which way to close.
      if (call->modeless)
        win::SetProp(dlg, kModelessCard, 1);
      else
        win::SetWindowLong(dlg, win::DWL_USER, lParam);
      const ItemCard* card = &call->card;
      win::SetWindowText(dlg, card->caption.c_str());
      win::SetDlgItemText(dlg, kDateField, card->date.c_str());
      win::SetDlgItemText(dlg, kTimesField, card->times.c_str());
      win::SetDlgItemText(dlg, kOwnerField, card->owner.c_str());
      win::SetDlgItemText(dlg, kStatusField, card->status.c_str());
      win::SetDlgItemText(dlg, kShownField, card->text.c_str());
      return win::TRUE;
    }
    case win::WM_COMMAND: {
      if (wParam != win::IDOK && wParam != win::IDCANCEL) return win::FALSE;
      if (win::GetProp(dlg, kModelessCard)) {
        win::DestroyWindow(dlg);
      } else {
        const win::DWORD kept = static_cast<win::DWORD>(win::GetWindowLong(dlg, win::DWL_USER));
        // The call is still alive here, because DialogBoxParam returns only after the dialog has
        // ended.
        const CardCall* call = win::ParamPtr<const CardCall>(kept);
        win::EndDialog(dlg, wParam == win::IDOK && call ? call->client.stand_ins.item_card_result : 1);
      }
      return win::TRUE;
    }
    case win::WM_CLOSE:
      // Closing takes the Cancel path, so the choice between destroying and ending stays in one
      // place.
      win::SendMessage(dlg, win::WM_COMMAND, win::IDCANCEL, 0);
      return win::TRUE;
  }
  return win::FALSE;
}

}  // namespace

ItemCard make_item_card(ClientShell& client, const std::string& caption, const ItemRecord* item, bool preset) {
  Shell& shell = client.shell;
  ItemCard card;
  card.caption = caption;
  // A given item wins over the preset; without either the card keeps its caption alone.
  const ItemRecord* shown = item ? item : preset ? &shell.session.edit.item.record : nullptr;
  if (!shown) return card;
  card.date = FORMAT_INTL_DATE(shell, shown->date, 0x0A);
  const HourMinute start = make_hour_minute(shown->start_hour, shown->start_minute);
  card.times = FORMAT_TIME_HM(shell, start) + " - " + FORMAT_TIME_HM(shell, GET_END_TIME(*shown));
  if (!item) return card;
  card.owner = to_ansi(GET_ITEM_OWNER_NAME(shell.session, *item));
  views::ItemTexts texts;
  texts.session = &shell.session;
  views::use_heap_reader(texts);
  views::LineCache cache;
  // Only the low seven bits count as the kind here, so 0x81 gives 1.
  const int kind = shell.session.client.item_kind & 0x7F;
  card.status = std::string(1, views::GET_ITEM_STATUS_ICON(texts, *item, cache, 0, kind).letter);
  card.text = to_ansi(views::GET_ITEM_LINE_TEXT(texts, *item, cache, 0, false));
  return card;
}

int RUN_ITEM_CARD(ClientShell& client, win::HWND owner, const ItemCard& card) {
  const CardCall call{card, client};
  win::ParamRef<const CardCall> ref(&call);
  return win::DialogBoxParam(client.shell.instance, "ItemCardDlg", owner, ITEMCARDDLG, ref);
}

win::HWND OPEN_ITEM_CARD(ClientShell& client, win::HWND owner, const ItemCard& card) {
  const CardCall call{card, client, true};
  win::ParamRef<const CardCall> ref(&call);
  win::HWND w = win::CreateDialogParam(client.shell.instance, "ItemCardDlg", owner, ITEMCARDDLG, ref);
  if (!w) return w;
  win::RECT r{};
  win::GetWindowRect(owner, &r);
  win::SetWindowPos(w, win::HWND{}, r.left, r.top, 0, 0, win::SWP_NOSIZE | win::SWP_NOZORDER);
  win::ShowWindow(w, win::SW_SHOW);
  return w;
}

}  // namespace mrv::shell
