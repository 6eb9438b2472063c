/*
 * Lets the owner of a book grant rights to other people through a text form. The picker's set is
 * put into the edit buffer's guest list, the form calls SHOW_RIGHT_FIELD and EDIT_RIGHT_FIELD with
 * one right's bit at a time, and every Y or N goes through store_words into the access rights at
 * once. The form's two words tie these together: words[0] is for new users, words[1] for the
 * people selected, both in shown form. The manager's variant runs the same form after making the
 * named user the current one for its duration.
 */
#include "dos/mrv/setup/inter_user_security.h"

#include "dos/mrv/manager/pick_list.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/name_table.h"

namespace mrv::dos::menus {
namespace {

// A key word has the scan code in its high byte and the character in its low byte: 0x1C0D is scan
// 0x1C with character 13.
constexpr std::uint16_t kEnterKey = 0x1C0D, kEscKey = 0x011B;
constexpr std::uint8_t kUpScan = 0x48, kDownScan = 0x50, kLeftScan = 0x4B, kRightScan = 0x4D;
constexpr std::uint16_t kPickSecurityMarks = 0x0C00;
constexpr int kLastSelectable = 1199;

// The rights' labels in their table order; the first eight form the first column.
constexpr struct {
  const char* label;
  // Exactly one bit, handed to the show and edit routines as the field's argument. The bits do not
  // rise with the table, so a field's position says nothing about its bit.
  std::uint16_t bit;
} kRights[] = {
    {"Guest Login without password:", 0x0001}, {"Appointments View/Access:", 0x0002},
    {"Tasks View/Access:", 0x0004},            {"eNotes View/Access:", 0x0008},
    {"View Full Descriptions:", 0x0010},       {"R.S.V.P. allowed:", 0x0020},
    {"Create/Modify allowed:", 0x0040},        {"Delete allowed:", 0x0080},
    {"Vantix access:", 0x0100},                {"Selection Lock-Out:", 0x0800},
    {"Nambox access:", 0x0200},                {"Availability \x1A WAN:", 0x1000},
    {"Vantix \x1A WAN:", 0x2000},
};

int me(const ui::Client& client) { return client.session.client.current_user; }
bool is_wan(std::uint16_t bit) { return (bit & kWanRights) != 0; }
UserSet& selection(ui::Client& client) { return client.session.edit.item.guests; }

// The first selected person other than the current user, 0 when there is none.
int first_selected(ui::Client& client) {
  // The lowest number wins. The search starts at 1 because number 0 stands for new users, and the
  // owner is passed over since he grants himself nothing.
  for (int n = 1; n <= kLastSelectable; ++n)
    if (n != me(client) && TEST_BIT(selection(client).bits, n)) return n;
  return 0;
}

// The two words in their shown form: [0] what new users get, [1] what the first selected person has.
void take_words(ui::Client& client, TextForm& form) {
  Session& session = client.session;
  // The exclusive-or turns only the full-descriptions bit: a stored 0x00FF becomes 0x00EF and
  // shows N there, a stored 0 becomes 0x0010 and shows Y. store_words applies the same turn on the
  // way back.
  form.words[0] = static_cast<std::uint16_t>(GET_ACCESS_RIGHTS(session, 0, me(client)) ^ kShownInverted);
  const int first = first_selected(client);
  form.words[1] = first == 0 ? kNobodySelected
                             : static_cast<std::uint16_t>(GET_ACCESS_RIGHTS(session, first, me(client)) ^ kShownInverted);
}

void store_words(ui::Client& client, const TextForm& form) {
  Session& session = client.session;
  SET_ACCESS_RIGHTS(session, 0, me(client), static_cast<std::uint16_t>(form.words[0] ^ kShownInverted));
  // Also keeps the placeholder kNobodySelected, which is no one's real word, from being stored.
  if (first_selected(client) == 0) return;  // nobody to grant the selected word to
  const auto selected = static_cast<std::uint16_t>(form.words[1] ^ kShownInverted);
  // Everyone selected gets the whole word, not just the changed bit. As the word came from the
  // first person selected, one letter gives the others all of his rights as shown.
  for (int n = 1; n <= kLastSelectable; ++n)
    if (n != me(client) && TEST_BIT(selection(client).bits, n) && IS_NUMBER_IN_USE(session, n))
      SET_ACCESS_RIGHTS(session, n, me(client), selected);
}

void letter_at(ui::Client& client, int column, int row, bool on) {
  client.rt.screen.column = column;
  client.rt.screen.row = row;
  rt::WRITE_TEXT(client.rt, on ? "Y" : "N");
}

int apply_default_to_selection(ui::Client& client, TextForm&, int) {
  APPLY_ACCESS_TO_USERS(client.session);
  return 0;
}

int wan_cursor_shift(const TextForm& form, int i) {
  return is_wan(form.fields[static_cast<std::size_t>(i)].argument) ? kWanLetterColumn : 0;
}

// The form over the people picked; nothing when the picker is left without a selection.
void run_security_form(ui::Client& client) {
  ui::PickList pick;
  pick.flags = kPickSecurityMarks | ui::kPickCallersSet | ui::kPickFilter5;
  pick.security = true;
  UserSet picked{};
  if (ui::PICK_FROM_NAME_LIST(client, pick, picked) == 0) return;
  // The form works on the selection in the edit buffer, which the menus do not use meanwhile.
  const UserSet kept = selection(client);
  // The form's routines find the people through selection(), so the set must be in place before
  // the form runs. The guard below puts the former set back on every way out, an exception
  // included.
  selection(client) = picked;
  struct Back {
    ui::Client& client;
    UserSet set;
    ~Back() { selection(client) = set; }
  } back{client, kept};
  TextForm form = inter_user_security_form();
  RUN_TEXT_FORM(client, form);
}

}  // namespace

TextForm inter_user_security_form() {
  TextForm form;
  form.title = "Inter-User Security Setup";
  form.heading1 = "Selected  New";
  form.heading3 = "User(s)  Users";
  form.gap = 3;
  // One row higher than (1, 13): the first column's eighth field would lie on the bottom edge.
  form.left = 1;
  form.top = 12;
  form.right = 78;
  form.bottom = 23;
  // Fields 0 to 7 fill rows 15 to 22 on the left, and 8 to 12 fill rows 15 to 19 on the right. The
  // left letters stand in column 34: labels from column 2, the widest 29 long, and the gap of 3.
  form.split = 8;
  form.column2_offset = 15;
  form.flags = kFormRightAlign;
  for (const auto& r : kRights) form.fields.push_back({r.label, SHOW_RIGHT_FIELD, EDIT_RIGHT_FIELD, 0, r.bit});
  form.enter = apply_default_to_selection;
  form.exit = POP_FORM_KEY_LINE;
  form.cursor_shift = wan_cursor_shift;
  return form;
}

// The words are read only at field 0 and reused for the fields after it, so a drawing that began
// elsewhere would show old letters. A WAN right has one letter, set between the two columns,
// because it is granted to new users only.
std::uint16_t SHOW_RIGHT_FIELD(ui::Client& client, TextForm& form, std::uint16_t bit) {
  if (form.current == 0) take_words(client, form);  // the drawing starts with the first field
  const int column = FORM_VALUE_COLUMN(form, form.current), row = FORM_FIELD_ROW(form, form.current);
  client.rt.screen.attribute = client.colours.panel;
  if (is_wan(bit)) {
    letter_at(client, column + kWanLetterColumn, row, form.words[0] & bit);
  } else {
    letter_at(client, column, row, form.words[1] & bit);
    letter_at(client, column + kNewUsersColumn, row, form.words[0] & bit);
  }
  return 0;
}

// Stays in the field while letters are typed and returns only for Esc, Enter, Up or Down. Other
// keys are ignored.
std::uint16_t EDIT_RIGHT_FIELD(ui::Client& client, TextForm& form, std::uint16_t bit) {
  rt::Runtime& rt = client.rt;
  take_words(client, form);
  const int column = FORM_VALUE_COLUMN(form, form.current), row = FORM_FIELD_ROW(form, form.current);
  // Arriving from another field puts the cursor in the selected column; staying on the field keeps
  // the column last used. A WAN right has just one place.
  if (is_wan(bit)) form.value_shift = kWanLetterColumn;
  else if (form.moved) form.value_shift = 0;
  for (;;) {
    rt::MOVE_CURSOR(rt, column + form.value_shift, row);
    const std::uint16_t key = ui::READ_KEY_WHEN_IDLE(client);
    const auto ch = static_cast<std::uint8_t>(key & 0xFF), scan = static_cast<std::uint8_t>(key >> 8);
    if (key == kEscKey || ch == 27) return kFormEscape;
    if (ch == 'Y' || ch == 'y' || ch == 'N' || ch == 'n') {
      // Asked at each letter, so a refusal changes nothing and the cursor stays in the field.
      if (!IS_EDIT_ALLOWED(client.session)) {
        ui::SHOW_INSUFFICIENT_RIGHTS(client);
        continue;
      }
      // Shift 0 is the selected column; 8, and the 4 of a WAN right, both mean new users. With
      // 0x00EF shown, N on bit 0x0002 leaves 0x00ED, which is stored as 0x00FD.
      std::uint16_t& word = form.value_shift == 0 ? form.words[1] : form.words[0];
      word = static_cast<std::uint16_t>((ch == 'Y' || ch == 'y') ? word | bit : word & ~bit);
      store_words(client, form);
      take_words(client, form);  // as stored: with nobody selected the column keeps its letters
      rt.screen.attribute = client.colours.prompt_input;
      if (is_wan(bit)) {
        letter_at(client, column + kWanLetterColumn, row, form.words[0] & bit);
      } else {
        letter_at(client, column, row, form.words[1] & bit);
        letter_at(client, column + kNewUsersColumn, row, form.words[0] & bit);
      }
      continue;
    }
    // Character 0 or 0xE0 marks an extended key, and only then is the scan code looked at.
    if (ch == 0 || ch == 0xE0) {
      if (scan == kLeftScan || scan == kRightScan) {
        if (is_wan(bit)) ui::SOUND_ERROR_TONE(client);
        else form.value_shift = scan == kRightScan ? kNewUsersColumn : 0;
        continue;
      }
      if (scan == kUpScan || scan == kDownScan) {
        ui::PUT_BACK_CLIENT_KEY(client, key);  // the form moves on with it
        return key;
      }
      continue;
    }
    if (key == kEnterKey || ch == 13) return key;
  }
}

void EDIT_INTER_USER_SECURITY(ui::Client& client) {
  if (!IS_EDIT_ALLOWED(client.session)) {
    ui::SHOW_INSUFFICIENT_RIGHTS(client);
    return;
  }
  run_security_form(client);
}

void EDIT_SYSTEM_SECURITY(ui::Client& client) {
  Session& session = client.session;
  const int user = ASK_USER_NAME(session);
  // A negative answer ends quietly, while 0 is a name that was not found and gets a message.
  if (user < 0) return;
  if (user == 0) {
    ui::SHOW_BAD_USER_NAME(client);
    return;
  }
  ClientState& state = session.client;
  const int kept_user = state.current_user;
  const bool kept_guest = state.guest_access;
  // me() reads this number, so the rights shown and stored are now those the named user grants.
  // Guest access is switched off for the same span.
  state.current_user = user;
  state.guest_access = false;
  ui::SHOW_STATUS_BANNER(client);
  struct Back {
    ui::Client& client;
    int user;
    bool guest;
    // The user and guest flag go back before the banner is drawn, so it shows the restored state.
    // A former guest also has his rights read again for the book he returns to.
    ~Back() {
      ClientState& s = client.session.client;
      s.current_user = user;
      s.guest_access = guest;
      if (guest) s.guest_rights = GET_ACCESS_RIGHTS(client.session, s.logon_user, user);
      ui::SHOW_STATUS_BANNER(client);
    }
  } back{client, kept_user, kept_guest};
  run_security_form(client);
}

}  // namespace mrv::dos::menus
