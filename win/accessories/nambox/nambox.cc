/*
 * Runs the card dialog as a small state machine kept in one letter of the search: 'A' adding, 'M'
 * changing, 'V' viewing, 'F' finding. NAMBOXDLG creates the shared NamboxState and posts MSG_START
 * to itself; start then opens an add, a given card or the find. After that, buttons and focus
 * notifications move the state. The card passes from the search to the controls through show_card
 * and back through read_card, and only then to the engine calls that save, add or delete. Steps
 * that would replace an unsaved card ask confirm_leave first.
 */
#include "win/accessories/nambox/nambox.h"

#include <cstring>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/cards/card_edit.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/dates/dos_clock.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"
#include "win/accessories/dial/select_number.h"
#include "win/accessories/nambox/card_print.h"
#include "win/accessories/nambox/nambox_ids.h"
#include "win/kit/texts/oem_controls.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::accessories {
namespace {

constexpr const char* kStateProp = "Nambox";
constexpr win::UINT MSG_START = 1025;  // after the first paint: the find, or the card asked for
constexpr int kTitleText = 23, kAddTitle = 24, kViewTitle = 25, kModifyTitle = 26, kFindTitle = 27;
constexpr int kConfirmLeaveText = 33, kConfirmDeleteText = 34;

// The card's edits and the field each shows, with the most the dialog stores (zero included).
struct EditField {
  int control;
  CardField field;
};
// The system name, type list and gateway are missing here because show_card and read_card handle
// them apart. The gateway is only shown, never read back.
constexpr EditField kEdits[] = {
    {100, kCardName},       {101, kCardSalutation}, {102, kCardKeyDate},    {103, kCardCompany},
    {104, kCardTitle},      {105, kCardAddress[0]}, {106, kCardAddress[1]}, {107, kCardAddress[2]},
    {108, kCardAddress[3]}, {109, kCardAddress[4]}, {110, kCardVoice},      {111, kCardVoiceExt},
    {112, kCardFax},        {113, kCardFaxExt},     {114, kCardHome},       {115, kCardAlternate},
    {116, kCardNotes[0]},   {117, kCardNotes[1]},   {118, kCardNotes[2]},   {119, kCardNotes[3]},
    {120, kCardNotes[4]},   {121, kCardCategory},   {123, kCardAssistant},  {124, kCardAssistantPhone},
    {125, kCardSpouse},     {128, kCardEmail}};
// A row number is an index into this array, so its order must match the strings init adds: row 2
// shows "Personal" and stores 'P'.
constexpr char kTypeLetters[] = {'C', 'S', 'P'};  // the type list's rows
// Typing limit for the e-mail edit, which init uses in place of the field's own width.
constexpr int kEmailInput = 63;

// One per open dialog, held by a window property: made at WM_INITDIALOG, deleted at WM_DESTROY.
// The host is borrowed and must outlive the dialog.
struct NamboxState {
  NamboxHost* host = nullptr;
  CardSearch search;
  // Worked out anew each time show_card runs, so it belongs to the card last shown.
  bool can_edit = false;
  // False until MSG_START arrives; focus_came ignores focus changes before that, such as those
  // made while the dialog is being built.
  bool started = false;
  std::uint32_t start_id = 0;
  std::optional<CardFromMessage> from_message;
};

// Lives on the stack of RUN_NAMBOX_DLG. That is enough because the dialog is modal and takes what
// it needs at WM_INITDIALOG.
struct RunParameter {
  NamboxHost* host;
  std::uint32_t parameter;
  const CardFromMessage* from_message;
};

NamboxState* state_of(win::HWND dlg) { return win::GetPropObject<NamboxState>(dlg, kStateProp); }
Session& session_of(const NamboxState& s) { return s.host->shell->session; }
kit::Shell& shell_of(const NamboxState& s) { return *s.host->shell; }

void set_oem_text(win::HWND dlg, int id, std::string_view oem) { kit::set_oem_dlg_text(dlg, id, oem); }
std::string oem_text(win::HWND dlg, int id, int longest) { return kit::oem_dlg_text(dlg, id, longest); }

bool manager_mode(const NamboxState& s) { return is_card_manager(s.search); }
bool site_lets_everyone_edit(const NamboxState& s) {
  return (session_of(s).directory.header.options_c.get() & kOptionEveryoneEditsCards) != 0;
}
// The type list and the gateway have ids inside the edits' range and must be taken out of it.
bool is_edit(int id) { return id >= kNbName && id <= kNbLastEdit && id != kNbType && id != kNbGateway; }
// Both tests must hold: the entry is flagged as a user's own, and that user is the one signed on
// here.
bool own_entry(const NamboxState& s) {
  const DirEntry& c = s.search.card;
  return (c.flags.get() & kCardOwnEntry) && c.user.get() == session_of(s).client.current_user;
}

void set_title(win::HWND dlg, NamboxState& s) {
  int state_text = kViewTitle;
  switch (s.search.state) {
    case 'A': state_text = kAddTitle; break;
    case 'M': state_text = kModifyTitle; break;
    case 'F': state_text = kFindTitle; break;
  }
  const std::string title = std::string(LOAD_TEXT(shell_of(s), kTitleText)) + std::string(LOAD_TEXT(shell_of(s), state_text));
  win::SetWindowText(dlg, title.c_str());
}

// The letter is changed through here so that the title bar stays in step with it.
void set_state(win::HWND dlg, NamboxState& s, char state) {
  s.search.state = state;
  set_title(dlg, s);
}

// Chooses the type row for a new card. Without the site option or manager mode the row is Personal
// whatever keep_own says, so a duplicated 'C' card becomes 'P'. With either, the row is Corporate
// unless keep_own finds the card's kind in the list.
void preset_type(win::HWND dlg, NamboxState& s, bool keep_own) {
  int row = 2;  // Personal
  if (site_lets_everyone_edit(s) || manager_mode(s)) {
    row = 0;
    if (keep_own)
      for (int i = 0; i < 3; ++i)
        if (card_kind(s.search.card) == static_cast<std::uint8_t>(kTypeLetters[i])) row = i;
  }
  win::SendDlgItemMessage(dlg, kNbType, win::CB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
}

// Fills the controls from the search's card and settles can_edit for it. Anything typed and not
// yet read is overwritten.
void show_card(win::HWND dlg, NamboxState& s) {
  const DirEntry& card = s.search.card;
  for (const EditField& e : kEdits) set_oem_text(dlg, e.control, card_text(card, e.field));
  set_oem_text(dlg, kNbSystemName, std::string(dir_name(card)));
  set_oem_text(dlg, kNbGateway, std::string(field_text(card.address)));
  // A kind outside the three letters leaves -1, which clears the list's selection; an empty card
  // therefore shows no type.
  int row = -1;
  for (int i = 0; i < 3; ++i)
    if (card_kind(card) == static_cast<std::uint8_t>(kTypeLetters[i])) row = i;
  win::SendDlgItemMessage(dlg, kNbType, win::CB_SETCURSEL, static_cast<win::WPARAM>(row), 0);
  // Id 0 means the card is not on file yet, so it may be edited without asking the engine.
  s.can_edit = s.search.card_id == 0 || CAN_EDIT_CARD(session_of(s), s.search, card);
}

// The controls read into the card, each cut to its width; the type from the list (nothing chosen: "C").
void read_card(win::HWND dlg, DirEntry& card) {
  for (const EditField& e : kEdits) set_card_text(card, e.field, oem_text(dlg, e.control, e.field.size - 1));
  // The system name is stored trimmed and in capitals, the same form start uses for the search
  // key.
  const std::string system = card_upper(card_trimmed(oem_text(dlg, kNbSystemName, 16)));
  put_field_text(card.name, system.c_str());
  const auto row = win::SendDlgItemMessage(dlg, kNbType, win::CB_GETCURSEL, 0, 0);
  card.kind = row >= 0 && row < 3 ? static_cast<std::uint8_t>(kTypeLetters[row]) : kCorporateCard;
  card.reserved1509 = 0;
}

// Empties card and controls but leaves the search's key alone, so Next and Previous can still step
// after an empty card was shown.
void clear_card(win::HWND dlg, NamboxState& s) {
  s.search.card = DirEntry{};
  s.search.card_id = 0;
  show_card(dlg, s);
}

void focus(win::HWND dlg, int id) { win::SetFocus(win::GetDlgItem(dlg, id)); }

// CONFIRM_LEAVE_CARD: true to go on (saved or not), false to stay.
bool save_current(win::HWND dlg, NamboxState& s);
bool confirm_leave(win::HWND dlg, NamboxState& s) {
  // Only 'M' and 'A' can hold unsaved input; the other states go on without a question.
  if (s.search.state != 'M' && s.search.state != 'A') return true;
  const int answer = win::MessageBox(dlg, LOAD_TEXT(shell_of(s), kConfirmLeaveText), "Nambox",
                                     win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
  if (answer == win::IDCANCEL) return false;
  if (answer == win::IDYES) return save_current(dlg, s);
  // After No the state is still 'M' or 'A'. Callers that keep the dialog open must set the new
  // state themselves.
  return true;
}

// The order matters. clear_card empties the type list, so preset_type comes after it. State 'A'
// must be set before the focus moves: in 'V' with card id 0, focus_came would send the focus to
// Exit.
void start_add(win::HWND dlg, NamboxState& s) {
  clear_card(dlg, s);
  set_state(dlg, s, 'A');
  preset_type(dlg, s, false);
  focus(dlg, kNbName);
}

void find(win::HWND dlg, NamboxState& s);

// What went wrong with a change, in the user's words.
void report(win::HWND dlg, NamboxState& s, CardChange change) {
  switch (change) {
    case CardChange::kDone: return;
    case CardChange::kRefused: win::MessageBeep(0); return;
    case CardChange::kNameTaken:
      win::MessageBox(dlg, "This MRV Name is already in use. The card was not saved.", "Nambox",
                      win::MB_OK | win::MB_ICONEXCLAMATION);
      // The focus goes to the field that needs correcting, with the user's input still in the
      // controls.
      focus(dlg, kNbSystemName);
      return;
    case CardChange::kNameInvalid:
      win::MessageBox(dlg, "This card needs a name or a company. The card was not saved.", "Nambox",
                      win::MB_OK | win::MB_ICONEXCLAMATION);
      focus(dlg, kNbName);
      return;
    case CardChange::kFailed:
      win::MessageBox(dlg, "The card could not be saved; it is as it was.", "Nambox", win::MB_OK | win::MB_ICONEXCLAMATION);
      return;
  }
  (void)s;
}

// Saves in state "M" (the card stays, state "V") or adds in state "A"; true when it went.
bool save_current(win::HWND dlg, NamboxState& s) {
  Session& session = session_of(s);
  if (s.search.state == 'M') {
    // The controls are read into a copy, so a failed save leaves the search's card as it was.
    DirEntry edited = s.search.card;
    read_card(dlg, edited);
    const CardChange change = SAVE_CARD(session, s.search, edited);
    // The state stays 'M' on failure, so the user can correct the input and save again.
    if (change != CardChange::kDone) return report(dlg, s, change), false;
    // Shows the card now held by the search, not the local copy, and settles the edit right again.
    show_card(dlg, s);
    set_state(dlg, s, 'V');
    return true;
  }
  if (s.search.state == 'A') {
    DirEntry card = s.search.card;
    read_card(dlg, card);
    const CardChange change = ADD_CARD(session, s.search, card);
    if (change != CardChange::kDone) return report(dlg, s, change), false;
    // An added card was not reached through a search. With the key empty, step only beeps until a
    // find sets a new one.
    s.search.key.clear();
    set_state(dlg, s, 'V');
    return true;
  }
  // Nothing is pending in 'V' or 'F', which counts as success and lets Exit close the dialog.
  return true;
}

void find(win::HWND dlg, NamboxState& s) {
  Session& session = session_of(s);
  // The focus the card file gets back when the find closes: never an edit, which would start a change.
  focus(dlg, kNbExit);
  // Repeats until a card is found, the user cancels or Add Card is chosen. The criteria live in
  // the search, so each new round opens with what was typed last.
  for (;;) {
    set_state(dlg, s, 'F');
    const int answer = run_nambox_find(shell_of(s), dlg, s.search.criteria, false);
    if (answer == 2) return start_add(dlg, s);
    // Covers Cancel as well as a dialog that could not be opened, for which DialogBoxParam returns
    // -1.
    if (answer != 1) {
      set_state(dlg, s, 'V');
      focus(dlg, kNbExit);
      return;
    }
    if (FIND_FIRST_CARD(session, s.search)) break;
    // No match: beep, empty the card behind the find and ask again.
    win::MessageBeep(0);
    clear_card(dlg, s);
  }
  show_card(dlg, s);
  set_state(dlg, s, 'V');
  focus(dlg, kNbExit);
}

void step(win::HWND dlg, NamboxState& s, int direction) {
  // Stepping needs a position in an index, which a find or a card opened by id provides.
  if (!s.search.active || s.search.key.empty()) {
    win::MessageBeep(0);
    return;
  }
  // Must come before STEP_CARD, which moves the search away from the card the controls belong to.
  if (!confirm_leave(dlg, s)) return;
  STEP_CARD(session_of(s), s.search, direction);
  show_card(dlg, s);
  set_state(dlg, s, 'V');
}

void duplicate(win::HWND dlg, NamboxState& s) {
  // The copy is made from what the controls show, laid over the stored card for the fields they do
  // not show.
  DirEntry card = s.search.card;
  read_card(dlg, card);
  const DirEntry kept = card;
  // Starts zeroed and takes over only the blocks named below, so the system name, flags and user
  // number of the original are not carried along.
  DirEntry copy{};
  // The card's fields stay; what names it in the system, its mail and its words go.
  std::memcpy(copy.card_a, kept.card_a, sizeof copy.card_a);
  std::memcpy(copy.display_name, kept.display_name, sizeof copy.display_name);
  std::memcpy(copy.card_b, kept.card_b, sizeof copy.card_b);
  std::memcpy(copy.telephone, kept.telephone, sizeof copy.telephone);
  std::memcpy(copy.card_c, kept.card_c, sizeof copy.card_c);
  std::memcpy(copy.card_d, kept.card_d, sizeof copy.card_d);
  copy.kind = kept.kind;
  // Emptied after the block copies, so that nothing copied stays in these four fields.
  set_card_text(copy, kCardName, "");
  set_card_text(copy, kCardSalutation, "");
  set_card_text(copy, kCardVoiceExt, "");
  set_card_text(copy, kCardEmail, "");
  s.search.card = copy;
  // Id 0 makes this a card not on file: show_card then allows editing, and saving goes through the
  // add path.
  s.search.card_id = 0;
  s.search.key.clear();
  show_card(dlg, s);
  set_state(dlg, s, 'A');
  preset_type(dlg, s, true);
  focus(dlg, kNbName);
}

// In 'M' the card is saved and stays on the screen. In 'A' a successful add goes on to the next
// find, while a failed one keeps the input. In 'V' there is nothing to save, and the button simply
// leads to a new find.
void save_button(win::HWND dlg, NamboxState& s) {
  const char state = s.search.state;
  if (state == 'M') {
    save_current(dlg, s);
    return;
  }
  if (state == 'A' && !save_current(dlg, s)) return;
  clear_card(dlg, s);
  find(dlg, s);
}

void delete_card(win::HWND dlg, NamboxState& s) {
  // State 'M' needs no look at can_edit, because focus_came enters it only when that is true. A
  // card being added has nothing on file to delete.
  const bool allowed = s.search.state == 'M' || (s.search.state == 'V' && s.can_edit);
  if (!allowed || s.search.card_id == 0) {
    win::MessageBeep(0);
    return;
  }
  if (win::MessageBox(dlg, LOAD_TEXT(shell_of(s), kConfirmDeleteText), "Nambox", win::MB_OKCANCEL | win::MB_ICONQUESTION) !=
      win::IDOK)
    return;
  const CardChange change = DELETE_CARD(session_of(s), s.search);
  if (change == CardChange::kRefused) {
    win::MessageBeep(0);
    return;
  }
  if (change != CardChange::kDone) return report(dlg, s, change);
  // The id left in the search decides what follows: 0 means there is no card to show and the find
  // opens, any other id is shown as the current card.
  if (s.search.card_id == 0) {
    clear_card(dlg, s);
    find(dlg, s);
    return;
  }
  show_card(dlg, s);
  set_state(dlg, s, 'V');
}

void copy_letter_head(win::HWND dlg, NamboxState& s) {
  DirEntry card = s.search.card;
  // While the card is being changed or added, the copy takes what is on the screen, saved or not.
  if (s.search.state == 'M' || s.search.state == 'A') read_card(dlg, card);
  DosDateTime now{};
  GET_TIMESTAMP(session_of(s).clock, now);
  std::string text = card_letter_head(session_of(s).intl, card, now.date);
  // CF_TEXT holds ANSI text while the card's text is OEM. The conversion is byte for byte, so it
  // can be done in place.
  win::OemToAnsi(text.c_str(), text.data());
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, 2048);
  char* at = block ? static_cast<char*>(win::GlobalLock(block)) : nullptr;
  if (!at) {
    win::MessageBeep(0);
    return;
  }
  // GHND zeroes the block and at most 2047 of its 2048 bytes are written, so a zero always ends
  // the text; a text of 3000 bytes is cut to 2047.
  std::memcpy(at, text.data(), std::min<std::size_t>(text.size(), 2047));
  win::GlobalUnlock(block);
  if (!win::OpenClipboard(dlg)) {
    // The block is still ours here and must be freed. Once SetClipboardData has taken it, it
    // belongs to the system and must not be freed or written.
    win::GlobalFree(block);
    win::MessageBeep(0);
    return;
  }
  win::EmptyClipboard();
  win::SetClipboardData(win::CF_TEXT, block);
  win::CloseClipboard();
}

void print(win::HWND dlg, NamboxState& s) {
  if (!s.host->print_job) {
    win::MessageBox(dlg, LOAD_TEXT(shell_of(s), 239), "Nambox", win::MB_OK | win::MB_ICONINFORMATION);
    return;
  }
  CardPrintChoice choice;
  // The callback lets the print dialog open the printer setup. The choice and this parameter are
  // locals, which last as long as the modal dialog.
  CardPrintDialog parameter{&choice, [&] { SETUP_PRINTER(shell_of(s), *s.host->print_job, dlg); }};
  win::ParamRef ref(&parameter);
  if (win::DialogBoxParam(shell_of(s).instance, "NAMBOX_PRINT_SELECT", dlg, NAMBOXPRINTDLG, ref) != 1) return;
  PrintJob& job = *s.host->print_job;
  // The four choices are independent, and each one that is set prints in this order.
  if (choice.this_card) {
    DirEntry card = s.search.card;
    // A card being added exists only in the controls, so it is read from there.
    if (s.search.state == 'A') read_card(dlg, card);
    PRINT_ONE_CARD(shell_of(s), job, dlg, card);
  }
  if (choice.selected) PRINT_SELECTED_CARDS(shell_of(s), job, dlg, s.search);
  if (choice.phone_list) PRINT_PHONE_LIST(shell_of(s), job, dlg, s.search, false);
  if (choice.private_list) PRINT_PHONE_LIST(shell_of(s), job, dlg, s.search, true);
}

void dial(win::HWND dlg, NamboxState& s) {
  SelectNumberHost host{s.host->shell, s.host->dial};
  NAMBOX_SELECT_NUMBER(host, dlg, s.search.card);
}

struct HistoryParameter {
  CardHistory history;
};

void history(win::HWND dlg, NamboxState& s) {
  // The number comes from the entry behind the current search key; with no such entry (0) the
  // card's own id is used.
  HistoryParameter p{card_history(session_of(s), s.search.card, s.search.key_record ? s.search.key_record : s.search.card_id,
                                  s.host->time_text)};
  win::ParamRef ref(&p);
  win::DialogBoxParam(shell_of(s).instance, "NAMBOX_HISTORY", dlg, HISTORYDLG, ref);
}

// The focus rules: an edit in state "V" with the edit right starts a change, without it sends the focus to
// Exit; the system name of one's own entry, and the type list unless the site
// or the manager allows, pass it on.
void focus_came(win::HWND dlg, NamboxState& s, int id) {
  // State "F" lasts only while the find is open (the card file opens it itself when it starts).
  if (!s.started || s.search.state == 'F') return;
  if (s.search.state == 'V') {
    // The id is tested as well as the right, because show_card sets can_edit for an empty card
    // too. After a cancelled find there may be no card, and the focus then goes to Exit.
    if (!s.can_edit || s.search.card_id == 0) {
      focus(dlg, kNbExit);
      return;
    }
    // Entering an edit is enough to start a change; nothing needs to be typed.
    set_state(dlg, s, 'M');
  }
  // Each of these moves sends a new focus notification, so focus_came runs again for the next
  // control, by then in 'M' or 'A'.
  if (id == kNbSystemName && own_entry(s)) focus(dlg, kNbEmail);
  if (id == kNbType && !site_lets_everyone_edit(s) && !manager_mode(s)) focus(dlg, kNbAssistant);
}

// MAKE_SYSTEM_NAME when the name, company or system name loses the focus with the system name empty.
void focus_went(win::HWND dlg, NamboxState& s, int id) {
  if (s.search.state == 'F' || (id != kNbName && id != kNbCompany && id != kNbSystemName)) return;
  // A name already there is kept. Since the system name edit is itself among the three, clearing
  // it and leaving it also brings a made-up name.
  if (!card_trimmed(oem_text(dlg, kNbSystemName, 16)).empty()) return;
  const std::string made = MAKE_SYSTEM_NAME(session_of(s), "", card_trimmed(oem_text(dlg, kNbName, 43)),
                                            card_trimmed(oem_text(dlg, kNbCompany, 43)));
  if (!made.empty()) set_oem_text(dlg, kNbSystemName, made);
}

void start(win::HWND dlg, NamboxState& s) {
  // Set first, so that the focus changes made below follow the focus rules.
  s.started = true;
  // The card file is on the screen before its find opens over it.
  win::ShowWindow(dlg, win::SW_SHOW);
  win::UpdateWindow(dlg);
  // A message's card comes before a start id, and the find is the fallback for both.
  if (s.from_message) {
    // Must run before the fields are filled, since it empties the card.
    start_add(dlg, s);
    DirEntry& card = s.search.card;
    // Each text is cut before it is stored: a name of 50 characters keeps its first 42.
    set_card_text(card, kCardName, s.from_message->name.substr(0, 42));
    set_card_text(card, kCardCompany, s.from_message->company.substr(0, 42));
    set_card_text(card, kCardVoice, s.from_message->phone.substr(0, 26));
    set_card_text(card, kCardVoiceExt, s.from_message->extension.substr(0, 5));
    show_card(dlg, s);
    // show_card has just cleared the list, as the new card has no kind yet; row 2 is Personal.
    win::SendDlgItemMessage(dlg, kNbType, win::CB_SETCURSEL, 2, 0);
    // The fields were filled by code, not by a user leaving them, so the making of the system name
    // is started by hand.
    focus_went(dlg, s, kNbName);
    focus(dlg, kNbName);
    return;
  }
  if (s.start_id != 0) {
    DirEntry card{};
    // The entry must be readable, in use and admitted by the search; if one of these fails, the
    // find opens instead.
    if (READ_DIR_ENTRY(session_of(s), 0, s.start_id, card) > 0 && !(card.flags.get() & kDirFree) &&
        CARD_MATCHES(session_of(s), s.search, card)) {
      s.search.card = card;
      s.search.card_id = s.start_id;
      // Sets the search as if a find by system name had stopped at this entry. Without an active
      // search and a key, step would refuse to move.
      s.search.index = kCardSystemIndexNumber;
      s.search.key = card_upper(std::string(dir_name(card)));
      s.search.key_record = s.start_id;
      s.search.active = true;
      show_card(dlg, s);
      set_state(dlg, s, 'V');
      focus(dlg, kNbExit);
      return;
    }
  }
  find(dlg, s);
}

// Without stored labels the captions keep the text of the dialog template.
void set_captions(win::HWND dlg, NamboxState& s) {
  const auto labels = READ_CARD_LABELS(session_of(s));
  if (!labels) return;
  for (int n = 1; n <= kCardLabels; ++n) {
    const std::string& label = (*labels)[static_cast<std::size_t>(n - 1)];
    // Label n sits at index n - 1 and goes to control kNbCaptions + n. Labels 1 to 21 are set even
    // when empty; from 22 on an empty one leaves the template's caption.
    if (n <= 21 || !label.empty()) set_oem_text(dlg, kNbCaptions + n, label);
  }
}

// Prepares the controls before the dialog is seen. The edit limits stop typing at the width
// read_card later stores, the e-mail edit having its own.
void init(win::HWND dlg, NamboxState& s) {
  for (const EditField& e : kEdits)
    win::SendDlgItemMessage(dlg, e.control, win::EM_LIMITTEXT,
                            static_cast<win::WPARAM>(e.control == kNbEmail ? kEmailInput : e.field.size - 1), 0);
  win::SendDlgItemMessage(dlg, kNbSystemName, win::EM_LIMITTEXT, 16, 0);
  // The order must match kTypeLetters.
  for (const char* type : {"Corporate", "Server", "Personal"})
    win::SendDlgItemMessage(dlg, kNbType, win::CB_ADDSTRING, 0, win::ParamRef(type));
  set_captions(dlg, s);
  set_state(dlg, s, s.from_message ? 'A' : 'F');
  // Posted, not called, so that WM_INITDIALOG can finish before start shows the window and opens
  // the find over it.
  win::PostMessage(dlg, MSG_START, 0, 0);
}

}  // namespace

std::string card_letter_head(const IntlSettings& intl, const DirEntry& card, const DosDate& today) {
  // The month names are twelve texts in a row: month 1 takes text 475, month 12 text 486. The
  // month must be from 1 to 12.
  const std::string month(text_by_number(475 + today.month - 1));
  const std::string day = std::to_string(today.day), year = std::to_string(today.year.get());
  std::string text = (intl.intl_flags & kIntlDayFirst) ? day + " " + month + ", " + year : month + " " + day + ", " + year;
  text += "\r\n\r\n\r\n";
  std::string name = card_trimmed(card_text(card, kCardName));
  // Only the first comma divides the name: "Last, First" becomes "First Last", and a name without
  // one stays as it is.
  if (const auto comma = name.find(','); comma != std::string::npos)
    name = card_trimmed(name.substr(comma + 1)) + " " + card_trimmed(name.substr(0, comma));
  std::vector<std::string> lines{name, card_text(card, kCardTitle), card_text(card, kCardCompany)};
  for (const CardField& f : kCardAddress) lines.push_back(card_text(card, f));
  // Skipping blank lines closes the gaps, so a card without a title has the company right under
  // the name.
  for (const std::string& line : lines)
    if (!card_trimmed(line).empty()) text += line + "\r\n";
  text += "\r\n\r\nDear " + card_text(card, kCardSalutation) + ":\r\n\r\n";
  return text;
}

CardHistory card_history(const Session& session, const DirEntry& card, std::uint32_t key_record,
                         const std::function<std::string(HourMinute)>& time_text) {
  const auto stamp = [&](const DosDateTime& t) {
    // A stamp whose year and month are both 0 was never set and gives an empty text.
    if (t.date.year.get() == 0 && t.date.month == 0) return std::string();
    return FORMAT_DATE_TEXT(session.intl, t.date) + " " +
           (time_text ? time_text(make_hour_minute(t.time.hour, t.time.minute)) : std::string());
  };
  // Only the low 16 bits count, taken as signed: id 65537 gives "1" and id 40000 gives "-25536".
  return {card_text(card, kCardCreator), stamp(card.created), stamp(card.changed),
          std::to_string(static_cast<std::int16_t>(key_record & 0xFFFF)), std::string(field_text(card.gateway))};
}

win::BOOL HISTORYDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG) {
    // Points to a local of history, which is still there while the modal dialog runs; the texts
    // are copied into the controls at once.
    const auto* p = win::ParamPtr<HistoryParameter>(static_cast<win::DWORD>(lParam));
    const CardHistory& h = p->history;
    set_oem_text(dlg, kNhCreator, h.creator);
    set_oem_text(dlg, kNhCreated, h.created);
    set_oem_text(dlg, kNhChanged, h.changed);
    set_oem_text(dlg, kNhCardNumber, h.number);
    set_oem_text(dlg, kNhGateway, h.gateway);
    return win::TRUE;
  }
  if (message == win::WM_COMMAND && (wParam == win::IDOK || wParam == win::IDCANCEL)) {
    win::EndDialog(dlg, static_cast<int>(wParam));
    return win::TRUE;
  }
  return win::FALSE;
}

namespace {

// Shared by run_nambox_find and its dialog. The criteria serve both ways: they fill the controls
// at the start and take their contents at the end.
struct FindParameter {
  kit::Shell* shell;
  CardFindCriteria* criteria;
  bool print_selection;
};
constexpr const char* kFindProp = "NamboxFind";
// Indexed by the list's row, so the order must match the strings added in NAMBOXFINDDLG.
constexpr char kFindTypes[] = {'A', 'U', 'C', 'S', 'P'};

}  // namespace

// Shows the criteria, lets the user change them and writes them back on every way out through a
// button. The type is not selected again from the earlier criteria, so an untouched list means all
// types.
win::BOOL NAMBOXFINDDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG) {
    auto* p = win::ParamPtr<FindParameter>(static_cast<win::DWORD>(lParam));
    // Keeps a pointer to the caller's structure without owning it, so WM_DESTROY only removes the
    // property.
    win::SetPropObject(dlg, kFindProp, p);
    // These are the same lengths store reads back below; change them together.
    static constexpr std::pair<int, int> limits[] = {
        {kNfName, 30}, {kNfCompany, 30}, {kNfCategory, 15}, {kNfNotes, 30}, {kNfSystemName, 16}};
    for (auto [id, n] : limits) win::SendDlgItemMessage(dlg, id, win::EM_LIMITTEXT, static_cast<win::WPARAM>(n), 0);
    for (const char* type : {"All Card Types", "Users", "Corporate", "Server", "Personal"})
      win::SendDlgItemMessage(dlg, kNfType, win::LB_ADDSTRING, 0, win::ParamRef(type));
    if (const auto labels = READ_CARD_LABELS(p->shell->session))
      for (auto [control, n] : {std::pair{401, 1}, {403, 3}, {414, 14}})
        set_oem_text(dlg, control, (*labels)[static_cast<std::size_t>(n - 1)]);
    const CardFindCriteria& c = *p->criteria;
    set_oem_text(dlg, kNfName, c.name);
    set_oem_text(dlg, kNfCompany, c.company);
    set_oem_text(dlg, kNfCategory, c.category);
    set_oem_text(dlg, kNfNotes, c.notes);
    set_oem_text(dlg, kNfSystemName, c.system_name);
    // A print selection has its own title and no way to add a card. The button is disabled as well
    // as hidden, because hiding alone does not stop its keyboard shortcut.
    if (p->print_selection) {
      win::SetWindowText(dlg, LOAD_TEXT(*p->shell, 236));
      win::ShowWindow(win::GetDlgItem(dlg, kNfAddCard), win::SW_HIDE);
      win::EnableWindow(win::GetDlgItem(dlg, kNfAddCard), false);
    }
    win::SetFocus(win::GetDlgItem(dlg, kNfName));
    // FALSE tells Windows that the focus has been set here; TRUE would let it choose the control
    // itself.
    return win::FALSE;
  }
  auto* p = win::GetPropObject<FindParameter>(dlg, kFindProp);
  // Messages can arrive before WM_INITDIALOG has set the property and after WM_DESTROY has removed
  // it.
  if (!p) return win::FALSE;
  if (message == win::WM_DESTROY) {
    win::RemovePropObject(dlg, kFindProp);
    return win::FALSE;
  }
  if (message != win::WM_COMMAND) return win::FALSE;
  const auto store = [&] {
    CardFindCriteria c;
    c.name = oem_text(dlg, kNfName, 30);
    c.company = oem_text(dlg, kNfCompany, 30);
    c.category = oem_text(dlg, kNfCategory, 15);
    c.notes = oem_text(dlg, kNfNotes, 30);
    c.system_name = oem_text(dlg, kNfSystemName, 16);
    const auto row = win::SendDlgItemMessage(dlg, kNfType, win::LB_GETCURSEL, 0, 0);
    // With no row selected the list returns a negative value, which becomes 'A'.
    c.type = row >= 0 && row < 5 ? kFindTypes[row] : 'A';
    *p->criteria = c;
  };
  switch (wParam) {
    case win::IDOK: store(); win::EndDialog(dlg, 1); return win::TRUE;
    // Cancel stores the criteria too, so the next find opens with what was typed; only the result
    // tells it from OK.
    case win::IDCANCEL: store(); win::EndDialog(dlg, 0); return win::TRUE;
    case kNfAddCard: store(); win::EndDialog(dlg, 2); return win::TRUE;
    case kNbHelp: win::PostMessage(p->shell->main_window, kit::MSG_SHOW_HELP, 0, 0); return win::TRUE;
  }
  return win::FALSE;
}

int run_nambox_find(kit::Shell& shell, win::HWND owner, CardFindCriteria& criteria, bool print_selection) {
  // May be a local because DialogBoxParam returns only after the dialog has closed.
  FindParameter p{&shell, &criteria, print_selection};
  win::ParamRef ref(&p);
  return win::DialogBoxParam(shell.instance, "NAMBOX_FIND", owner, NAMBOXFINDDLG, ref);
}

win::BOOL NAMBOXDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG) {
    const RunParameter* p = win::ParamPtr<RunParameter>(static_cast<win::DWORD>(lParam));
    auto* s = new NamboxState;
    s->host = p->host;
    s->start_id = p->parameter;
    // Copied, so start can use it later without relying on the caller's object.
    if (p->from_message) s->from_message = *p->from_message;
    s->search.viewer_name = p->host->current_user_name ? p->host->current_user_name() : std::string();
    // Set before init runs, so that notifications the controls send while being filled find their
    // state.
    win::SetPropObject(dlg, kStateProp, s);
    init(dlg, *s);
    // FALSE keeps Windows from setting a first focus; start does that later.
    return win::FALSE;
  }
  NamboxState* s = state_of(dlg);
  if (!s) return win::FALSE;
  switch (message) {
    case MSG_START: start(dlg, *s); return win::TRUE;
    case win::WM_DESTROY:
      // The property goes before the object, so a later message finds no state and is left to the
      // default handling.
      win::RemovePropObject(dlg, kStateProp);
      delete s;
      return win::TRUE;
    case win::WM_COMMAND: {
      const int id = static_cast<int>(wParam);
      // In 16-bit Windows wParam is the control's id and the high word of lParam the notification
      // code.
      const win::WORD notice = win::HIWORD(static_cast<win::DWORD>(lParam));
      if (is_edit(id) || id == kNbType) {
        // The type list is a combo box and reports the focus with a code of its own.
        if (notice == win::EN_SETFOCUS || (id == kNbType && notice == win::CBN_SETFOCUS)) focus_came(dlg, *s, id);
        else if (notice == win::EN_KILLFOCUS) focus_went(dlg, *s, id);
        return win::TRUE;
      }
      switch (id) {
        case win::IDOK: {  // Enter moves on to the next field
          win::HWND at = win::GetFocus();
          focus(dlg, win::GetDlgCtrlID(win::GetNextDlgTabItem(dlg, at, false)));
          return win::TRUE;
        }
        case kNbFind:
          if (confirm_leave(dlg, *s)) find(dlg, *s);
          return win::TRUE;
        case kNbNext: step(dlg, *s, 1); return win::TRUE;
        case kNbPrevious: step(dlg, *s, -1); return win::TRUE;
        case kNbAdd:
          if (confirm_leave(dlg, *s)) start_add(dlg, *s);
          return win::TRUE;
        case kNbDuplicate:
          if (confirm_leave(dlg, *s)) duplicate(dlg, *s);
          return win::TRUE;
        case kNbSave: save_button(dlg, *s); return win::TRUE;
        // Exit saves a pending change or add without asking and stays open if that fails. Cancel
        // and Escape ask through confirm_leave instead.
        case kNbExit:
          if (save_current(dlg, *s)) win::EndDialog(dlg, 0);
          return win::TRUE;
        case kNbCancel:
        case win::IDCANCEL:
          if (confirm_leave(dlg, *s)) win::EndDialog(dlg, 0);
          return win::TRUE;
        case kNbDelete: delete_card(dlg, *s); return win::TRUE;
        case kNbCopy: copy_letter_head(dlg, *s); return win::TRUE;
        case kNbPrint: print(dlg, *s); return win::TRUE;
        case kNbDial: dial(dlg, *s); return win::TRUE;
        case kNbHistory: history(dlg, *s); return win::TRUE;
        case kNbHelp: win::PostMessage(shell_of(*s).main_window, kit::MSG_SHOW_HELP, 0, 0); return win::TRUE;
      }
      return win::FALSE;
    }
  }
  return win::FALSE;
}

int RUN_NAMBOX_DLG(NamboxHost& host, win::HWND owner, std::uint32_t parameter, const CardFromMessage* from_message) {
  Session& session = host.shell->session;
  if ((session.directory.header.options_c.get() & kOptionNamboxOff) && !session.client.holiday_mode) return 0;
  // With a message's card the entry id is dropped, so the dialog gets only one of the two ways to
  // start.
  RunParameter p{&host, from_message ? 0 : parameter, from_message};
  win::ParamRef ref(&p);
  win::DialogBoxParam(host.shell->instance, "NamboxDlg", owner, NAMBOXDLG, ref);
  return 0;
}

}  // namespace mrv::accessories
