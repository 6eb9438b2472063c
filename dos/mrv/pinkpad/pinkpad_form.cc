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
#include "dos/ui/help/help_file.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/line_editor.h"
#include "dos/ui/prompts/note_editor.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/base/client_state.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/busy_map.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_search.h"
#include "store/cards/nambox_config.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/index/btree.h"
#include "store/schedule/avail_remote.h"
#include "store/edit/item_lock.h"
#include "store/phone/phone_messages.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kEsc = 0x011B, kCtrlA = 0x1E01, kCtrlD = 0x2004, kCtrlF = 0x2106, kF4 = 0x3E00,
                        kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kF10 = 0x4400, kEnter = 0x1C0D, kUp = 0x4800,
                        kDown = 0x5000, kShiftTab = 0x0F00, kSpace = 0x3920;
constexpr int kNewKeyLine = 57, kViewKeyLine = 58, kSearchKeyLine = 59;

// The form's own EGA/VGA palette: its 16 registers, the overscan register and the plane enable value.
constexpr std::uint8_t kPinkpadPalette[18] = {0x00, 0x01, 0x02, 0x03, 0x34, 0x05, 0x14, 0x07, 0x18,
                                              0x31, 0x3A, 0x3B, 0x3C, 0x3D, 0x37, 0x3F, 0x00, 0x0F};

enum Field { kForUser = 1, kFrom, kCompany, kPhone, kExt, kMessage, kFlags, kNotes };

// The caption blocks of the help file and where they go; the first slot their position marks fill.
struct CaptionBlock {
  int number, column, row, first_slot;
};
constexpr CaptionBlock kTitleBlock{0, 0, 0, 0}, kHeaderBlock{1, 6, 1, 0}, kCallerBlock{2, 4, 7, 4},
                       kAvailabilityBlock{3, 4, 21, 0}, kNotesBlock{4, 4, 21, 14};
constexpr int kSlotCount = 16;
// Where the fields go when the help file gives no marks.
constexpr rt::ScreenPosition kDefaultSlots[kSlotCount] = {
    {17, 2}, {52, 2}, {17, 3}, {52, 3}, {14, 7}, {14, 9}, {14, 11}, {44, 11},
    {6, 14}, {6, 15}, {6, 16}, {6, 17}, {6, 18}, {6, 19}, {6, 22}, {6, 23}};
constexpr int kInOutColumn = 12, kScaleColumn = 21, kAvailabilityRow = 21, kQuarterCells = 49;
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

// A directory entry For User offers: a user or an e-mail address, never a resource.
bool offered(const DirEntry& e) {
  const std::uint16_t flags = e.flags.get();
  if (flags & (kDirFree | kDirResource)) return false;
  return (flags & kDirPeerUser) || e.email_address[0] >= '!';
}

class PinkpadForm {
 public:
  PinkpadForm(Client& client, int mode) : client_(client), session_(client.session), mode_(mode) {}

  std::uint16_t run_new();
  std::uint16_t run_view(const ItemRecord& item);
  std::uint16_t run_search(const ItemRecord& item);
  // The form's palette, unless the display keeps the machine's; whether it was loaded.
  bool load_palette();
  bool remote() const { return remote_; }

 private:
  void draw();
  void draw_block(const CaptionBlock& block, const rt::AttributePalette& palette);
  void draw_availability();
  void DRAW_AVAILABILITY_BAR(const SlotMap& busy);
  void show_fields();
  void write_at(rt::ScreenPosition p, std::string_view value, int blanks, std::uint8_t colour);
  Move edit_field(int field);
  Move edit_line(std::span<char> field, int width, rt::ScreenPosition at);
  Move EDIT_CALL_FLAGS();
  Move edit_lines(std::span<std::uint8_t> rows, int width, int count, rt::ScreenPosition first);
  Move edit_for_user(std::uint16_t& key);
  std::optional<std::uint32_t> find_entry(const std::string& typed, int step);
  void take_entry(std::uint32_t id);
  void FIND_CARD_FOR_DOS_MESSAGE(int direction, bool by_name);
  bool card_keys(int field, std::uint16_t key);
  int clamp(int field) const;
  // A guest saves a message he reads (done, active or forwarded) only with the right to answer for its owner;
  // a forward also needs the right to create and change, as in the windowed client.
  bool may_save(std::uint16_t key) const {
    return !guest_lacks_right(session_, kRightRsvp) && (key != kF8 || !guest_lacks_right(session_, kRightCreateModify));
  }
  int first_field() const { return mode_ == kPinkpadNew ? kForUser : kFrom; }
  int last_field() const { return mode_ == kPinkpadNew ? kFlags : kNotes; }
  std::uint16_t loop();
  HourMinute now() const {
    return make_hour_minute(client_.run.time_of_day.hours, client_.run.time_of_day.minutes);
  }
  std::string when(const DosDate& date, HourMinute time) const;

  Client& client_;
  Session& session_;
  int mode_;
  PhoneMessage m_{};
  int flag_row_ = 0;
  rt::ScreenPosition slots_[kSlotCount] = {};
  bool remote_ = false;    // the addressee is a directory person on another server
  CardSearch cards_;       // the card search behind F7, F8 and Ctrl-F in From and Company
  char card_kind_ = 0;     // the last search: "N" by name, "C" by company
  bool palette_loaded_ = false;
};

std::string PinkpadForm::when(const DosDate& date, HourMinute time) const {
  if (date.year == 0) return {};
  char hm[8];
  std::snprintf(hm, sizeof hm, "%02d:%02d", time >> 8, time & 0xFF);
  return FORMAT_NUMERIC_DATE(client_, date) + " " + hm;
}

void PinkpadForm::write_at(rt::ScreenPosition p, std::string_view value, int blanks, std::uint8_t colour) {
  client_.rt.screen.attribute = colour;
  client_.rt.screen.column = p.column;
  client_.rt.screen.row = p.row;
  std::string cell(static_cast<std::size_t>(blanks), ' ');
  std::copy_n(value.begin(), std::min(value.size(), cell.size()), cell.begin());
  rt::WRITE_CHARS(client_.rt, reinterpret_cast<const std::uint8_t*>(cell.data()), blanks);
}

bool PinkpadForm::load_palette() {
  palette_loaded_ = !client_.display.wide && load_screen_palette(client_, kPinkpadPalette);
  return palette_loaded_;
}

void PinkpadForm::draw_block(const CaptionBlock& block, const rt::AttributePalette& palette) {
  const std::span<rt::ScreenPosition> slots =
      std::span<rt::ScreenPosition>(slots_).subspan(static_cast<std::size_t>(block.first_slot));
  const std::vector<rt::ScreenPosition> before(slots.begin(), slots.end());
  const auto marked = static_cast<std::size_t>(
      write_help_text_block(client_, block.number, block.column, block.row, palette, palette[0], slots));
  // The places the help file gives no mark for (all of them without the file) keep the ones they had.
  std::copy(before.begin() + static_cast<std::ptrdiff_t>(marked), before.end(),
            slots.begin() + static_cast<std::ptrdiff_t>(marked));
}

// DRAW_PINKPAD_SCREEN: the caption blocks, whose position marks place the fields, and the key line.
void PinkpadForm::draw() {
  rt::Runtime& rt = client_.rt;
  const ColourRoles& c = client_.colours;
  rt.screen.attribute = c.list_normal;
  rt::CLEAR_SCREEN(rt);
  std::copy(std::begin(kDefaultSlots), std::end(kDefaultSlots), slots_);
  rt::AttributePalette title{}, captions{};
  title.fill(c.list_normal);
  title[1] = c.menu_hot;
  title[2] = c.key_line;
  captions.fill(c.list_normal);
  captions[1] = c.menu_hot;
  captions[2] = c.detail;
  draw_block(kTitleBlock, title);
  draw_block(kHeaderBlock, captions);
  draw_block(kCallerBlock, captions);
  if (mode_ == kPinkpadNew) draw_availability();
  else draw_block(kNotesBlock, captions);
  DRAW_KEY_LINE(client_);
  write_at({0, 24}, "\xDE", 1, c.key_line);
  write_at({79, 24}, "\xDD", 1, c.key_line);
}

// The availability area: its caption and the hour scale; once an addressee is chosen, in or out and his day.
void PinkpadForm::draw_availability() {
  rt::AttributePalette captions{};
  captions.fill(client_.colours.list_normal);
  captions[1] = client_.colours.menu_hot;
  rt::ScreenPosition unused[kSlotCount];
  std::copy(std::begin(slots_), std::end(slots_), unused);
  draw_block(kAvailabilityBlock, captions);
  std::copy(std::begin(unused), std::end(unused), slots_);  // the area's marks place nothing of the record
  write_at({kScaleColumn, kAvailabilityRow}, "-" + hour_scale_text(client_, '.') + "+", kQuarterCells + 2,
           client_.colours.list_normal);
  if (m_.addressee_id.get() == 0) return;
  const DosDate today = client_today(client_);
  SlotMap busy{};
  if (remote_) {
    const std::vector<SlotMap> maps = BUILD_REMOTE_BUSY_MAP(session_, m_.addressee_id.get(), today, today);
    if (!maps.empty()) busy = maps.front();
    // His in and out are kept on his own server.
    write_at({kInOutColumn, kAvailabilityRow}, "N/A", 3, client_.colours.list_normal);
  } else {
    const int user = m_.addressee.get();
    busy = GET_DAY_BUSY_MAP(session_, user, today);
    const bool in = GET_USER_NOTIFY_BITS(session_, user) & kUserIsIn;
    write_at({kInOutColumn, kAvailabilityRow}, in ? " In" : "Out", 3,
             in ? client_.colours.list_in : client_.colours.list_out);
  }
  DRAW_AVAILABILITY_BAR(busy);
}

// Only the colours of the scale's cells change: before the first shown hour, its 49 quarters, after them.
void PinkpadForm::DRAW_AVAILABILITY_BAR(const SlotMap& busy) {
  const auto taken = [&busy](int slot) { return slot >= 0 && slot < kSlotsPerDay && TEST_BIT(busy.bits, slot) != 0; };
  const int first = first_shown_hour(client_) * 4;
  bool before = false, after = false;
  for (int s = 0; s < first; ++s) before = before || taken(s);
  for (int s = first + kQuarterCells; s < kSlotsPerDay; ++s) after = after || taken(s);
  const std::uint8_t busy_colour = client_.colours.message, free_colour = client_.colours.key_line;
  rt::Runtime& rt = client_.rt;
  const auto paint = [&](int column, bool is_busy) {
    rt.screen.column = column;
    rt.screen.row = kAvailabilityRow;
    rt.screen.attribute = is_busy ? busy_colour : free_colour;
    rt::PAINT_ATTRIBUTE_RIGHT(rt, 1);
  };
  paint(kScaleColumn, before);
  for (int i = 0; i < kQuarterCells; ++i) paint(kScaleColumn + 1 + i, taken(first + i));
  for (int i = 0; i < 2; ++i) paint(kScaleColumn + 1 + kQuarterCells + i, after);
}

// SHOW_PINKPAD_FIELDS
void PinkpadForm::show_fields() {
  const std::uint8_t c = client_.colours.prompt_input;
  const auto left_of = [](rt::ScreenPosition p) { return rt::ScreenPosition{static_cast<std::uint16_t>(p.column - 1), p.row}; };
  write_at(slots_[0], when(m_.received_date, m_.received_time.get()), 17, c);
  write_at(slots_[1], text(m_.taker), 17, c);
  write_at(slots_[2], text(m_.for_user), 17, c);
  write_at(slots_[3], (m_.flags.get() & kPhoneDone) ? when(m_.completed_date, m_.completed_time.get()) : "", 17, c);
  write_at(slots_[4], text(m_.caller), 32, c);
  write_at(slots_[5], text(m_.company), 32, c);
  write_at(slots_[6], text(m_.phone), 21, c);
  write_at(slots_[7], text(m_.extension), 4, c);
  for (int i = 0; i < 6; ++i) write_at(left_of(slots_[8 + i]), " " + text(m_.lines[i]).substr(0, 32), 34, c);
  if (mode_ != kPinkpadNew)
    for (int i = 0; i < 2; ++i) write_at(left_of(slots_[14 + i]), " " + text(m_.notes[i]), 59, c);
  for (int i = 0; i < kFlagRows; ++i) {
    const bool set = m_.flags.get() & (1 << i);
    const std::string row = std::string(set ? "\x10" : " ") + " " + kFlagNames[i];
    write_at({kFlagColumn, static_cast<std::uint16_t>(7 + 2 * i)}, " " + row, 19,
             set ? client_.colours.list_highlight : client_.colours.list_normal);
  }
}

// EDIT_PINKPAD_FIELD: the line editor's ending key as a move.
Move PinkpadForm::edit_line(std::span<char> field, int width, rt::ScreenPosition at) {
  TabLeavesScope tabs(client_);
  int cursor = 0;
  for (;;) {
    client_.rt.screen.column = at.column;
    client_.rt.screen.row = at.row;
    client_.rt.screen.attribute = client_.colours.prompt_input;
    const std::uint16_t key = EDIT_LINE(client_, field, width, cursor, [this](int&) { return READ_NOTE_KEY(client_); });
    if (key == kEnter || key == kDown) return {1, 0};
    if (key == kUp) return {-1, 0};
    if (const std::uint16_t ending = note_ending_key(key); ending != 0) return {0, ending};
  }
}

Move PinkpadForm::edit_lines(std::span<std::uint8_t> rows, int width, int count, rt::ScreenPosition first) {
  const int ended = RUN_NOTE_EDITOR(client_, std::span<char>(reinterpret_cast<char*>(rows.data()), rows.size()), width,
                                    count, first.column, first.row);
  if (ended == kLeftLastRow) return {1, 0};
  if (ended == kLeftFirstRow) return {-1, 0};
  return {0, static_cast<std::uint16_t>(ended)};
}

// Space or a flag's letter toggles it; Up and Down walk the list and leave it at its ends.
Move PinkpadForm::EDIT_CALL_FLAGS() {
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
      case kEsc:
      case kCtrlA:
      case kCtrlD:
      case kF4:
      case kF9:
      case kF10: return {0, key};
      default:
        if (const std::uint16_t ending = note_ending_key(key); ending == kNotePgUp || ending == kNotePgDn)
          return {0, ending};
        SOUND_ERROR_TONE(client_);
        break;
    }
  }
}

// The name index's entry at the first key not less than the text (step 0), or next to the addressee's key
// (step 1 or -1); entries For User does not offer are passed over in the same direction.
std::optional<std::uint32_t> PinkpadForm::find_entry(const std::string& typed, int step) {
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session_, nullptr, record);
  if (index == nullptr) return std::nullopt;
  std::uint32_t id = 0;
  if (step == 0) {
    IndexKey key{};
    key.set_text(upper(typed));
    const int user = session_.client.current_user;
    if (FIND_KEY_AT_OR_AFTER(key, *index) != -2)
      id = key_owner(key) == 0 || key_owner(key) == user ? key.record.get() : STEP_DIR_INDEX(session_, false, 0, *index, &key, 0);
  } else {
    id = STEP_DIR_INDEX(session_, step < 0, 0, *index, nullptr, m_.addressee_id.get());
  }
  std::optional<std::uint32_t> found;
  for (int guard = 0; id != 0 && guard < 100000; ++guard) {
    DirEntry e{};
    READ_DIR_ENTRY(session_, 0, id, e);
    if (offered(e)) {
      found = id;
      break;
    }
    id = STEP_DIR_INDEX(session_, step < 0, 0, *index, nullptr, id);
  }
  CLOSE_INDEX(*index);
  return found;
}

// A found entry gives the name, the number and the entry; a person on another server is addressed from here.
void PinkpadForm::take_entry(std::uint32_t id) {
  DirEntry e{};
  READ_DIR_ENTRY(session_, 0, id, e);
  m_.addressee_id = id;
  remote_ = e.user.get() == 0;
  if (remote_) {
    m_.addressee = static_cast<std::uint16_t>(session_.client.current_user);
    put(m_.for_user, text(e.name));
  } else {
    UserRecord record{};
    READ_USER_NAME(session_, e.user.get(), &record, false);
    m_.addressee = e.user;
    put(m_.for_user, text(record.name));
  }
  draw_availability();
}

// For User: F7 and F8 step through the names once one is chosen; any other ending looks the typed name up.
Move PinkpadForm::edit_for_user(std::uint16_t& key) {
  Move move = edit_line(chars(m_.for_user), 17, slots_[2]);
  key = move.key;
  if (key == kEsc) return move;
  const bool stepping = (key == kF7 || key == kF8) && m_.addressee_id.get() != 0;
  const std::optional<std::uint32_t> found = find_entry(text(m_.for_user), stepping ? (key == kF8 ? 1 : -1) : 0);
  if (found) {
    take_entry(*found);
  } else if (!stepping) {
    put(m_.for_user, "");
    m_.addressee = 0;
    m_.addressee_id = 0;
    remote_ = false;
    draw_availability();
    SOUND_ERROR_TONE(client_);
  } else {
    SOUND_ERROR_TONE(client_);  // no name further on: the addressee stays
  }
  if (stepping) return {0, 0};
  if (key == kNotePgDn || key == kF10) return {1, 0};
  if (key == kNotePgUp) return {0, 0};
  return move;
}

// The card file's search from From (by name) or Company: a card found gives the caller's fields and is linked.
void PinkpadForm::FIND_CARD_FOR_DOS_MESSAGE(int direction, bool by_name) {
  cards_.viewer_name = client_.run.current_user_name;
  const std::optional<std::uint32_t> found = FIND_CARD_FOR_MESSAGE(
      session_, cards_, direction, text(m_.caller), text(m_.company), by_name, m_.card_id.get());
  card_kind_ = by_name ? 'N' : 'C';
  if (!found) {
    SOUND_ERROR_TONE(client_);
    return;
  }
  const DirEntry& card = cards_.card;
  put(m_.caller, card_text(card, kCardName).substr(0, 32));
  put(m_.company, card_text(card, kCardCompany).substr(0, 32));
  put(m_.phone, card_text(card, kCardVoice).substr(0, 21));
  put(m_.extension, card_text(card, kCardVoiceExt).substr(0, 4));
  m_.card_id = *found;
}

// F7, F8 and Ctrl-F in From and Company; F8 forwards a message being read. True when the key was taken.
bool PinkpadForm::card_keys(int field, std::uint16_t key) {
  if (field != kFrom && field != kCompany) return false;
  if (key != kF7 && key != kCtrlF && !(key == kF8 && mode_ == kPinkpadNew)) return false;
  const bool by_name = field == kFrom;
  const bool stepping = key != kCtrlF && m_.card_id.get() != 0 && card_kind_ == (by_name ? 'N' : 'C');
  FIND_CARD_FOR_DOS_MESSAGE(stepping ? (key == kF7 ? -1 : 1) : 0, by_name);
  return true;
}

int PinkpadForm::clamp(int field) const { return std::clamp(field, first_field(), last_field()); }

Move PinkpadForm::edit_field(int field) {
  switch (field) {
    case kFrom: return edit_line(chars(m_.caller), 32, slots_[4]);
    case kCompany: return edit_line(chars(m_.company), 32, slots_[5]);
    case kPhone: return edit_line(chars(m_.phone), 21, slots_[6]);
    case kExt: return edit_line(chars(m_.extension), 4, slots_[7]);
    case kMessage:
      return edit_lines({&m_.lines[0][0], sizeof m_.lines}, 32, 6, slots_[8]);
    case kFlags: return EDIT_CALL_FLAGS();
    default: return edit_lines({&m_.notes[0][0], sizeof m_.notes}, 57, 2, slots_[14]);
  }
}

// The field loop; the key that ends the form.
std::uint16_t PinkpadForm::loop() {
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
    if (card_keys(field, move.key)) continue;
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
        if (mode_ == kPinkpadNew && m_.addressee_id.get() == 0) {
          SOUND_ERROR_TONE(client_);
          field = kForUser;
          continue;
        }
        if (mode_ == kPinkpadView && !may_save(kF10)) {
          SOUND_ERROR_TONE(client_);
          continue;
        }
        return kF10;
      case kF4:
      case kF8:
        if (mode_ == kPinkpadView && may_save(move.key)) return move.key;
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
          if (palette_loaded_) load_palette();
          draw();
        }
        continue;
      default: SOUND_ERROR_TONE(client_); continue;
    }
  }
}

std::uint16_t PinkpadForm::run_new() {
  const DosDate today = client_today(client_);
  m_.received_date = today;
  m_.received_time = now();
  m_.flags = kPhoneCalled;
  put(m_.taker, client_.run.current_user_name);
  draw();
  const std::uint16_t key = loop();
  if (key != kF10) return key;
  BUILD_PHONE_SUMMARY(m_, false);
  const PhoneSendResult sent = SEND_PHONE_MESSAGE(session_, m_);
  if (sent.status == PhoneSendStatus::kDayFull) SHOW_NOT_AVAILABLE(client_);
  if (sent.status == PhoneSendStatus::kWanFailed)
    SHOW_MESSAGE(client_, " The message could not be sent to the other server;", " it is kept in your messages.",
                 client_.colours.message);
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
  for (;;) {
    draw();
    const std::uint16_t key = loop();
    if (key == kEsc) return key;
    if (key != kF8) {
      SAVE_VIEWED_PHONE_MESSAGE(session_, item, m_, key == kF4);
      return key;
    }
    // F8: what was typed is kept; the forward mark and the notice change only once the people are chosen.
    BUILD_PHONE_SUMMARY(m_, is_forwarded(m_));
    if (WRITE_PHONE_MESSAGE(session_, item, m_)) return key;
    // Not written: no forward of the record as stored; the typed fields stay in the form.
    session_.ui.show_message(std::string(text_by_number(325)) + BUILD_DATA_PATH(session_, kTextHeap, item.owner.get()),
                             text_by_number(322), MessageKind::kError);
  }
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
    const bool own_palette = form.load_palette();
    if (mode == kPinkpadNew) key = form.run_new();
    else if (item != nullptr && mode == kPinkpadView) key = form.run_view(*item);
    else if (item != nullptr) key = form.run_search(*item);
    if (own_palette) reload_set_palette(client);
    if (form.remote()) DISCARD_GUEST_INDEX(session);
  }
  // The e-note and phone news go only once no e-note waits any more; other kinds' news stay.
  const int me = session.client.current_user;
  if (!guest_lacks_right(session, kRightRsvp) && me >= 1 && me <= 1200) {
    ItemKindScope enotes(session.client, kENotes);
    if (!HAS_ACTIVITY_OF_KIND(session, me))
      SET_ACTIVITY_FLAGS(session, me, static_cast<std::uint16_t>(kNewENote | kNewPhoneMessage), true);
  }
  REDRAW_MAIN_SCREEN(client);
  return key;
}

}  // namespace mrv::dos::ui
