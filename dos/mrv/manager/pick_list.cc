/*
 * Runs an on-screen list of names where people, resources and groups are marked, and returns the
 * marks in the caller's set. PICK_FROM_NAME_LIST builds one PickRun; its run() reads the options
 * in the PickList, fills the page, then loops, sending keys through key() until an Outcome ends
 * the loop. The set is changed in place while the list is open, and PickScope puts it back unless
 * the run saved or a group was chosen. The name table carries its own selection marks, so
 * MARK_SELECTIONS must run before the first draw, and again after another screen has changed the
 * set. The same loop also serves maintenance, where names are added, renamed or unlinked.
 */
#include "dos/mrv/manager/pick_list.h"

#include <string>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/name_columns.h"
#include "dos/mrv/dayview/name_details.h"
#include "dos/mrv/dayview/name_lists.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/mrv/directory/dir_screens.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/base/scratch_sets.h"
#include "store/base/texts.h"
#include "store/directory/name_list.h"
#include "store/directory/dir_revision.h"
#include "store/directory/name_walk.h"
#include "store/edit/item_lock.h"
#include "store/items/owner_changes.h"
#include "store/maintenance/user_maintenance.h"
#include "store/schedule/user_free.h"
#include "store/users/access_rights.h"
#include "store/users/add_user.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/selection_sets.h"

namespace mrv::dos::ui {

namespace {

// Ctrl-Space and Alt-Space end in 0x39, not in the space character, so the low-byte test in key()
// does not mistake them for a plain space.
constexpr std::uint16_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF7 = 0x41, kF8 = 0x42, kF10 = 0x44, kIns = 0x52,
                        kAltW = 0x1100, kCtrlBackspace = 0x0E7F, kCtrlX = 24, kCtrlSpace = 0x0439,
                        kAltSpace = 0x0839;
constexpr int kEsc = 27;
constexpr int kPauseKeyLine = 20, kViewOnlyKeyLine = 21, kSecurityKeyLine = 64, kMaintenanceKeyLine = 61,
              kTemporaryDirKeyLine = 51, kDirectoryKeyLine = 50, kResourceKeyLine = 19, kPeopleKeyLine = 18;
// Numbers of two particular group entries: F8 opens the first, and a list filtered by the second
// gets a key line of its own.
constexpr int kDirectoryGroup = 1265, kTemporaryGroup = 1360;
constexpr std::uint16_t kVantixOption = 0x0004;  // the installation's second option word
constexpr int kDayFullText = 517;
constexpr int kManagerUser = 1;
constexpr int kReviseCode = 0x1234;

// The name ring as it was, back when the scope ends (the selection views fill it with their own rows).
class NameRowsKeeper {
 public:
  // Remembers whether the rows could be saved, because the destructor must not restore rows that
  // were not.
  explicit NameRowsKeeper(Session& session) : session_(session), saved_(session.rings.names.SAVE_NAME_ROWS()) {}
  ~NameRowsKeeper() {
    if (saved_) session_.rings.names.RESTORE_NAME_ROWS();
  }
  NameRowsKeeper(const NameRowsKeeper&) = delete;
  NameRowsKeeper& operator=(const NameRowsKeeper&) = delete;

 private:
  Session& session_;
  bool saved_;
};

// Numbers outside 1 to kLastNameNumber count as not in the set, so the 0 of an empty cell can be
// passed without a test.
bool in(const UserSet& set, int n) { return n >= 1 && n <= kLastNameNumber && TEST_BIT(set.bits, n); }
// The bit can only be flipped, so it is first compared with the wanted state; putting the same
// value twice changes nothing.
void put(UserSet& set, int n, bool on) {
  if (n >= 1 && n <= kLastNameNumber && in(set, n) != on) TOGGLE_BIT(set.bits, n);
}
bool empty(const UserSet& set) {
  for (std::uint8_t b : set.bits)
    if (b) return false;
  return true;
}

// Numbers up to kLastUserNumber are users and resources alike; the entries above it are groups.
bool is_user(int n) { return n >= 1 && n <= kLastUserNumber; }

// The first match wins, so the order matters: resources and people together must be tested before
// either alone, giving 2 rather than 4 or 3.
int page_filter(std::uint16_t flags) {
  if (flags & kPickFilterGroup) return 1;
  if ((flags & kPickResources) && (flags & kPickPeople)) return 2;
  if (flags & kPickResources) return 4;
  if (flags & kPickPeople) return 3;
  if (flags & kPickFilter5) return 5;
  return 0;
}

// The set, the information set and the item's own information mark as they were, unless the run is kept.
class PickScope {
 public:
  // The copies are made when PickRun is constructed, before run() empties the set or reads a group
  // into it, so abandoning brings back what the caller passed in.
  PickScope(Session& session, UserSet& set, UserSet* fyi)
      : session_(session), set_(set), fyi_(fyi), set_kept_(set), flags2_(session.edit.item.record.flags2) {
    if (fyi) fyi_kept_ = *fyi;
  }
  // Also runs when Ctrl-X throws out of the list, so leaving that way discards the marks just as
  // Escape does.
  ~PickScope() {
    if (kept_) return;
    set_ = set_kept_;
    if (fyi_) *fyi_ = fyi_kept_;
    session_.edit.item.record.flags2 = flags2_;
  }
  void keep() { kept_ = true; }
  const UserSet& at_start() const { return set_kept_; }
  PickScope(const PickScope&) = delete;
  PickScope& operator=(const PickScope&) = delete;

 private:
  Session& session_;
  UserSet& set_;
  UserSet* fyi_;
  UserSet set_kept_;
  UserSet fyi_kept_{};
  std::uint16_t flags2_;
  bool kept_ = false;
};

// The item lock that F3 takes, released when the run ends.
class F3Lock {
 public:
  explicit F3Lock(Session& session) : session_(session) {}
  ~F3Lock() {
    if (held_) LOCK_ITEM(session_, session_.edit.item.record, kReleaseItemLock);
  }
  // Can be called again while the lock is held: it then answers true without taking a second one,
  // so the single release in the destructor is enough.
  bool take() {
    if (!held_) held_ = LOCK_ITEM(session_, session_.edit.item.record, kTakeItemLock);
    return held_;
  }
  F3Lock(const F3Lock&) = delete;
  F3Lock& operator=(const F3Lock&) = delete;

 private:
  Session& session_;
  bool held_ = false;
};

// kSave makes run() return 1. kAbandon and kGroup both return 0, but kGroup keeps the changed set,
// and the caller tells the two apart by group_chosen in the PickList.
enum class Outcome { kGoOn, kSave, kAbandon, kGroup };

class PickRun {
 public:
  // scope_ and lock_ are built from session_, so session_ has to stay declared before them.
  PickRun(Client& client, PickList& pick, UserSet& set)
      : client_(client), session_(client.session), pick_(pick), set_(set), scope_(session_, set, pick.fyi),
        lock_(session_) {}

  int run();

 private:
  void set_up_page();
  void draw();
  void write_cell(int cell, int entry);
  int key_line() const;
  Outcome key(std::uint16_t key, int key_class);
  Outcome enter(int entry);
  Outcome show_selection();
  Outcome select_directory_guests(int group);
  void toggle(int entry);
  void toggle_fyi(int entry);
  void select_all();
  bool locked_out(int entry) const;
  bool acting_for_other() const;
  UserSet invited_now() const;
  void save();
  bool ask_group_name();
  void restart();
  void redraw_cell(int entry);

  Client& client_;
  Session& session_;
  PickList& pick_;
  UserSet& set_;
  PickScope scope_;
  F3Lock lock_;
  NamePage page_;
  NameMarks marks_;
  // Members of the filter group; stays empty without one, and select_all() then does not consult
  // it.
  UserSet filter_members_{};
  std::string group_name_;
};

// True when the list is for an item and the current user is not the one who logged on: logged on
// as 5 and working as 8 gives true, while nobody logged on (0) gives false.
bool PickRun::acting_for_other() const {
  const ClientState& c = session_.client;
  return pick_.for_item && c.logon_user >= 1 && c.current_user != c.logon_user;
}

// What was added since the start, byte by byte: a start of {2,5} and a set of {5,8} give {8}. The
// removed 2 does not appear.
UserSet PickRun::invited_now() const {
  UserSet added{};
  for (std::size_t i = 0; i < sizeof added.bits; ++i)
    added.bits[i] = static_cast<std::uint8_t>(set_.bits[i] & ~scope_.at_start().bits[i]);
  return added;
}

// Groups, the user's own entry and all entries of a security list are exempt; for the rest the
// access rights between the two users decide.
bool PickRun::locked_out(int entry) const {
  const int me = session_.client.current_user;
  if (pick_.security || !is_user(entry) || entry == me || !is_user(me)) return false;
  return (GET_ACCESS_RIGHTS(session_, me, entry) & kRightSelectionLockOut) != 0;
}

// Special cases come before the caller's own key_line, which replaces just the default resource or
// people line. The temporary group is tested ahead of the general kGroupList check so that it gets
// its own line.
int PickRun::key_line() const {
  if (pick_.security) return kSecurityKeyLine;
  if (pick_.maintenance) return kMaintenanceKeyLine;
  // A list that only shows the selection offers no key that changes or saves it.
  if (pick_.view_only) return kViewOnlyKeyLine;
  if (pick_.filter_group == kTemporaryGroup) return kTemporaryDirKeyLine;
  if (pick_.filter_group > kLastUserNumber && (name_entry_flags(session_, pick_.filter_group) & kGroupList))
    return kDirectoryKeyLine;
  if (pick_.key_line != 0) return pick_.key_line;
  return (pick_.flags & kPickResources) ? kResourceKeyLine : kPeopleKeyLine;
}

void PickRun::write_cell(int cell, int entry) {
  write_name_cell(client_, page_, cell, entry);
  DRAW_GUEST_STATUS_ROW(client_, cell, entry, set_, marks_);
}

// The marks point at the caller's information set instead of copying it, so a change made by
// toggle_fyi() shows as soon as the cell is redrawn.
void PickRun::set_up_page() {
  page_.filter = page_filter(pick_.flags);
  page_.users_only = (pick_.flags & kPickPeople) != 0;
  page_.write_cell = [this](Client&, int cell, int entry) { write_cell(cell, entry); };
  marks_.mode = static_cast<std::uint16_t>((pick_.flags & kPickMarks) | (pick_.information_marks ? kInformationMarks : 0));
  marks_.fyi = pick_.fyi;
  marks_.new_entry = pick_.new_entry;
  marks_.layout = pick_.layout;
  marks_.manager = client_.day_view.manager_mode;
}

void PickRun::draw() {
  {
    OutputKeeper keep(client_);
    client_.rt.screen.attribute = client_.colours.list_normal;
    rt::CLEAR_SCREEN_WINDOW(client_.rt, 1, kWorkTop, 78, kWorkTop);
    go_to(client_, 3, kWorkTop);
    rt::WRITE_TEXT(client_.rt, (pick_.flags & kPickResources) ? "Resources " : "Users     ");
  }
  DRAW_DIVIDER_LINE(client_);
  DRAW_NAME_PAGE(client_, page_);
}

// Needed after a name is added, renamed or unlinked: the entries may have moved to other cells, so
// the page is refilled from the start and the highlight goes to the first cell.
void PickRun::restart() {
  REFRESH_NAME_LIST(session_);
  FILL_NAME_PAGE(client_, page_, 0);
  page_.cell = 0;
  draw();
}

// Looks the entry up by number and does not stop at the first match, so an entry standing in two
// cells is redrawn in both.
void PickRun::redraw_cell(int entry) {
  for (int cell = 0; cell < kNameCells; ++cell)
    if (page_entry(session_, cell) == entry) write_cell(cell, entry);
}

// Refusals come first and leave the set untouched. Then the mark is flipped, and a newly added
// guest is tested against the item and flipped back if he does not fit.
void PickRun::toggle(int entry) {
  if (entry == 0) return;
  if (pick_.view_only) {
    SOUND_TWO_TONE(client_);
    return;
  }
  const bool selected = in(set_, entry);
  const std::uint16_t flags = name_entry_flags(session_, entry);
  const bool group = entry > kLastUserNumber;
  if (pick_.maintenance && entry == kManagerUser) {
    SOUND_TWO_TONE(client_);
    return;
  }
  if (locked_out(entry)) {
    SOUND_TWO_TONE(client_);
    return;
  }
  if (selected && !CHECK_DESELECT_ALLOWED(session_, scope_.at_start(), invited_now(), entry, acting_for_other()))
    return;
  // An informed-only user goes through three states when there is an information set: the first
  // press selects him, the second adds the information mark while he stays selected, and the third
  // falls through to here and removes both.
  if (selected && is_user(entry) && (flags & kUserInformedOnly) && pick_.fyi && !in(*pick_.fyi, entry)) {
    toggle_fyi(entry);
    return;
  }
  if (group && session_.edit.day_mark_kind != 0) {
    SHOW_GROUPS_NOT_ALLOWED(client_);
    return;
  }
  // An inactive user can't be added, but one already selected can still be taken off.
  if (is_user(entry) && IS_INACTIVE_USER(session_, entry) && !selected) {
    SHOW_NOT_AVAILABLE(client_);
    return;
  }
  if (group && (flags & kGroupList)) {
    select_directory_guests(entry);
    return;
  }
  // A member changed while the filter group itself is chosen: the group gives way to its members.
  if (pick_.filter_group != 0 && in(set_, pick_.filter_group)) {
    // With members 2 and 5, a set holding just the group becomes {2,5}, and pressing on 5 then
    // leaves {2}.
    put(set_, pick_.filter_group, false);
    for (std::size_t i = 0; i < sizeof set_.bits; ++i) set_.bits[i] |= filter_members_.bits[i];
    // The members merged in may include the group's own number, which would select it again, so it
    // is cleared a second time.
    put(set_, pick_.filter_group, false);
  }
  TOGGLE_SELECTION(session_, set_, entry);
  // The entry has just been deselected, so its information mark goes too; otherwise it would
  // remain for someone no longer in the set.
  if (!in(set_, entry)) {
    if (pick_.fyi) put(*pick_.fyi, entry, false);
    return;
  }
  // The fit is tested just for users new to an item. Someone who was in the set at the start can
  // be taken off and put back without being tested again.
  if (!pick_.for_item || (pick_.flags & kPickNewGroup) || !is_user(entry) || in(scope_.at_start(), entry)) return;
  const NewGuestFit fit = CHECK_NEW_GUEST(session_, entry, session_.edit.item.record);
  if (fit == NewGuestFit::kFits) return;
  TOGGLE_SELECTION(session_, set_, entry);
  SOUND_TWO_TONE(client_);
  if (fit == NewGuestFit::kDayFull) SHOW_MESSAGE_BOX(client_, std::string(text_by_number(kDayFullText)).c_str(), nullptr, client_.colours.message);
  else SHOW_SELECTION_CONFLICT(client_);
}

// Keeps information mark and selection equal: an unselected entry gets both, a selected one
// without the mark gains it, and one with both loses both.
void PickRun::toggle_fyi(int entry) {
  if (pick_.view_only || pick_.fyi == nullptr || entry == 0 || (pick_.filter_group > kLastUserNumber &&
                                             (name_entry_flags(session_, pick_.filter_group) & kGroupList))) {
    SOUND_TWO_TONE(client_);
    return;
  }
  // A resource is not subject to the selection lock-out here, unlike in toggle().
  const bool resource = is_user(entry) && IS_RESOURCE(session_, entry);
  if (!resource && locked_out(entry)) {
    SOUND_TWO_TONE(client_);
    return;
  }
  const int me = session_.client.current_user;
  if (entry != me && in(set_, entry) &&
      !CHECK_DESELECT_ALLOWED(session_, scope_.at_start(), invited_now(), entry, acting_for_other()))
    return;
  const bool fyi = !in(*pick_.fyi, entry);
  put(*pick_.fyi, entry, fyi);
  if (in(set_, entry) != fyi) TOGGLE_SELECTION(session_, set_, entry);
  // The item record has an information mark of its own for the current user, which must agree with
  // the set; PickScope restores it if the run is abandoned.
  if (entry == me) {
    le16& flags2 = session_.edit.item.record.flags2;
    flags2 = static_cast<std::uint16_t>(fyi ? flags2 | kItem2Fyi : flags2 & ~kItem2Fyi);
  }
}

// Marks all eligible users, or clears them if all are marked already. With 2, 5 and 8 eligible and
// 5 marked, the first press adds 2 and 8 and the second clears all three, except the current user
// and those who may not be deselected.
void PickRun::select_all() {
  if (pick_.view_only || (pick_.flags & kPickResources)) {
    SOUND_TWO_TONE(client_);
    return;
  }
  const int me = session_.client.current_user;
  std::vector<int> eligible;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!IS_NUMBER_IN_USE(session_, n) || IS_RESOURCE(session_, n) || IS_INACTIVE_USER(session_, n)) continue;
    if (pick_.filter_group != 0 && !in(filter_members_, n)) continue;
    if (locked_out(n)) continue;
    eligible.push_back(n);
  }
  bool all = true;
  for (int n : eligible) all = all && in(set_, n);
  // Taken once before the loop, so users are judged against the same additions however many have
  // already been cleared.
  const UserSet invited = invited_now();
  for (int n : eligible) {
    if (!all && !in(set_, n)) TOGGLE_SELECTION(session_, set_, n);
    if (all && n != me && deselect_allowed(scope_.at_start(), invited, n, acting_for_other())) {
      TOGGLE_SELECTION(session_, set_, n);
      if (pick_.fyi) put(*pick_.fyi, n, false);
    }
  }
  DRAW_NAME_PAGE(client_, page_);
}

// The key that closed the view decides what follows: Escape abandons the whole list, F10 saves it,
// and anything else but F3 returns to it. F3 must pass the checks below, and a refusal ends the
// run without saving.
Outcome PickRun::show_selection() {
  NameRowsKeeper rows(session_);
  std::uint16_t ended = 0;
  if (pick_.flags & kPickSelectionEditor) ended = EDIT_SELECTION_SET(client_, pick_.group, set_);
  else ended = VIEW_SET_MEMBERS(client_, set_);
  DRAW_NAME_PAGE(client_, page_);
  if (ended == kEsc) return Outcome::kAbandon;
  if (ended == kF10) return Outcome::kSave;
  if (ended != kF3) return Outcome::kGoOn;
  const ItemRecord& r = session_.edit.item.record;
  const ClientState& c = session_.client;
  // For an item with remote guests the directory selection takes over, and its result becomes the
  // result of this list.
  if (r.remote_list_offset != 0)
    return OPEN_DIR_GUEST_SELECTION(client_, set_, pick_.fyi) ? Outcome::kSave : Outcome::kAbandon;
  if (r.flags & kItemSystemWide) {
    SHOW_SYSTEM_WIDE_ONLY(client_);
    return Outcome::kAbandon;
  }
  // A guest needs the create/modify right and must not be limited to short descriptions.
  if (c.guest_access && (!(c.guest_rights & kRightCreateModify) || (c.guest_rights & kRightShortDescriptions))) {
    SHOW_NOT_AVAILABLE(client_);
    return Outcome::kAbandon;
  }
  if (!lock_.take()) {
    SHOW_DATA_IN_USE(client_);
    return Outcome::kAbandon;
  }
  return Outcome::kGoOn;
}

// The directory pick of an entry's guests: the people of other servers join its remote-guest index, local
// users its set. Only an entry has remote guests.
Outcome PickRun::select_directory_guests(int group) {
  if (!pick_.for_item || pick_.view_only) {
    SOUND_TWO_TONE(client_);
    return Outcome::kGoOn;
  }
  {
    // The inner block ends the keeper before draw(), so the list is drawn from its own rows and
    // not from those of the directory selection.
    NameRowsKeeper rows(session_);
    OPEN_DIR_GUEST_SELECTION(client_, set_, pick_.fyi, group);
  }
  // The directory selection may have changed the set without going through toggle(), so the
  // table's marks are brought back into line with it.
  MARK_SELECTIONS(session_, set_);
  draw();
  return Outcome::kGoOn;
}

// Enter depends on the entry: maintenance renames a user, a directory list opens its guest
// selection, another group ends the run as the chosen filter, and a user with a note shows his
// copy.
Outcome PickRun::enter(int entry) {
  if (entry == 0) {
    SOUND_TWO_TONE(client_);
    return Outcome::kGoOn;
  }
  const std::uint16_t flags = name_entry_flags(session_, entry);
  if (pick_.maintenance && is_user(entry)) {
    // The directory entry is revised just when the rename succeeded; the list is rebuilt either
    // way.
    if (RENAME_USER(session_, entry)) REVISE_USER_DIR_ENTRY(session_, entry, kReviseCode);
    restart();
    return Outcome::kGoOn;
  }
  if (entry > kLastUserNumber && (flags & kGroupList)) return select_directory_guests(entry);
  if (entry > kLastUserNumber) {
    pick_.filter_group = entry;
    pick_.group_chosen = true;
    return Outcome::kGroup;
  }
  if (marks_.shown[static_cast<std::size_t>(entry)] & kShownNote) {
    VIEW_GUEST_COPY(client_, entry);
    redraw_cell(entry);
    return Outcome::kGoOn;
  }
  SOUND_TWO_TONE(client_);
  return Outcome::kGoOn;
}

// Key classes are handled before key codes. A code that no case takes, or whose case breaks out
// because the mode does not fit, goes on to the general list commands, and a tone sounds if those
// refuse it as well.
Outcome PickRun::key(std::uint16_t key, int key_class) {
  const int entry = page_entry(session_, page_.cell);
  if (key_class == kClassEscape) return Outcome::kAbandon;
  if (key_class == kClassEnter) return enter(entry);
  if (key_class == kClassView) return show_selection();
  if (key_class == kClassCharacter) {
    switch (key) {
      case kCtrlSpace: select_all(); return Outcome::kGoOn;
      case kAltSpace:
        toggle_fyi(entry);
        redraw_cell(entry);
        return Outcome::kGoOn;
      default: break;
    }
    const std::uint8_t ch = key & 0xFF;
    if (ch == ' ' || ch == '+' || ch == '-') {
      toggle(entry);
      redraw_cell(entry);
      return Outcome::kGoOn;
    }
  }
  switch (key) {
    case kF10: return Outcome::kSave;
    case kF1: SHOW_HELP_PAGE(client_); return Outcome::kGoOn;
    case kF2:
      if (!pick_.view_only &&
          !(pick_.filter_group > kLastUserNumber && (name_entry_flags(session_, pick_.filter_group) & kGroupList)))
        PAUSE_WITH_KEY_LINE(client_, kPauseKeyLine);
      return Outcome::kGoOn;
    case kF7: SHOW_ENTRY_CARD(client_, entry); return Outcome::kGoOn;
    case kF8:
      if (!pick_.security) return select_directory_guests(kDirectoryGroup);
      return Outcome::kGoOn;
    // Swallowed here so that it neither reaches the list commands nor sounds the tone.
    case kAltW: return Outcome::kGoOn;
    // Unwinding restores the set and releases the item lock, but skips the last_hook reset in
    // PICK_FROM_NAME_LIST.
    case kCtrlX: throw AbortToMenu{};
    case kIns:
      if (!pick_.maintenance) break;
      {
        AddUserOptions options;
        options.resource = (pick_.flags & kPickResources) != 0;
        ADD_USER(session_, options);
      }
      restart();
      return Outcome::kGoOn;
    case kCtrlBackspace:
      if (!pick_.maintenance || !is_user(entry)) break;
      CUT_DIRECTORY_LINK(session_, entry);
      restart();
      return Outcome::kGoOn;
    default: break;
  }
  if (!HANDLE_LIST_COMMAND(client_, page_, key, key_class)) SOUND_TWO_TONE(client_);
  return Outcome::kGoOn;
}

// The leading $ is optional: TEAM and $TEAM both become $TEAM. No answer, or a name already in
// use, gives false, and run() then ends before any list is shown.
bool PickRun::ask_group_name() {
  char answer[17] = {};
  client_.prompt.kind = kNewGroupPromptKind;
  if (ASK_ON_PROMPT_LINE(client_, answer, 16) == 0) return false;
  group_name_ = std::string("$") + (answer[0] == '$' ? answer + 1 : answer);
  if (FIND_USER_BY_NAME(session_, group_name_) != 0) {
    SOUND_ERROR_TONE(client_);
    SHOW_NAME_IN_USE(client_);
    return false;
  }
  return true;
}

void PickRun::save() {
  // These runs hand their marks back through the set alone; nothing is written to a group.
  if (pick_.flags & (kPickFilterGroup | kPickEmptyFirst)) return;
  const bool manager = client_.day_view.manager_mode;
  const bool make = pick_.flags & kPickNewGroup, write = pick_.flags & kPickGroupMembers;
  if (!make && !write) return;
  if (make && empty(set_)) return;  // a new group without members is not made
  std::optional<KeyLineGuard> wait;
  std::optional<KeptValue<int>> as_manager;
  if (manager) {
    wait.emplace(client_, kWaitLine);
    // The manager's groups are written as user 1; the real current user returns when save() ends.
    // The owner below must be read after this switch.
    as_manager.emplace(session_.client.current_user, kManagerUser);
  }
  const int owner = session_.client.current_user;
  if (write) {
    FPUT_GROUP_NAME(session_, owner, pick_.group, &set_);
    // Without this, members cached before the write could still be returned for the group.
    CLEAR_MEMBER_CACHE(session_);
  } else {
    std::uint16_t flags = 0;
    if (pick_.flags & kPickResources) flags = (pick_.flags & kPickPool) ? kGroupResources : kGroupResources | kGroupPoolToggle;
    // A test for the start of the name, so longer names beginning this way match too. Ordinary
    // users then get the flag regardless, the manager just when the option bit is set.
    const bool vantix = group_name_.rfind("$VANTIX", 0) == 0;
    if (vantix && (!manager || (session_.directory.settings.options_b & kVantixOption))) flags |= kGroupVantix;
    if (manager) flags |= kGroupSystemWide;
    AddGroupOptions options;
    options.personal = !manager;
    pick_.made_group = ADD_GROUP(session_, owner, group_name_, flags, &set_, options);
  }
  // Set before the refresh, which has to rebuild the list for the group's change to appear.
  session_.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session_);
}

// Returns 1 for a saved run and 0 otherwise. The group name is asked first, and the members are
// read before the marks are set and the page is filled, since both depend on them.
int PickRun::run() {
  Session& s = session_;
  if ((pick_.flags & kPickNewGroup) && !ask_group_name()) return 0;
  if (pick_.filter_group != 0) READ_GROUP_MEMBERS(s, s.client.current_user, pick_.filter_group, filter_members_);
  // Emptying takes precedence: with both flags set, the group's members are not read into the set.
  if (pick_.flags & kPickEmptyFirst) CLEAR_USER_SET(set_);
  else if (pick_.flags & kPickGroupMembers) READ_GROUP_MEMBERS(s, s.client.current_user, pick_.group, set_);
  if (pick_.flags & kPickFilterGroup) MARK_SELECTED_ENTRIES(s, filter_members_, KindFilter::kAll);
  KeyLineGuard line(client_, key_line());
  REFRESH_NAME_LIST(s);
  // The selection marks of the name table follow the set for as long as the list runs.
  MARK_SELECTIONS(s, set_);
  set_up_page();
  FILL_NAME_PAGE(client_, page_, 0);
  // An empty first cell means the list has no entries at all, so it ends with a message instead of
  // waiting for keys.
  if (page_entry(s, 0) == 0) {
    SHOW_NO_ENTRIES(client_);
    return 0;
  }
  page_.cell = 0;
  draw();
  for (;;) {
    std::uint16_t k = 0;
    const int key_class = READ_PAGE_KEY(client_, page_, &marks_, k);
    switch (key(k, key_class)) {
      case Outcome::kGoOn: break;
      case Outcome::kAbandon: return 0;
      case Outcome::kGroup:
        scope_.keep();
        return 0;
      case Outcome::kSave:
        if (pick_.view_only) return 0;
        // Saving comes before keep(), so an exception while writing still restores the set. The
        // result is 1 even if save() had nothing to write, such as a new group without members.
        save();
        scope_.keep();
        return 1;
    }
  }
}

}  // namespace

int PICK_FROM_NAME_LIST(Client& client, PickList& pick, UserSet& set) {
  PickRun run(client, pick, set);
  const int result = run.run();
  // Clears the hook after a normal end, so that it does not outlast the list.
  client.view.last_hook = nullptr;
  return result;
}

int PICK_RESOURCES_FOR_MANAGER(Client& client, PickList& pick, UserSet& set) {
  HelpTopicGuard help(client, kManagerResourceTopic);
  // Replaces whatever flags the caller had set; the other fields of the PickList are passed on as
  // they are.
  pick.flags = 202;
  return PICK_FROM_NAME_LIST(client, pick, set);
}

}  // namespace mrv::dos::ui
