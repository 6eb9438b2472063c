#include "dos/mrv/pinkpad/pinkpad_form.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/mrv/entry/description_editor.h"
#include "dos/mrv/pinkpad/dialling.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/line_editor.h"
#include "dos/ui/prompts/note_editor.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/client_state.h"
#include "store/cards/nambox_config.h"
#include "store/edit/item_lock.h"
#include "store/phone/phone_messages.h"
#include "store/users/access_rights.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kEsc = 0x011B, kCtrlA = 0x1E01, kCtrlD = 0x2004, kCtrlF = 0x2106, kF4 = 0x3E00,
                        kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400, kEnter = 0x1C0D, kUp = 0x4800,
                        kDown = 0x5000, kTab = 0x0F09, kShiftTab = 0x0F00, kSpace = 0x3920;
constexpr int kNewKeyLine = 57, kViewKeyLine = 58, kSearchKeyLine = 59;
constexpr std::uint16_t kAnswerRight = 0x0020;
constexpr std::uint8_t kFlagMarker = 16;

enum Field { kForUser = 1, kFrom, kCompany, kPhone, kExt, kMessage, kFlags, kNotes };

struct Place {
  int column, row;
};
// The field-position table: received, taken by, for user, completed, From, Company, Phone #, Ext, the six
// message lines, the two notes lines.
constexpr Place kSlots[16] = {{17, 2}, {52, 2}, {17, 3}, {52, 3}, {14, 7},  {14, 9},  {14, 11}, {44, 11},
                              {6, 14}, {6, 15}, {6, 16}, {6, 17}, {6, 18}, {6, 19}, {6, 22},  {6, 23}};
constexpr int kFlagColumn = 57, kFlagRows = 7;
constexpr const char* kFlagNames[kFlagRows] = {"Called",       "Please Call", "Returned Call", "Will Call Back",
                                               "Wants To See You", "Stopped By", "URGENT"};
constexpr char kFlagLetters[kFlagRows + 1] = "TPRBWSU";

// A field a move means: a step of -10 .. 10, or a key the form acts on.
struct Move {
  int step = 0;
  std::uint16_t key = 0;
};

template <std::size_t N>
std::span<char> chars(std::uint8_t (&field)[N]) {
  return {reinterpret_cast<char*>(field), N};
}
template <std::size_t N>
std::string text(const std::uint8_t (&field)[N]) {
  return std::string(field_text(field));
}
template <std::size_t N>
void put(std::uint8_t (&field)[N], std::string_view value) {
  std::memset(field, 0, N);
  std::memcpy(field, value.data(), std::min(value.size(), N - 1));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct Person {
  std::string name;
  int user;
  std::uint32_t entry;
};

class PinkpadForm {
 public:
  PinkpadForm(Client& client, int mode) : client_(client), session_(client.session), mode_(mode) {}

  std::uint16_t run_new();
  std::uint16_t run_view(const ItemRecord& item);
  std::uint16_t run_search(const ItemRecord& item);

 private:
  void draw();
  void show_fields();
  void write_at(Place p, std::string_view value, int blanks, std::uint8_t colour);
  Move edit_field(int field);
  Move edit_line(std::span<char> field, int width, Place at);
  Move edit_flags();
  Move edit_lines(std::span<std::uint8_t> rows, int width, int count, Place first);
  Move edit_for_user(std::uint16_t& key);
  std::optional<Person> find_person(const std::string& typed, int step) const;
  std::vector<Person> people() const;
  void take_person(const Person& p);
  int clamp(int field) const;
  int first_field() const { return mode_ == kPinkpadNew ? kForUser : kFrom; }
  int last_field() const { return mode_ == kPinkpadNew ? kFlags : kNotes; }
  std::uint16_t loop(const ItemRecord* item);
  HourMinute now() const {
    return make_hour_minute(client_.run.time_of_day.hours, client_.run.time_of_day.minutes);
  }
  std::string when(const DosDate& date, HourMinute time) const;

  Client& client_;
  Session& session_;
  int mode_;
  PhoneMessage m_{};
  int flag_row_ = 0;
};

std::string PinkpadForm::when(const DosDate& date, HourMinute time) const {
  if (date.year == 0) return {};
  char hm[8];
  std::snprintf(hm, sizeof hm, "%02d:%02d", time >> 8, time & 0xFF);
  return FORMAT_NUMERIC_DATE(client_, date) + " " + hm;
}

void PinkpadForm::write_at(Place p, std::string_view value, int blanks, std::uint8_t colour) {
  client_.rt.screen.attribute = colour;
  client_.rt.screen.column = p.column;
  client_.rt.screen.row = p.row;
  std::string cell(static_cast<std::size_t>(blanks), ' ');
  std::copy_n(value.begin(), std::min(value.size(), cell.size()), cell.begin());
  rt::WRITE_CHARS(client_.rt, reinterpret_cast<const std::uint8_t*>(cell.data()), blanks);
}

void PinkpadForm::draw() {
  rt::Runtime& rt = client_.rt;
  rt.screen.attribute = client_.colours.list_normal;
  rt::CLEAR_SCREEN(rt);
  const std::uint8_t caption = client_.colours.list_normal, title = client_.colours.menu_hot;
  write_at({24, 0}, " PINKPAD  -  TELEPHONE MESSAGE ", 31, title);
  write_at({6, 2}, "Received:", 10, caption);
  write_at({40, 2}, "Taken by:", 11, caption);
  write_at({6, 3}, "For User:", 10, caption);
  write_at({40, 3}, "Completed:", 11, caption);
  write_at({4, 7}, "From:", 9, caption);
  write_at({4, 9}, "Company:", 9, caption);
  write_at({4, 11}, "Phone #:", 9, caption);
  write_at({38, 11}, "Ext:", 5, caption);
  write_at({4, 13}, "Message:", 9, caption);
  if (mode_ != kPinkpadNew) write_at({4, 21}, "Notes:", 7, caption);
  DRAW_KEY_LINE(client_);
  write_at({0, 24}, "\xDE", 1, client_.colours.key_line);
  write_at({79, 24}, "\xDD", 1, client_.colours.key_line);
}

void PinkpadForm::show_fields() {
  const std::uint8_t c = client_.colours.prompt_input;
  write_at(kSlots[0], when(m_.received_date, m_.received_time.get()), 17, c);
  write_at(kSlots[1], text(m_.taker), 17, c);
  write_at(kSlots[2], text(m_.for_user), 17, c);
  write_at(kSlots[3], (m_.flags.get() & kPhoneDone) ? when(m_.completed_date, m_.completed_time.get()) : "", 17, c);
  write_at(kSlots[4], text(m_.caller), 32, c);
  write_at(kSlots[5], text(m_.company), 32, c);
  write_at(kSlots[6], text(m_.phone), 21, c);
  write_at(kSlots[7], text(m_.extension), 4, c);
  for (int i = 0; i < 6; ++i)
    write_at({kSlots[8 + i].column - 1, kSlots[8 + i].row}, " " + text(m_.lines[i]).substr(0, 32), 34, c);
  if (mode_ != kPinkpadNew)
    for (int i = 0; i < 2; ++i) write_at({kSlots[14 + i].column - 1, kSlots[14 + i].row}, " " + text(m_.notes[i]), 59, c);
  for (int i = 0; i < kFlagRows; ++i) {
    const bool set = m_.flags.get() & (1 << i);
    const std::string row = std::string(set ? "\x10" : " ") + " " + kFlagNames[i];
    write_at({kFlagColumn, 7 + 2 * i}, " " + row, 19, set ? client_.colours.list_highlight : client_.colours.list_normal);
  }
}

// EDIT_PINKPAD_FIELD: the line editor's ending key as a move.
Move PinkpadForm::edit_line(std::span<char> field, int width, Place at) {
  TabLeavesScope tabs(client_);
  int cursor = 0;
  for (;;) {
    client_.rt.screen.column = at.column;
    client_.rt.screen.row = at.row;
    client_.rt.screen.attribute = client_.colours.prompt_input;
    const std::uint16_t key = EDIT_LINE(client_, field, width, cursor, [this](int&) { return READ_NOTE_KEY(client_); });
    switch (key) {
      case kEnter:
      case kDown: return {1, 0};
      case kUp: return {-1, 0};
      case kNotePgUp:
      case kShiftTab: return {0, kNotePgUp};
      case kNotePgDn:
      case kTab: return {0, kNotePgDn};
      case kEsc:
      case kCtrlA:
      case kCtrlD:
      case kCtrlF:
      case kF4:
      case kF7:
      case kF8:
      case kF9:
      case kF10: return {0, key};
      default: break;  // the edit goes on
    }
  }
}

Move PinkpadForm::edit_lines(std::span<std::uint8_t> rows, int width, int count, Place first) {
  const int ended = RUN_NOTE_EDITOR(client_, std::span<char>(reinterpret_cast<char*>(rows.data()), rows.size()), width,
                                    count, first.column, first.row);
  if (ended == kLeftLastRow) return {1, 0};
  if (ended == kLeftFirstRow) return {-1, 0};
  return {0, static_cast<std::uint16_t>(ended)};
}

// EDIT_CALL_FLAGS: Space or a flag's letter toggles it; Up and Down walk the list and leave it at its ends.
Move PinkpadForm::edit_flags() {
  for (;;) {
    show_fields();
    rt::MOVE_CURSOR(client_.rt, kFlagColumn + 1, 7 + 2 * flag_row_);
    const std::uint16_t key = READ_NOTE_KEY(client_);
    const char letter = static_cast<char>(std::toupper(key & 0xFF));
    const char* at = letter != 0 ? std::strchr(kFlagLetters, letter) : nullptr;
    if (at != nullptr) flag_row_ = static_cast<int>(at - kFlagLetters);
    if (at != nullptr || key == kSpace || (key & 0xFF) == ' ') {
      m_.flags = static_cast<std::uint16_t>(m_.flags.get() ^ (1 << flag_row_));
      continue;
    }
    switch (key) {
      case kUp:
        if (flag_row_ == 0) return {-1, 0};
        --flag_row_;
        break;
      case kDown:
        if (flag_row_ == kFlagRows - 1) return {1, 0};
        ++flag_row_;
        break;
      case kEnter: return {1, 0};
      case kShiftTab:
      case kNotePgUp: return {0, kNotePgUp};
      case kNotePgDn: return {0, kNotePgDn};
      case kEsc:
      case kCtrlA:
      case kCtrlD:
      case kF4:
      case kF9:
      case kF10: return {0, key};
      default: SOUND_ERROR_TONE(client_); break;
    }
  }
}

std::vector<Person> PinkpadForm::people() const {
  std::vector<Person> out;
  for (int n = 1; n <= 1200; ++n) {
    if (!IS_NUMBER_IN_USE(session_, n) || IS_RESOURCE(session_, n) || IS_INACTIVE_USER(session_, n)) continue;
    UserRecord record{};
    READ_USER_NAME(const_cast<Session&>(session_), n, &record, false);
    out.push_back({upper(text(record.name)), n, record.dir_id.get()});
  }
  std::sort(out.begin(), out.end(), [](const Person& a, const Person& b) { return a.name < b.name; });
  return out;
}

// The first person whose name is not less than the text; a step goes to the next or previous name instead.
std::optional<Person> PinkpadForm::find_person(const std::string& typed, int step) const {
  const std::vector<Person> all = people();
  const std::string key = upper(typed);
  auto at = std::lower_bound(all.begin(), all.end(), key, [](const Person& p, const std::string& k) { return p.name < k; });
  if (step > 0 && at != all.end() && at->name == key) ++at;
  if (step < 0) {
    if (at == all.begin()) return std::nullopt;
    --at;
  }
  if (at == all.end()) return std::nullopt;
  return *at;
}

void PinkpadForm::take_person(const Person& p) {
  UserRecord record{};
  READ_USER_NAME(session_, p.user, &record, false);
  put(m_.for_user, text(record.name));
  m_.addressee = static_cast<std::uint16_t>(p.user);
  m_.addressee_id = p.entry;
}

// For User: F7 and F8 step through the names once one is chosen; any other ending looks the typed name up.
Move PinkpadForm::edit_for_user(std::uint16_t& key) {
  Move move = edit_line(chars(m_.for_user), 17, kSlots[2]);
  key = move.key;
  const bool stepping = (key == kF7 || key == kF8) && m_.addressee.get() != 0;
  if (key == kEsc) return move;
  const std::optional<Person> found = find_person(text(m_.for_user), stepping ? (key == kF8 ? 1 : -1) : 0);
  if (found) {
    take_person(*found);
  } else {
    put(m_.for_user, "");
    m_.addressee = 0;
    m_.addressee_id = 0;
    SOUND_ERROR_TONE(client_);
  }
  if (stepping) return {0, 0};
  if (key == kNotePgDn || key == kF10) return {1, 0};
  if (key == kNotePgUp) return {0, 0};
  return move;
}

int PinkpadForm::clamp(int field) const { return std::clamp(field, first_field(), last_field()); }

Move PinkpadForm::edit_field(int field) {
  switch (field) {
    case kFrom: return edit_line(chars(m_.caller), 32, kSlots[4]);
    case kCompany: return edit_line(chars(m_.company), 32, kSlots[5]);
    case kPhone: return edit_line(chars(m_.phone), 21, kSlots[6]);
    case kExt: return edit_line(chars(m_.extension), 4, kSlots[7]);
    case kMessage:
      return edit_lines({&m_.lines[0][0], sizeof m_.lines}, 32, 6, kSlots[8]);
    case kFlags: return edit_flags();
    default: return edit_lines({&m_.notes[0][0], sizeof m_.notes}, 57, 2, kSlots[14]);
  }
}

// The field loop; the key that ends the form.
std::uint16_t PinkpadForm::loop(const ItemRecord* item) {
  int field = mode_ == kPinkpadNew ? kForUser : kNotes;
  for (;;) {
    show_fields();
    Move move;
    if (field == kForUser) {
      std::uint16_t key = 0;
      move = edit_for_user(key);
      if (key == kF10 || key == kF7 || key == kF8) {
        field = clamp(field + move.step);
        continue;
      }
    } else {
      move = edit_field(field);
    }
    switch (move.key) {
      case 0: field = clamp(field + move.step); continue;
      case kEsc: return kEsc;
      case kNotePgUp:
        field = field == kPhone || field == kExt || field == kMessage ? kFrom : clamp(field - 1);
        continue;
      case kNotePgDn:
        field = field == kFrom || field == kCompany || field == kPhone ? kMessage
                : field == kNotes                                    ? kNotes
                                                                     : clamp(field + 1);
        continue;
      case kF10:
        if (mode_ == kPinkpadNew) {
          if (m_.addressee.get() == 0) {
            SOUND_ERROR_TONE(client_);
            field = kForUser;
            continue;
          }
          return kF10;
        }
        return kF10;
      case kF4:
      case kF8:
        if (mode_ == kPinkpadView) return move.key;
        SOUND_ERROR_TONE(client_);
        continue;
      case kCtrlD:
        if (mode_ == kPinkpadView) DIAL_WITH_PORT(client_, text(m_.phone), READ_DOS_DIAL_SETTINGS(session_));
        else SOUND_ERROR_TONE(client_);
        continue;
      case kCtrlA:
        if (mode_ == kPinkpadNew) {
          AccessoryLaunch card;
          card.extra = " /W";
          RUN_ACCESSORY(client_, 0, 0, card);
          draw();
        }
        continue;
      default: SOUND_ERROR_TONE(client_); continue;  // the card search is the card file's (Ctrl-A)
    }
  }
  (void)item;
}

std::uint16_t PinkpadForm::run_new() {
  const DosDate today = client_today(client_);
  m_.received_date = today;
  m_.received_time = now();
  m_.flags = kPhoneCalled;
  put(m_.taker, client_.run.current_user_name);
  draw();
  const std::uint16_t key = loop(nullptr);
  if (key != kF10) return key;
  BUILD_PHONE_SUMMARY(m_, false);
  const PhoneSendResult sent = SEND_PHONE_MESSAGE(session_, m_);
  if (sent.status == PhoneSendStatus::kDayFull) SHOW_NOT_AVAILABLE(client_);
  return 0;
}

std::uint16_t PinkpadForm::run_view(const ItemRecord& item) {
  ItemKindScope enotes(session_.client, kENotes);
  ItemLockScope lock(session_, item);
  if (!lock.held()) {
    SHOW_DATA_IN_USE(client_);
    return kEsc;
  }
  const std::optional<PhoneMessage> stored = READ_PHONE_MESSAGE(session_, item);
  if (!stored) return kEsc;
  m_ = *stored;
  draw();
  const std::uint16_t key = loop(&item);
  if (key == kEsc) return key;
  const int me = session_.client.current_user;
  if (key == kF8) {
    REMOVE_ACTIVITY(session_, me, item.description_offset, item.owner);
    BUILD_PHONE_SUMMARY(m_, true);
    WRITE_PHONE_MESSAGE(session_, item, m_);
    return key;
  }
  WRITE_PHONE_MESSAGE(session_, item, m_);
  MARK_PHONE_MESSAGE_READ(session_, item, key == kF4);
  if (key == kF4) REMOVE_ACTIVITY(session_, me, item.description_offset, item.owner);
  else POST_ACTIVITY(session_, me, item, 0, kNewPhoneMessage);
  return key;
}

std::uint16_t PinkpadForm::run_search(const ItemRecord& item) {
  const std::optional<PhoneMessage> stored = READ_PHONE_MESSAGE(session_, item);
  if (stored) m_ = *stored;
  draw();
  show_fields();
  return READ_NOTE_KEY(client_);
}

}  // namespace

std::uint16_t RUN_DOS_PINKPAD(Client& client, int mode, const ItemRecord* item) {
  Session& session = client.session;
  READ_NOW(client);
  std::uint16_t key = kEsc;
  {
    KeyLineGuard line(client, mode == kPinkpadNew ? kNewKeyLine : mode == kPinkpadView ? kViewKeyLine : kSearchKeyLine);
    PinkpadForm form(client, mode);
    if (mode == kPinkpadNew) key = form.run_new();
    else if (item != nullptr && mode == kPinkpadView) key = form.run_view(*item);
    else if (item != nullptr) key = form.run_search(*item);
  }
  // The e-note and phone news go only once no e-note waits any more; other kinds' news stay.
  const int me = session.client.current_user;
  if (!(session.client.guest_access && !(session.client.guest_rights & kAnswerRight)) && me >= 1 && me <= 1200) {
    ItemKindScope enotes(session.client, kENotes);
    if (!HAS_ACTIVITY_OF_KIND(session, me))
      SET_ACTIVITY_FLAGS(session, me, static_cast<std::uint16_t>(kNewENote | kNewPhoneMessage), true);
  }
  REDRAW_MAIN_SCREEN(client);
  return key;
}

}  // namespace mrv::dos::ui
