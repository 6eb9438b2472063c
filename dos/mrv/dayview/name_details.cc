/*
 * Describes the name under the highlight in two screen rows: its kind, selection and answer in the
 * work area's top row, and its location or phone extension in the divider row below.
 * SHOW_NAME_DETAILS picks one of two layouts, and both write the lower row first and then the
 * text. facts_of merges the name's own flags with the marks of the name list, and the two text
 * builders turn these facts into words. The owner test and the wording for e-notes and
 * appointments depend on the session's edit record and item kind, so both must match the entry
 * being shown.
 */
#include "dos/mrv/dayview/name_details.h"

#include <algorithm>

#include "dos/mrv/dayview/item_list.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/name_walk.h"
#include "store/mail/send_plan.h"
#include "store/directory/dir_format.h"
#include "store/users/activity_file.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/namestr_file.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {

namespace {

// Users of another server or reached by mail only.
constexpr std::uint16_t kUserRemote = kUserMailOnly | kUserForwarded;
// kLineEnd is the last column written, not the one after it.
constexpr int kLineEnd = 78, kLocationRow = kDividerRow;
constexpr char kPart = static_cast<char>(254);

// The new-items bit is masked off so that a list of new items is worded like the full list of its
// kind.
bool e_notes(const Session& session) { return (session.client.item_kind & ~kNewItemsBit) == kENotes; }
bool appointments(const Session& session) { return (session.client.item_kind & ~kNewItemsBit) == kAppointments; }

// What both text builders need to know of one name, gathered once so that they judge it alike.
struct EntryFacts {
  std::uint16_t flags;  // the entry's own
  std::uint16_t shown;  // what its marks found
  bool group, resource, selected, fyi, owner;
};

EntryFacts facts_of(Session& session, int entry, const NameMarks& marks) {
  EntryFacts f{};
  f.flags = name_entry_flags(session, entry);
  // A number outside the table has no marks, and the range test also keeps the index inside the
  // array.
  f.shown = entry >= 0 && entry <= kLastNameNumber ? marks.shown[static_cast<std::size_t>(entry)] : 0;
  // Groups are numbered above the users; an undefined one is not treated as a group.
  f.group = entry > kLastUserNumber && (f.flags & kGroupDefined);
  f.resource = f.flags & kUserResource;
  f.selected = f.shown & kShownSelected;
  // The fyi set is optional; without it nobody counts as merely informed.
  f.fyi = marks.fyi != nullptr && entry >= 1 && entry <= kLastNameNumber && TEST_BIT(marks.fyi->bits, entry);
  const ItemRecord& r = session.edit.item.record;
  // The owner counts as originator only while the edit record has no originator offset.
  f.owner = entry == r.owner && r.originator_offset == 0;
  return f;
}

// The answer part of the entry-information layout.
void append_answer(Session& session, const EntryFacts& f, bool after_conflict, std::string& out) {
  // The marks can occur together, so the order of the tests decides: originator first, then
  // accepted, declined, deleted and done. The note hint is added whichever of them was chosen.
  const std::uint16_t s = f.shown;
  if (f.owner) {
    out += " is originator";
  } else if (s & kShownAccepted) {
    if (e_notes(session)) out += " has read it";
    else if (f.resource) out += " is reserved for you";
    else if (!(after_conflict && (s & kShownNote))) out += " has accepted";
  } else if (s & kShownDeclined) {
    out += f.resource ? " is unavailable" : " has declined";
  } else if (s & kShownDeleted) {
    out += e_notes(session) ? " read and deleted it" : " deleted it";
  } else if (s & kShownDone) {
    out += " has done it";
  } else {
    out += e_notes(session) ? " hasn't read it" : " hasn't responded";
  }
  if (s & kShownNote) out += ", Press <Enter> for NOTE";
}

// Row 13 from the column on, blanked to the end, the text written in the detail colour and cut at column 78.
void write_detail_row(Client& client, int column, const std::string& text) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  rt::CLEAR_SCREEN_WINDOW(client.rt, column, kWorkTop, kLineEnd, kWorkTop);
  go_to(client, column, kWorkTop);
  client.rt.screen.attribute = client.colours.detail;
  // From column 16 there is room for 63 characters, up to and including column 78. A shorter text
  // gets one space after it in the detail colour.
  std::string shown = text.substr(0, static_cast<std::size_t>(std::max(0, kLineEnd + 1 - column)));
  if (column + static_cast<int>(shown.size()) <= kLineEnd) shown += ' ';
  rt::WRITE_TEXT(client.rt, shown.c_str());
}

// Row 14 from column 16: the parts, then a line of character 196 that ends at column 78.
void write_row_14(Client& client, const std::string& lead, const std::string& highlighted, const std::string& tail) {
  OutputKeeper keep(client);
  go_to(client, kDetailColumn, kLocationRow);
  client.rt.screen.attribute = client.colours.list_normal;
  const int room = kLineEnd - kDetailColumn;  // the characters before the line's last one
  std::string first = "\xB4" + lead;
  std::string second = highlighted;
  std::string third = tail + "\xC3";
  // Cuts a part to the space that is left and takes its length off, so earlier parts have priority
  // and a long name pushes out the tail.
  const auto cut = [&](std::string& part, int& left) {
    if (static_cast<int>(part.size()) > left) part.resize(static_cast<std::size_t>(std::max(0, left)));
    left -= static_cast<int>(part.size());
  };
  // From column 16 this is 63 cells. The opening character with " Local User " takes 13, a name of
  // 20 leaves 30, the tail takes 2, and 28 line characters fill the row to column 78.
  int left = room + 1;
  cut(first, left);
  cut(second, left);
  cut(third, left);
  rt::WRITE_TEXT(client.rt, first.c_str());
  client.rt.screen.attribute = client.colours.list_highlight;
  rt::WRITE_TEXT(client.rt, second.c_str());
  client.rt.screen.attribute = client.colours.list_normal;
  rt::WRITE_TEXT(client.rt, third.c_str());
  if (left > 0) rt::REPEAT_CHAR_RIGHT(client.rt, 196, left);
}

void show_line_under(Client& client, int entry, const NameMarks& marks) {
  Session& session = client.session;
  if (marks.directory_lists) {
    SHOW_NAME_LOCATION(client, entry, 0);
    return;
  }
  // Groups and numbers out of range have no extension to show, so they get an empty row.
  if (entry < 1 || entry > kLastUserNumber) {
    write_row_14(client, {}, {}, {});
    return;
  }
  // Starts zeroed, so an extension that is not filled in shows as n/a.
  UserRecord record{};
  READ_USER_NAME(session, entry, &record, false);
  SHOW_PERSON_LINE(client, entry, record.extension.get());
}

}  // namespace

// Builds one running sentence, such as " Selected Person has accepted". The type words come first
// and a single state follows.
std::string entry_info_text(Session& session, int entry, const NameMarks& marks) {
  const EntryFacts f = facts_of(session, entry, marks);
  std::string out;
  if (f.selected) out += " Selected";
  if (f.flags & kGroupSystemWide) out += " GLOBAL";
  else if (f.group) out += " LOCAL";
  if (f.flags & kGroupList) {
    out += " Directory";
  } else if (f.group && f.resource) {
    out += IS_POOL(f.flags) ? " Pool" : " Group";
  } else if (f.group) {
    out += " User Group";
    // Outside the manager a user group stops here, with no selection state or answer after the
    // hint.
    if (!marks.manager) {
      out += ", Press <Enter> for Details";
      return out;
    }
  } else {
    out += f.resource ? " Resource" : " Person";
  }
  // An inactive name is reported as such even when it is selected, and a name that is only
  // informed gets neither conflict nor answer.
  if (f.flags & kUserInactive) {
    out += " unselectable now ";
  } else if (f.selected && f.fyi) {
    out += (f.shown & kShownAccepted) ? " has been Informed (read it) " : " will be informed ";
  } else if (f.selected) {
    bool after_conflict = false;
    if (appointments(session) && (marks.mode & kConflictColumn) && (f.shown & kShownConflict)) {
      out += " has a conflict";
      // The joining word fits the answer that follows: "but" before an acceptance, "and" before
      // the others, as in " has a conflict and hasn't responded".
      out += (f.shown & kShownAccepted) ? " but" : " and";
      after_conflict = true;
    }
    if (marks.mode & kAnswerColumn) append_answer(session, f, after_conflict, out);
  } else {
    out += " unselected";
  }
  return out;
}

// The same facts as separate parts. Unlike entry_info_text it does not look at marks.mode, so
// conflicts and answers appear whichever columns are on.
std::string permissions_text(Session& session, int entry, const NameMarks& marks) {
  const EntryFacts f = facts_of(session, entry, marks);
  const std::uint16_t s = f.shown;
  std::string out;
  // Each part is closed by the separator, the last one included: a selected resource that accepted
  // gives " Selected", " Resource" and " is reserved for you", each followed by character 254.
  const auto part = [&](const char* text) { (out += text) += kPart; };
  if (f.owner && f.selected) part(" is originator");
  else if (f.selected) part(" Selected");
  if (f.group && f.resource) part(IS_POOL(f.flags) ? " Pool" : " Group");
  else if (f.group) part(" User Group <Enter> for Details");
  else if (f.resource) part(" Resource");
  if (appointments(session) && (s & kShownConflict)) part(" has a conflict");
  if (s & kShownNote) part(" <Enter> for MESSAGE");
  // Exactly one state is chosen. A selected originator needs none, as the first part has already
  // said it. Someone informed who has not read the entry falls through to the ordinary answers,
  // and done is tested before deleted here, the other way round from append_answer.
  if (f.flags & kUserInactive) part(" unselectable now ");
  else if (!f.selected) part(" unselected");
  else if (f.owner) return out;
  else if (f.fyi && (s & kShownAccepted)) part(" has been Informed (read it) ");
  else if ((s & kShownAccepted) && f.resource) part(" is reserved for you");
  else if ((s & kShownAccepted) && e_notes(session)) part(" has read it");
  else if (s & kShownAccepted) part(" has accepted");
  else if ((s & kShownDeclined) && f.resource) part(" is unavailable");
  else if (s & kShownDeclined) part(" has declined");
  else if (s & kShownDone) part(" has done it");
  else if ((s & kShownDeleted) && e_notes(session)) part(" read and deleted it");
  else if (s & kShownDeleted) part(" deleted it");
  else if (e_notes(session)) part(" hasn't read it");
  else part(" hasn't responded");
  return out;
}

void SHOW_NAME_DETAILS(Client& client, int entry, const NameMarks& marks) {
  // Any layout other than the entry information one is drawn as permissions.
  if (marks.layout == kEntryInfoLayout) SHOW_NAME_ENTRY_INFO(client, entry, marks);
  else SHOW_NAME_PERMISSIONS(client, entry, marks);
}

void SHOW_NAME_ENTRY_INFO(Client& client, int entry, const NameMarks& marks) {
  show_line_under(client, entry, marks);
  write_detail_row(client, marks.manager ? kManagerDetailColumn : kDetailColumn,
                   entry_info_text(client.session, entry, marks));
}

void SHOW_NAME_PERMISSIONS(Client& client, int entry, const NameMarks& marks) {
  show_line_under(client, entry, marks);
  write_detail_row(client, marks.manager ? kManagerDetailColumn : kDetailColumn,
                   permissions_text(client.session, entry, marks));
}

void SHOW_NAME_LOCATION(Client& client, int number, std::uint32_t id) {
  Session& session = client.session;
  const bool user = number >= 1 && number <= kLastUserNumber;
  // A group given without a directory id is looked up by its number; if there is still no id, a
  // plain line is drawn instead of a name.
  if (!user && id == 0 && number > kLastUserNumber) id = FIND_GROUP_DIR_ID(session, number);
  if (!user && id == 0) {
    OutputKeeper keep(client);
    go_to(client, kDetailColumn, kLocationRow);
    client.rt.screen.attribute = client.colours.list_normal;
    rt::REPEAT_CHAR_RIGHT(client.rt, 196, 62);
    return;
  }
  // A user is looked up by number and anything else by directory id, with 0 passed as its number.
  const DisplayName name = GET_DIR_DISPLAY_NAME(session, user ? number : 0, id, true);
  std::string lead;
  // A directory entry without a number is judged by its directory flags, unless the short-name
  // index is in use. In the tests after it, !user comes before name_entry_flags, so those flags
  // are read for user numbers only.
  if (!user && number == 0 && !client.session.opener.use_sname_index)
    lead = (name.flags & kDirPeerUser) ? " Remote: " : (name.flags & kDirLocalUser) ? " Local User " : " Non-Mrv: ";
  else if ((name.flags & kDirMailAddress) || !user) lead = " Marovane Server ";
  else if (!(name_entry_flags(session, number) & kUserRemote)) lead = " Local User ";
  else lead = (name.flags & kDirPeerUser) ? " Remote: " : " Non-Mrv: ";
  write_row_14(client, lead, name.text, " ");
}

void SHOW_PERSON_LINE(Client& client, int number, std::uint16_t extension, bool in_out_display) {
  Session& session = client.session;
  const bool remote = name_entry_flags(session, number) & kUserRemote;
  std::string lead = remote ? " Remote: " : " Local User ";
  // The in or out state is added for local users only, and only when the caller asks for it.
  if (!remote && in_out_display)
    lead += (GET_USER_NOTIFY_BITS(session, number) & kUserIsIn) ? "is IN the Office" : "is OUT of Office";
  lead += " Phone Ext: ";
  // The padding flag shares the field with the number and is masked off first. Extension 42 shows
  // as "0042" with the flag and "42" without it, and 0 means there is none.
  const int digits = extension & ~kExtensionPadded;
  std::string ext;
  if (digits == 0) {
    ext = " n/a ";
  } else {
    ext = std::to_string(digits);
    if ((extension & kExtensionPadded) && ext.size() < 4) ext.insert(0, 4 - ext.size(), '0');
  }
  write_row_14(client, lead + ext, {}, {});
}

}  // namespace mrv::dos::ui
