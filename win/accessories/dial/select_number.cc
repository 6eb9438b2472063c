/*
 * Shows a card's telephone numbers on buttons and dials the one pressed, or one typed by hand.
 * NAMBOX_SELECT_NUMBER keeps host and card in a local SelectRun, which the dialog procedure holds
 * as a property while the modal dialog runs. The number is read back from the control beside the
 * button and goes to the host's dial function, or to DIAL_NUMBER if there is none.
 */
#include "win/accessories/dial/select_number.h"

#include <vector>

#include "platform/win/win16.h"
#include "store/cards/card_fields.h"
#include "store/cards/nambox_config.h"
#include "win/accessories/dial/dial_number.h"
#include "win/kit/texts/oem_controls.h"

namespace mrv::accessories {
namespace {

constexpr const char* kProp = "SelectNumber";
// Label numbers count from 1, hence the minus one where they are used. They pair by position with
// kNumbers, so both lists must keep the same order and length.
constexpr int kNumberLabels[] = {10, 11, 12, 13, 20};
constexpr CardField kNumbers[] = {kCardVoice, kCardFax, kCardHome, kCardAlternate, kCardAssistantPhone};
constexpr int kLongestNumber = 40;

struct SelectRun {
  SelectNumberHost* host;
  const DirEntry* card;
};

std::string oem_text(win::HWND dlg, int id) { return kit::oem_dlg_text(dlg, id, kLongestNumber); }
void set_oem_text(win::HWND dlg, int id, const std::string& text) { kit::set_oem_dlg_text(dlg, id, text); }

}  // namespace

win::BOOL NAMBOXSELECTNUMBERDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG) {
    auto* run = win::ParamPtr<SelectRun>(static_cast<win::DWORD>(lParam));
    win::SetPropObject(dlg, kProp, run);
    const auto labels = READ_CARD_LABELS(run->host->shell->session);
    for (int i = 0; i < 5; ++i) {
      // Without a label file, or with an empty label, the button keeps the caption it has in the
      // template.
      if (labels && !(*labels)[static_cast<std::size_t>(kNumberLabels[i] - 1)].empty())
        set_oem_text(dlg, kSelectFirstButton + i, (*labels)[static_cast<std::size_t>(kNumberLabels[i] - 1)]);
      set_oem_text(dlg, kSelectFirstNumber + i, card_text(*run->card, kNumbers[i]));
    }
    return win::TRUE;
  }
  auto* run = win::GetPropObject<SelectRun>(dlg, kProp);
  if (!run) return win::FALSE;
  if (message == win::WM_DESTROY) {
    // Only the property goes; the SelectRun belongs to the caller's stack.
    win::RemovePropObject(dlg, kProp);
    return win::FALSE;
  }
  if (message != win::WM_COMMAND) return win::FALSE;
  const int id = static_cast<int>(wParam);
  if (id == win::IDOK || id == win::IDCANCEL) {
    win::EndDialog(dlg, 0);
    return win::TRUE;
  }
  if (id >= kSelectFirstButton && id <= kSelectManualButton) {
    // Button and number ids run in step: button 103 reads control 111 + 103 - 101 = 113, the home
    // number.
    const std::string number = oem_text(dlg, id == kSelectManualButton ? kSelectManualNumber : kSelectFirstNumber + id - kSelectFirstButton);
    // This dialog is the owner, and it closes only after the dialling has returned.
    if (run->host->dial) run->host->dial(dlg, number);
    else DIAL_NUMBER(*run->host->shell, dlg, number);
    win::EndDialog(dlg, 1);
    return win::TRUE;
  }
  return win::FALSE;
}

void NAMBOX_SELECT_NUMBER(SelectNumberHost& host, win::HWND owner, const DirEntry& card) {
  SelectRun run{&host, &card};
  win::ParamRef<SelectRun> ref(&run);
  win::DialogBoxParam(host.shell->instance, "NAMBOX_DIAL_SELECT", owner, NAMBOXSELECTNUMBERDLG, ref);
}

}  // namespace mrv::accessories
