/*
 * Runs the modal dialog in which a phone message is taken for a picked person, or a stored one is
 * viewed, marked done, forwarded or printed. Everything hangs on one PinkpadState, created at
 * WM_INITDIALOG, kept as a window property and deleted at WM_DESTROY. The record goes from
 * open_new or open_view to the controls through show_message and back through read_message, which
 * has to run before a save so that typed text is included. A failed save leaves the dialog open
 * with its contents. The edits are subclassed to change what Enter does, and close_down undoes
 * this before the state goes away.
 */
#include "win/accessories/pinkpad/pinkpad.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/base/text_format.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_search.h"
#include "store/books/busy_map.h"
#include "store/dates/dos_clock.h"
#include "store/directory/dirstr.h"
#include "store/edit/item_lock.h"
#include "store/exchange/remote_guest_index.h"
#include "store/phone/phone_messages.h"
#include "store/schedule/avail_remote.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"
#include "win/accessories/pinkpad/pinkpad_ids.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/kit/texts/oem_controls.h"
#include "win/kit/texts/text_loader.h"
#include "win/views/graph/busy_bar.h"

namespace mrv::accessories {
namespace {

constexpr const char* kStateProp = "Pinkpad";
// These are WM_USER (1024) plus 1 to 3, the range Windows leaves to private messages. MSG_SAVE
// saves the record as read_message last left it, so MSG_READ has to come first when the controls
// have changed.
constexpr win::UINT MSG_SHOW = 1025, MSG_READ = 1026, MSG_SAVE = 1027;
constexpr int kNotBuiltText = 239;
constexpr std::uint16_t kInNow = 0x0800;
constexpr std::uint16_t kPhoneNoticeBit = 0x0020;
// Packed with the hour in the high byte: 8:00 is 0x0800, and show_availability shifts it right by
// 8 to get the hour 8.
constexpr HourMinute kFirstShownHour = make_hour_minute(8, 0);

// One run of the dialog.
struct PinkpadState {
  PinkpadHost* host = nullptr;
  bool view = false;
  ItemRecord item{};
  std::uint32_t addressee_id = 0;
  // Set by open_new when the directory entry has no user number; chat and show_availability then
  // have no local user to work with.
  bool remote = false;
  PhoneMessage message{};
  bool forwarding = false;
  // Held from open_view until close_down, so the item stays locked while its text is being edited.
  std::unique_ptr<ItemLockScope> lock;
  win::WNDPROC message_proc = nullptr, notes_proc = nullptr;
  win::WNDPROC field_procs[4] = {};  // From, Company, Phone #, Ext
  CardSearch cards;                  // the card search behind Search Nambox, ">" and "<"
  bool searched_by_name = false;
};

// Carries the arguments of run_pinkpad through the dialog's lParam. It lives on that function's
// stack, so PINKPADDLG copies what it needs during WM_INITDIALOG.
struct RunParameter {
  PinkpadHost* host;
  std::uint32_t parameter;
  const ItemRecord* item;
  std::uint32_t addressee_id;
};

win::LRESULT field_input_proc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

PinkpadState* state_of(win::HWND dlg) { return win::GetPropObject<PinkpadState>(dlg, kStateProp); }
Session& session_of(const PinkpadState& s) { return s.host->shell->session; }
kit::Shell& shell_of(const PinkpadState& s) { return *s.host->shell; }

// Record texts are OEM; the controls show ANSI.
void set_oem_text(win::HWND dlg, int id, std::string_view oem) { kit::set_oem_dlg_text(dlg, id, oem); }
std::string oem_text(win::HWND dlg, int id, int longest) { return kit::oem_dlg_text(dlg, id, longest); }

template <std::size_t N>
void put(std::uint8_t (&field)[N], const std::string& text, std::size_t longest) {
  // N - 1 leaves room for the closing zero: in a 33-byte field a text of 40 characters keeps 32,
  // whether `longest` is 32 or 50.
  put_field_text(field, text.substr(0, std::min(longest, N - 1)).c_str());
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void show(win::HWND dlg, int id, bool on) {
  win::HWND control = win::GetDlgItem(dlg, id);
  win::ShowWindow(control, on ? win::SW_SHOW : win::SW_HIDE);
  win::EnableWindow(control, on);
}

std::string user_name(Session& session, int user) {
  UserRecord r{};
  READ_USER_NAME(session, user, &r, false);
  return std::string(field_text(r.name));
}

std::string stamp_text(const PinkpadState& s, const DosDate& date, std::uint16_t time) {
  const std::string hm = s.host->time_text ? s.host->time_text(time) : std::string();
  return FORMAT_DATE_TEXT(session_of(s).intl, date) + "-" + hm;
}

void set_fonts(win::HWND dlg) {
  const auto oem = static_cast<win::WPARAM>(static_cast<win::WORD>(win::HFONT(win::GetStockObject(win::OEM_FIXED_FONT))));
  const auto fixed = static_cast<win::WPARAM>(static_cast<win::WORD>(win::HFONT(win::GetStockObject(win::SYSTEM_FIXED_FONT))));
  // The bar and its two hour rows get the same fixed-pitch font, so that a column in one matches
  // the same column in the others. Stock fonts need no deletion afterwards.
  for (int id : {kPpReceived, kPpBar, kPpHourMarks, kPpHourLabels}) win::SendDlgItemMessage(dlg, id, win::WM_SETFONT, oem, 0);
  for (int id : {kPpTakenBy, kPpCompleted, kPpFrom, kPpCompany, kPpPhone, kPpExt, kPpMessage, kPpNotes})
    win::SendDlgItemMessage(dlg, id, win::WM_SETFONT, fixed, 0);
}

// The addressee's day under the caption: in or out by his news word, "N/A" for a person on another server.
void show_availability(win::HWND dlg, PinkpadState& s, const DosDate& today) {
  Session& session = session_of(s);
  SlotMap busy{};
  std::string caption = "N/A";
  if (s.remote) {
    const auto maps = BUILD_REMOTE_BUSY_MAP(session, s.addressee_id, today, today);
    if (!maps.empty()) busy = maps.front();
  } else {
    const int user = s.message.addressee.get();
    busy = GET_DAY_BUSY_MAP(session, user, today);
    caption = GET_USER_NOTIFY_BITS(session, user) & kInNow ? " In" : "OUT";
  }
  win::SetDlgItemText(dlg, kPpBarCaption, caption.c_str());
  views::FORMAT_BUSY_BAR_TEXT(dlg, kPpBar, kFirstShownHour, busy, true, {});
  const views::HourScale scale = views::hour_scale_text(kFirstShownHour >> 8, (session.intl.intl_flags & kIntlClock24) != 0,
                                                        LOAD_TEXT(shell_of(s), 241), LOAD_TEXT(shell_of(s), 242));
  win::SetDlgItemText(dlg, kPpHourMarks, scale.letters.c_str());
  win::SetDlgItemText(dlg, kPpHourLabels, scale.numbers.c_str());
}

void open_new(win::HWND dlg, PinkpadState& s) {
  Session& session = session_of(s);
  PhoneMessage& m = s.message;
  m = PhoneMessage{};
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, s.addressee_id, e);
  m.addressee_id = s.addressee_id;
  // A user number marks somebody on this server. Without one, addressee is given the current
  // user's number, while addressee_id still names the entry the message is for.
  if (e.user.get() != 0) {
    m.addressee = e.user;
    put(m.for_user, user_name(session, e.user.get()), 17);
  } else {
    s.remote = true;
    m.addressee = static_cast<std::uint16_t>(session.client.current_user);
    put(m.for_user, std::string(field_text(e.name)), 17);
  }
  put(m.taker, user_name(session, session.client.current_user), 17);
  DosDateTime now{};
  GET_TIMESTAMP(session.clock, now);
  m.received_date = now.date;
  m.received_time = make_hour_minute(now.time.hour, now.time.minute);
  m.flags = kPhoneCalled;
  // Comes after s.remote and m.addressee are set, since the bar is built from them.
  show_availability(dlg, s, now.date);
  for (int id : {kPpNotes, kPpDial, kPpForward, kPpDone, kPpPrint}) show(dlg, id, false);
}

bool open_view(win::HWND dlg, PinkpadState& s) {
  Session& session = session_of(s);
  // The lock comes before the read; the other way round the record could change between the two.
  s.lock = std::make_unique<ItemLockScope>(session, s.item);
  if (!s.lock->held()) {
    SHOW_DATA_IN_USE(shell_of(s));
    return false;
  }
  const std::optional<PhoneMessage> m = READ_PHONE_MESSAGE(session, s.item);
  if (!m) return false;
  s.message = *m;
  for (int id : {kPpBarCaption, kPpBar, kPpHourMarks, kPpHourLabels, kPpSearch, kPpNext, kPpPrevious, kPpChat})
    show(dlg, id, false);
  if (s.host->find_in_progress && s.host->find_in_progress()) show(dlg, kPpFindNext, true);
  return true;
}

void show_message(win::HWND dlg, PinkpadState& s) {
  const PhoneMessage& m = s.message;
  set_oem_text(dlg, kPpReceived, stamp_text(s, m.received_date, m.received_time.get()));
  set_oem_text(dlg, kPpCompleted, m.flags.get() & kPhoneDone ? stamp_text(s, m.completed_date, m.completed_time.get()) : "");
  set_oem_text(dlg, kPpTakenBy, field_text(m.taker));
  set_oem_text(dlg, kPpForUser, field_text(m.for_user));
  set_oem_text(dlg, kPpFrom, field_text(m.caller));
  set_oem_text(dlg, kPpCompany, field_text(m.company));
  set_oem_text(dlg, kPpPhone, field_text(m.phone));
  set_oem_text(dlg, kPpExt, field_text(m.extension));
  // Blank lines at the end are dropped but inner ones kept: "Call", "", "Bob" and three empty
  // lines become "Call", an empty line and "Bob". An edit control needs both CR and LF for a line
  // break.
  const auto joined = [](const auto& lines) {
    std::vector<std::string> kept;
    for (const auto& line : lines) kept.push_back(trimmed(std::string(field_text(line))));
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    std::string text;
    for (std::size_t i = 0; i < kept.size(); ++i) text += (i ? "\r\n" : "") + kept[i];
    return text;
  };
  set_oem_text(dlg, kPpMessage, joined(m.lines));
  set_oem_text(dlg, kPpNotes, joined(m.notes));
  for (int i = 0; i < 7; ++i)
    win::CheckDlgButton(dlg, kPpCalled + i, (m.flags.get() & (1u << i)) ? 1 : 0);
}

void read_message(win::HWND dlg, PinkpadState& s) {
  PhoneMessage& m = s.message;
  put(m.for_user, oem_text(dlg, kPpForUser, 17), 17);
  put(m.caller, oem_text(dlg, kPpFrom, 32), 32);
  put(m.company, oem_text(dlg, kPpCompany, 32), 32);
  put(m.phone, oem_text(dlg, kPpPhone, 21), 21);
  put(m.extension, oem_text(dlg, kPpExt, 4), 4);
  // Only the done mark is carried over from the old flags; the rest is rebuilt from the seven
  // boxes.
  std::uint16_t flags = static_cast<std::uint16_t>(m.flags.get() & kPhoneDone);
  for (int i = 0; i < 7; ++i)
    if (win::IsDlgButtonChecked(dlg, kPpCalled + i)) flags = static_cast<std::uint16_t>(flags | (1u << i));
  m.flags = flags;
  const auto lines = message_lines(oem_text(dlg, kPpMessage, 400), 32, 6);
  // Lines past the end of the new text are written as empty, or remnants of the former text would
  // stay in the record.
  for (std::size_t i = 0; i < 6; ++i) put(m.lines[i], i < lines.size() ? lines[i] : "", 32);
  const auto notes = message_lines(oem_text(dlg, kPpNotes, 200), 57, 2);
  for (std::size_t i = 0; i < 2; ++i) put(m.notes[i], i < notes.size() ? notes[i] : "", 57);
}

// Saving: a new message is sent; a viewed one written back, and when saved done or active its notice moved
// only once it was written. False when it did not go.
bool save_message(win::HWND dlg, PinkpadState& s, std::optional<bool> done = std::nullopt) {
  Session& session = session_of(s);
  // Built from the fields as they stand now, so read_message has to come before.
  BUILD_PHONE_SUMMARY(s.message, s.forwarding || is_forwarded(s.message));
  if (s.view) {
    s.message.saved_from_view = 1;
    if (done) return SAVE_VIEWED_PHONE_MESSAGE(session, s.item, s.message, *done);
    return WRITE_PHONE_MESSAGE(session, s.item, s.message);
  }
  const PhoneSendResult sent = SEND_PHONE_MESSAGE(session, s.message);
  // A full day keeps the dialog open for another try. A failed transfer counts as saved, since the
  // message is kept in the user's own messages. A new message makes no use of `done`.
  if (sent.status == PhoneSendStatus::kDayFull) {
    win::MessageBox(dlg, LOAD_TEXT(shell_of(s), 517), "Pinkpad", win::MB_OK | win::MB_ICONEXCLAMATION);
    return false;
  }
  if (sent.status == PhoneSendStatus::kWanFailed)
    win::MessageBox(dlg, "The message could not be sent to the other server; it is kept in your messages.",
                    "Pinkpad", win::MB_OK | win::MB_ICONEXCLAMATION);
  return true;
}

// Changes the record in memory only, so save_message has to follow. A read_message after it would
// keep the mark, because that method preserves kPhoneDone.
void stamp_done(PinkpadState& s) {
  DosDateTime now{};
  GET_TIMESTAMP(session_of(s).clock, now);
  s.message.completed_date = now.date;
  s.message.completed_time = make_hour_minute(now.time.hour, now.time.minute);
  s.message.flags = static_cast<std::uint16_t>(s.message.flags.get() | kPhoneDone);
}

void post_notice_again(PinkpadState& s) {
  Session& session = session_of(s);
  // item_kind belongs to the shared client state, and the activity is posted under kENotes
  // whatever kind the client currently shows.
  KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
  POST_ACTIVITY(session, session.client.current_user, s.item, 0, kPhoneNoticeBit);
}

void not_built(win::HWND dlg, PinkpadState& s) {
  win::MessageBox(dlg, LOAD_TEXT(shell_of(s), kNotBuiltText), "Pinkpad", win::MB_OK | win::MB_ICONINFORMATION);
}

void ok_active(win::HWND dlg, PinkpadState& s) {
  Session& session = session_of(s);
  if (s.view && guest_lacks_right(session, kRightRsvp)) {
    win::MessageBeep(0);
    return;
  }
  read_message(dlg, s);
  // read_message keeps the done mark, so making a message active again has to clear it here.
  if (s.view) s.message.flags = static_cast<std::uint16_t>(s.message.flags.get() & ~kPhoneDone);
  if (save_message(dlg, s, false)) win::EndDialog(dlg, 1);
}

void ok_done(win::HWND dlg, PinkpadState& s) {
  Session& session = session_of(s);
  if (guest_lacks_right(session, kRightRsvp)) {
    win::MessageBeep(0);
    return;
  }
  read_message(dlg, s);
  stamp_done(s);
  // EndDialog gets 0 only here; every other way out of the dialog passes 1.
  if (save_message(dlg, s, true)) win::EndDialog(dlg, 0);
}

void cancel(win::HWND dlg, PinkpadState& s) {
  const bool searching = s.host->find_in_progress && s.host->find_in_progress();
  // The notice is posted again only for a viewed message that is still active. While the client's
  // item search drives the view, or for a guest without the right, it is left alone.
  if (!searching && s.view && !(s.message.flags.get() & kPhoneDone) && !guest_lacks_right(session_of(s), kRightRsvp))
    post_notice_again(s);
  win::EndDialog(dlg, 1);
}

// Search Nambox (direction 0), ">" (1) and "<" (-1): a card found fills the caller's fields and is linked.
void search_cards(win::HWND dlg, PinkpadState& s, int direction) {
  Session& session = session_of(s);
  const std::string name = trimmed(oem_text(dlg, kPpFrom, 32)), company = trimmed(oem_text(dlg, kPpCompany, 32));
  // A fresh search goes by name when one is typed, otherwise by company. Stepping keeps the
  // earlier way: after a search for company "Acme", ">" still goes by company although the card
  // found has put a name in From. Only with no card linked yet does a typed name switch it to a
  // name search.
  const bool by_name = (direction == 0 && !name.empty()) || (direction != 0 && s.searched_by_name) ||
                       (direction != 0 && s.message.card_id.get() == 0 && !name.empty());
  s.cards.viewer_name = user_name(session, session.client.current_user);
  const auto found = FIND_CARD_FOR_MESSAGE(session, s.cards, direction, name, company, by_name, s.message.card_id.get());
  if (!found) return;  // the fields stay as typed
  s.searched_by_name = by_name;
  s.message.card_id = *found;
  const DirEntry& card = s.cards.card;
  // Cut to the same lengths as the limits set in init, because EM_LIMITTEXT restrains typing but
  // not text set by the program.
  set_oem_text(dlg, kPpFrom, card_text(card, kCardName).substr(0, 32));
  set_oem_text(dlg, kPpCompany, card_text(card, kCardCompany).substr(0, 32));
  set_oem_text(dlg, kPpPhone, card_text(card, kCardVoice).substr(0, 21));
  set_oem_text(dlg, kPpExt, card_text(card, kCardVoiceExt).substr(0, 4));
}

void add_card(win::HWND dlg, PinkpadState& s) {
  if (!s.host->add_card) return not_built(dlg, s);
  s.host->add_card(dlg, {oem_text(dlg, kPpFrom, 42), oem_text(dlg, kPpCompany, 42), oem_text(dlg, kPpPhone, 29),
                         oem_text(dlg, kPpExt, 5)});
}

void dial(win::HWND dlg, PinkpadState& s) {
  if (!s.host->dial) return not_built(dlg, s);
  s.host->dial(dlg, oem_text(dlg, kPpPhone, 40));
}

void print(win::HWND dlg, PinkpadState& s) {
  // Reads the controls first, so the printout shows changes not yet saved; the record changes in
  // memory only.
  read_message(dlg, s);
  BUILD_PHONE_SUMMARY(s.message, is_forwarded(s.message));
  if (s.host->print_item) s.host->print_item(dlg, s.item, s.message);
  else not_built(dlg, s);
}

// Forward: the guests chosen first; only a confirmed choice saves the message, with the forward mark, to them.
void forward(win::HWND dlg, PinkpadState& s) {
  Session& session = session_of(s);
  if (!s.view) return;
  if (guest_lacks_right(session, kRightRsvp) || guest_lacks_right(session, kRightCreateModify)) {
    win::MessageBeep(0);
    return;
  }
  if (!s.host->select_guests) return not_built(dlg, s);
  read_message(dlg, s);
  const auto chosen = s.host->select_guests(phone_message_guests(session, s.item));
  if (!chosen) return;
  s.forwarding = true;
  s.message.saved_from_view = 1;
  if (FORWARD_PHONE_MESSAGE(session, s.item, s.message, *chosen)) {
    win::EndDialog(dlg, 1);
    return;
  }
  // Put back so that a later save is not marked as forwarded because of a failed attempt.
  s.forwarding = false;
  win::MessageBox(dlg, "The message could not be forwarded.", "Pinkpad", win::MB_OK | win::MB_ICONEXCLAMATION);
}

void chat(win::HWND dlg, PinkpadState& s) {
  // For a person on another server addressee holds the current user's own number, so there is
  // nobody to call with it.
  if (s.remote || !s.host->chat_call) return not_built(dlg, s);
  s.host->chat_call(dlg, s.message.addressee.get());
}


// Runs at WM_DESTROY, when the child controls still exist and receive further messages. Their own
// procedures are put back before the property goes, since a replacement without a state could
// reach only DefWindowProc. The caller deletes the state afterwards.
void close_down(win::HWND dlg, PinkpadState& s) {
  Session& session = session_of(s);
  if (!guest_lacks_right(session, kRightRsvp)) CLEAR_ACTIVITY_FLAGS(session, session.client.current_user);
  if (s.remote) DISCARD_GUEST_INDEX(session);
  s.lock.reset();
  if (s.message_proc) win::SetWindowLong(win::GetDlgItem(dlg, kPpMessage), win::GWL_WNDPROC, static_cast<win::LONG>(s.message_proc));
  if (s.notes_proc) win::SetWindowLong(win::GetDlgItem(dlg, kPpNotes), win::GWL_WNDPROC, static_cast<win::LONG>(s.notes_proc));
  for (int i = 0; i < 4; ++i)
    if (s.field_procs[i])
      win::SetWindowLong(win::GetDlgItem(dlg, kPpFrom + i), win::GWL_WNDPROC, static_cast<win::LONG>(s.field_procs[i]));
  win::RemovePropObject(dlg, kStateProp);
}

bool init(win::HWND dlg, PinkpadState& s) {
  set_fonts(dlg);
  // The message limit of 204 equals six lines of 32 characters plus a CR and LF each (6 x 34). The
  // notes limit of 114 is two lines of 57, with line ends counted in.
  static constexpr std::pair<int, int> limits[] = {{kPpFrom, 32}, {kPpCompany, 32}, {kPpPhone, 21},
                                                   {kPpExt, 4},   {kPpMessage, 204}, {kPpNotes, 114}};
  for (auto [id, n] : limits) win::SendDlgItemMessage(dlg, id, win::EM_LIMITTEXT, static_cast<win::WPARAM>(n), 0);
  win::HWND message = win::GetDlgItem(dlg, kPpMessage), notes = win::GetDlgItem(dlg, kPpNotes);
  // Each old procedure is saved before the new one goes in, since the new one looks it up in the
  // state from its first message on.
  s.message_proc = win::WNDPROC(win::GetWindowLong(message, win::GWL_WNDPROC));
  win::SetWindowLong(message, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(MESSINPUTPROC)));
  s.notes_proc = win::WNDPROC(win::GetWindowLong(notes, win::GWL_WNDPROC));
  win::SetWindowLong(notes, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(NOTEINPUTPROC)));
  for (int i = 0; i < 4; ++i) {
    win::HWND field = win::GetDlgItem(dlg, kPpFrom + i);
    s.field_procs[i] = win::WNDPROC(win::GetWindowLong(field, win::GWL_WNDPROC));
    win::SetWindowLong(field, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(field_input_proc)));
  }
  // open_new has no failure to report, so the comma expression turns it into false and only a
  // failed open_view leaves here.
  if (s.view ? !open_view(dlg, s) : (open_new(dlg, s), false)) return false;
  win::SendMessage(dlg, MSG_SHOW, 0, 0);
  if (!s.view) win::SetFocus(win::GetDlgItem(dlg, kPpFrom));
  return true;
}

// Lets Enter start a new line in a multi-line edit: the key is turned into a line feed character
// (10), which the control takes as a line break. The WM_CHAR 13 that belongs to the same key press
// is swallowed, so that one press gives one break.
win::LRESULT line_feed_proc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam, bool notes) {
  if (message == win::WM_KEYDOWN && wParam == win::VK_RETURN) {
    win::PostMessage(hwnd, win::WM_CHAR, 10, 0);
    return 0;
  }
  if (message == win::WM_CHAR && wParam == '\r') return 0;
  PinkpadState* s = state_of(win::GetParent(hwnd));
  win::WNDPROC own = s ? (notes ? s->notes_proc : s->message_proc) : nullptr;
  if (!own) return win::DefWindowProc(hwnd, message, wParam, lParam);
  win::LRESULT result = win::CallWindowProc(own, hwnd, message, wParam, lParam);
  // Claims Enter for the control; otherwise the dialog manager would press the default button and
  // the key would not arrive here.
  if (message == win::WM_GETDLGCODE && wParam == win::VK_RETURN) result |= win::DLGC_WANTMESSAGE;
  return result;
}

// Enter in the four short fields moves the focus on instead of pressing the default button.
win::LRESULT field_input_proc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  win::HWND dlg = win::GetParent(hwnd);
  if (message == win::WM_KEYDOWN && wParam == win::VK_RETURN) {
    win::SetFocus(win::GetNextDlgTabItem(dlg, hwnd, false));
    return 0;
  }
  if (message == win::WM_CHAR && wParam == '\r') return 0;
  PinkpadState* s = state_of(dlg);
  const int i = win::GetDlgCtrlID(hwnd) - kPpFrom;
  win::WNDPROC own = s && i >= 0 && i < 4 ? s->field_procs[i] : nullptr;
  if (!own) return win::DefWindowProc(hwnd, message, wParam, lParam);
  win::LRESULT result = win::CallWindowProc(own, hwnd, message, wParam, lParam);
  if (message == win::WM_GETDLGCODE && wParam == win::VK_RETURN) result |= win::DLGC_WANTMESSAGE;
  return result;
}

}  // namespace

std::vector<std::string> message_lines(const std::string& text, std::size_t width, std::size_t count) {
  std::vector<std::string> lines;
  std::string rest = text;
  std::size_t at = 0;
  // Goes line by line until the text or the allowance of `count` is used up; text beyond that is
  // dropped. CR LF counts as one line end, and so does a lone CR or LF.
  while (at <= rest.size() && lines.size() < count) {
    std::size_t end = rest.find_first_of("\r\n", at);
    std::string line = trimmed(rest.substr(at, end == std::string::npos ? std::string::npos : end - at));
    while (line.size() > width && lines.size() < count) {
      // Searching back from position `width` lets a line use its full width when the blank falls
      // just behind it. With width 10, "call me tomorrow" is cut at position 7 into "call me" and
      // "tomorrow".
      std::size_t cut = line.rfind(' ', width);
      // A word longer than the line is split hard: 40 letters at width 32 give 32 and 8.
      if (cut == std::string::npos || cut == 0) cut = width;
      lines.push_back(trimmed(line.substr(0, cut)));
      line = trimmed(line.substr(cut));
    }
    if (lines.size() < count) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + (rest.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

win::LRESULT MESSINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return line_feed_proc(hwnd, message, wParam, lParam, false);
}

win::LRESULT NOTEINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return line_feed_proc(hwnd, message, wParam, lParam, true);
}

win::BOOL PINKPADDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG) {
    const RunParameter* p = win::ParamPtr<RunParameter>(static_cast<win::DWORD>(lParam));
    auto* s = new PinkpadState;
    s->host = p->host;
    // The view code without an item falls back to taking a new message.
    s->view = win::LOWORD(p->parameter) == kPinkpadView && p->item;
    if (p->item) s->item = *p->item;
    s->addressee_id = p->addressee_id;
    // Set before init, because the replacement procedures and MSG_SHOW find the state through the
    // property.
    win::SetPropObject(dlg, kStateProp, s);
    if (!init(dlg, *s)) win::PostMessage(dlg, win::WM_COMMAND, win::IDABORT, 0);
    // FALSE tells the dialog manager to keep the focus that init set.
    return win::FALSE;
  }
  PinkpadState* s = state_of(dlg);
  if (!s) return win::FALSE;
  switch (message) {
    case MSG_SHOW: show_message(dlg, *s); return win::TRUE;
    case MSG_READ: read_message(dlg, *s); return win::TRUE;
    case MSG_SAVE: save_message(dlg, *s); return win::TRUE;
    case win::WM_DESTROY: {
      close_down(dlg, *s);
      delete s;
      return win::TRUE;
    }
    case win::WM_COMMAND:
      switch (wParam) {
        case win::IDOK: ok_active(dlg, *s); return win::TRUE;
        case kPpActive: ok_active(dlg, *s); return win::TRUE;
        case kPpDone: ok_done(dlg, *s); return win::TRUE;
        case win::IDCANCEL: cancel(dlg, *s); return win::TRUE;
        case win::IDABORT: win::EndDialog(dlg, 1); return win::TRUE;
        case kPpFindNext: win::EndDialog(dlg, 1); return win::TRUE;
        case kPpSearch: search_cards(dlg, *s, 0); return win::TRUE;
        case kPpNext: search_cards(dlg, *s, 1); return win::TRUE;
        case kPpPrevious: search_cards(dlg, *s, -1); return win::TRUE;
        case kPpAddCard: add_card(dlg, *s); return win::TRUE;
        case kPpDial: dial(dlg, *s); return win::TRUE;
        case kPpPrint: print(dlg, *s); return win::TRUE;
        case kPpChat: chat(dlg, *s); return win::TRUE;
        case kPpForward: forward(dlg, *s); return win::TRUE;
      }
      return win::FALSE;
  }
  return win::FALSE;
}

int run_pinkpad(PinkpadHost& host, win::HWND owner, std::uint32_t parameter, const ItemRecord* item,
                std::uint32_t addressee_id) {
  RunParameter p{&host, parameter, item, addressee_id};
  // Has to stay alive until the modal call returns, as the dialog reads p through it.
  win::ParamRef<RunParameter> ref(&p);
  return win::DialogBoxParam(host.shell->instance, "PinkpadDlg", owner, PINKPADDLG, ref);
}

int RUN_PINKPAD_DLG(PinkpadHost& host, win::HWND owner) {
  if (!PHONE_MESSAGES_ALLOWED(host.shell->session)) {
    win::MessageBeep(0);
    return 0;
  }
  // A host without a picker counts as nobody picked. The dialog's own result is dropped, so 1 is
  // returned even when the new message is cancelled.
  const std::uint32_t id = host.pick_addressee ? host.pick_addressee() : 0;
  if (id == 0) return 0;
  run_pinkpad(host, owner, kPinkpadNew, nullptr, id);
  return 1;
}

}  // namespace mrv::accessories
