/*
 * Prints one stored item: a heading, the description or phone slip, and on request the guest list
 * and attached notes. PRINT_ITEM turns the call away when another job is running or guest access
 * does not allow it, may ask for the options in a dialog, then opens the job and hands over to
 * ItemPage. That class carries the page number and vertical position from step to step, and a full
 * page leads to a new one with the heading repeated. Stored texts are converted from OEM to
 * Windows characters before printing, except for the phone slip.
 */
#include "win/accessories/print/item_print.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/guest_access.h"
#include "store/answers/status_codes.h"
#include "store/base/key_letters.h"
#include "store/books/item_lookup.h"
#include "store/books/item_owner_name.h"
#include "store/books/shown_text.h"
#include "store/books/text_heap.h"
#include "store/cards/card_fields.h"
#include "store/directory/dirstr.h"
#include "store/exchange/guest_chain.h"
#include "store/files/opener.h"
#include "store/dates/dates.h"
#include "store/reports/printed_name.h"
#include "store/users/access_rights.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "win/accessories/print/phone_slip.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_ids.h"
#include "win/accessories/print/print_texts.h"

namespace mrv::accessories {
namespace {

constexpr std::size_t kPrintTextBytes = 684;
constexpr int kMostLines = 9, kGuestColumn = 800, kGuestStep = 992, kGuestLineEnd = 5699;
constexpr int kDetailTitle = 1000, kDetailPhone = 3000, kDetailedStep = 7000;

// Converts by length, so the zero bytes that part the lines of a stored text survive for
// text_lines to split at.
std::string ansi(std::string text) {
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

std::string user_name(Session& session, int user) {
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  return GET_PRINTED_USER_NAME(session, record);
}

// A guest's answer letter from his copy: 8 no copy, 5 information only, 1 declined, 0 accepted, else 15.
int guest_code(Session& session, const ItemRecord& item, int guest) {
  FoundItem copy = FIND_ITEM_IN_BOOK(session, guest, item);
  if (!copy.found) return 8;
  // Tested first, so a copy marked information only gives 5 even if it also carries an answer.
  if (copy.record.flags2 & kItem2Fyi) return 5;
  if (copy.record.flags & kItemDeclined) return 1;
  if (copy.record.flags & kItemAccepted) return 0;
  return 15;
}

// The lines of a stored text: zero bytes end them, at most nine, up to the last that is not empty.
std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // A text of "a", zero, "b", zero gives "a", "b" and an empty third line, which the last loop
  // drops.
  while (lines.size() < kMostLines && at <= text.size()) {
    std::size_t end = text.find('\0', at);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

class ItemPage {
 public:
  ItemPage(PrintJob& job, const ItemRecord& item) : job_(job), session_(*job.session), item_(item) {}

  // Moves down one line and, past the page end, starts a new page with its heading.
  // PRINT_ITEM_HEADER changes the font, so callers in the middle of a list have to select theirs
  // again.
  void next_line() {
    y_ += kPrintLineHeight;
    if (y_ > kItemPageEnd) {
      ++page_;
      y_ = PRINT_ITEM_HEADER(job_, item_, page_);
    }
  }

  void print(int options) {
    y_ = PRINT_ITEM_HEADER(job_, item_, page_);
    std::vector<std::uint8_t> buffer(kPrintTextBytes + 1, 0);
    // Keeps the length between 1 and the buffer's 684 bytes: a stored 0 becomes 1, 900 becomes
    // 684.
    const int length = std::clamp<int>(item_.description_length, 1, static_cast<int>(kPrintTextBytes));
    GET_ITEM_SHOWN_TEXT(session_, item_, session_.client.current_user, std::span(buffer).first(kPrintTextBytes),
                        length);
    // A phone message's record goes to its slip as stored; a text is printed in the Windows characters.
    std::string text(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
    if (!(item_.flags2 & kItem2EntryForm)) text = ansi(text);
    y_ = PRINT_ITEM_TEXT_BLOCK(job_, "Description", item_, text, y_, page_);
    if (!(options & (kItemPrintGuests | kItemPrintNotes))) return;
    std::optional<UserSet> read = READ_ITEM_GUESTS(session_, item_);
    // If the guests cannot be read, guests_ stays empty and the local part of both lists finds
    // nobody.
    if (read) guests_ = *read;
    remote_ = stored_remote_guests(session_, item_);
    if (options & kItemPrintGuests) guest_list(options & kItemPrintDetailedGuests);
    if (options & kItemPrintNotes) notes(options);
  }

 private:
  // One guest's place on the line: his letter, "-" and name, and in the detailed list his title and phone.
  void guest_entry(int& x, int code, const std::string& name, const DirEntry* entry) {
    PRINT_MOVE_TO(job_, x, y_);
    PRINT_CHAR(job_, GET_KEY_LETTER_PRINTABLE(session_, code));
    PRINT_MOVE_TO(job_, x + 72, y_);
    PRINT_TEXT(job_, "-" + ansi(name));
    if (entry) {
      PRINT_MOVE_TO(job_, x + kDetailTitle, y_);
      PRINT_TEXT(job_, ansi(card_text(*entry, kCardTitle)));
      std::string phone = card_text(*entry, kCardVoice);
      const std::string extension = card_text(*entry, kCardVoiceExt);
      if (!extension.empty()) phone += "  Ext:" + extension;
      PRINT_MOVE_TO(job_, x + kDetailPhone, y_);
      PRINT_TEXT(job_, ansi(phone));
      // 7000 lies beyond the line end of 5699, so in the detailed list each guest takes a line of
      // his own.
      x = kDetailedStep;
    } else {
      // Steps of 992 from 800 give the columns 800, 1792, 2784, 3776 and 4768; the next, 5760, is
      // past 5699, so five guests fit on a line.
      x += kGuestStep;
    }
    if (x > kGuestLineEnd) {
      next_line();
      SELECT_PRINT_SMALL_FONT(job_);
      x = kGuestColumn;
    }
  }

  void label(const char* text) {
    SELECT_PRINT_HEAD13_FONT(job_, true);
    PRINT_MOVE_TO(job_, 0, y_);
    PRINT_TEXT(job_, text);
    SELECT_PRINT_SMALL_FONT(job_);
  }

  // The guest's directory entry for the detailed list (an empty one when he has none).
  DirEntry guest_card(const SharedFile& directory, int guest) {
    // Title and phone stay blank when the directory did not open or the user has no dir_id; the
    // name is printed all the same.
    DirEntry entry{};
    UserRecord user{};
    READ_USER_NAME(session_, guest, &user, false);
    if (directory && user.dir_id != 0) READ_DIR_ENTRY(session_, directory.handle(), user.dir_id, entry);
    return entry;
  }

  void guest_list(bool detailed) {
    next_line();
    SharedFile directory;
    // Opened once, ahead of the loops, and only for the detailed list, which can do without it.
    if (detailed) directory = OPEN_DATA_FILE(session_, kDirectoryFile, -1, kDirOpenMode, {.may_be_missing = true});
    for (bool resources : {false, true}) {
      label(resources ? "Resources:" : "People: ");
      int x = kGuestColumn;
      for (int guest = 1; guest <= 1200; ++guest) {
        if (!TEST_BIT(guests_.bits, guest) || !IS_NUMBER_IN_USE(session_, guest)) continue;
        if (IS_RESOURCE(session_, guest) != resources) continue;
        const DirEntry card = detailed ? guest_card(directory, guest) : DirEntry{};
        guest_entry(x, guest_code(session_, item_, guest), user_name(session_, guest), detailed ? &card : nullptr);
      }
      if (x != kGuestColumn) next_line();
    }
    if (remote_.empty()) return;
    label("Guests:");
    int x = kGuestColumn;
    // Remote guests get the short form even in the detailed list, as no directory entry is passed
    // for them.
    for (const RemoteGuest& guest : remote_)
      guest_entry(x, GET_DISPLAY_STATUS(session_, guest.state), std::string(field_text(guest.name)), nullptr);
    if (x != kGuestColumn) next_line();
  }

  void note_block(const std::string& name, int owner, std::uint32_t offset, std::size_t stored_length) {
    std::vector<std::uint8_t> note(kPrintTextBytes + 1, 0);
    const std::size_t length = std::min<std::size_t>(stored_length, kPrintTextBytes);  // within the stored length
    if (length == 0) return;
    READ_ITEM_TEXT(session_, owner, offset, std::span(note).first(length), session_.client.item_kind);
    const std::string text = ansi(std::string(reinterpret_cast<const char*>(note.data()), length));
    y_ = PRINT_ITEM_TEXT_BLOCK(job_, "Attached Note From " + ansi(name), item_, text, y_, page_);
    next_line();
  }

  // The notes the local guests attached to their copies, then those the remote guests sent with their answers.
  void notes(int options) {
    next_line();
    const int me = session_.client.current_user;
    // A single note can be asked for by local user number or by remote dir_id, both held in
    // guest_; each of the two options shuts out the other half of the method.
    if (!(options & kItemPrintOneRemoteNote)) {
      for (int guest = 1; guest <= 1200; ++guest) {
        if (!TEST_BIT(guests_.bits, guest) || !IS_NUMBER_IN_USE(session_, guest) || guest == item_.owner) continue;
        if ((options & kItemPrintOneGuestNote) && static_cast<std::uint32_t>(guest) != guest_) continue;
        FoundItem copy = FIND_ITEM_IN_BOOK(session_, guest, item_);
        if (!copy.found || copy.record.answers_or_note_offset.get() == 0) continue;
        // A private note goes only to the item's owner and to the guest whose copy holds it.
        if ((copy.record.flags2 & kItem2Private) && item_.owner != me && guest != me) continue;
        note_block(user_name(session_, guest), guest, copy.record.answers_or_note_offset,
                   copy.record.accepted_or_note_length);
      }
    }
    if (options & kItemPrintOneGuestNote) return;
    for (const RemoteGuest& guest : remote_) {
      if (guest.answer_offset.get() == 0 || !(guest.state & kGuestAnswerNotTaken)) continue;
      if ((guest.state & kGuestPrivateNote) && item_.owner != me) continue;
      if ((options & kItemPrintOneRemoteNote) && guest.dir_id.get() != guest_) continue;
      // The note of a remote guest is read from the owner's texts, not from a book of his own.
      note_block(std::string(field_text(guest.name)), item_.owner, guest.answer_offset, guest.answer_length);
    }
  }

 public:
  // Which guest's note to print under the two one-note options; has to be set before print.
  std::uint32_t guest_ = 0;

 private:
  PrintJob& job_;
  Session& session_;
  // A reference, so the item has to outlive the page.
  const ItemRecord& item_;
  UserSet guests_{};
  std::vector<RemoteGuest> remote_;
  int page_ = 1, y_ = 0;
};

}  // namespace

int PRINT_ITEM_HEADER(PrintJob& job, const ItemRecord& item, int page) {
  Session& session = *job.session;
  // Only later pages are requested here; on page 1 the heading goes to the page already open.
  if (page > 1 && job.shell) NEW_PRINT_PAGE(*job.shell, job);
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, 100, 150);
  PRINT_TEXT(job, "User: ");
  SELECT_PRINT_HEAD13_FONT(job, false);
  PRINT_TEXT(job, ansi(user_name(session, session.client.current_user)));
  const int kind = session.client.item_kind & 0x7F;
  SELECT_PRINT_HEAD15_FONT(job, true);
  PRINT_MOVE_TO(job, 2200, 150);
  PRINT_TEXT(job, kind == kAppointments ? "Appointment" : kind == kTasks ? "Task" : "Message");
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, 5000, 150);
  char number[8];
  // Two digits at most: page 105 is shown as " 5".
  std::snprintf(number, sizeof number, "%2d", page % 100);
  PRINT_TEXT(job, std::string("Page:") + number);
  PRINT_MOVE_TO(job, 3100, 150);
  PRINT_TEXT(job, "Printed: ");
  SELECT_PRINT_HEAD13_FONT(job, false);
  const DosDateTime now = session.clock.now();
  PRINT_TEXT(job, padded_date(job, now.date) + " " + time_text(job, make_hour_minute(now.time.hour, now.time.minute)));
  auto field = [&](int y, const char* label, const std::string& value) {
    SELECT_PRINT_HEAD13_FONT(job, true);
    PRINT_MOVE_TO(job, 0, y);
    PRINT_TEXT(job, label);
    SELECT_PRINT_HEAD13_FONT(job, false);
    PRINT_MOVE_TO(job, 800, y);
    PRINT_TEXT(job, value);
  };
  field(300, "Originator", ansi(GET_ITEM_OWNER_NAME(session, item)));
  std::string date = intl_long_date(job, item.date, true);
  if (kind == kAppointments && (item.flags2 & kItem2StarForm) && item.first_date.year != 0 &&
      !(item.first_date == item.second_date))
    date += "     " + padded_date(job, item.first_date) + "-" + padded_date(job, item.second_date);
  field(420, "Date", date);
  // The fields stand 120 apart at 300, 420 and 540; the text begins 240 below the last one
  // printed, at 660 or, with a start time, at 780.
  if (kind != kAppointments) return 660;
  field(540, "Start", time_range(job, item));
  return 780;
}

int PRINT_ITEM_TEXT_BLOCK(PrintJob& job, std::string_view label, const ItemRecord& item, std::string_view text, int y,
                          int& page) {
  if (item.flags2 & kItem2EntryForm) {  // a phone message prints its slip
    SELECT_PRINT_BODY_FONT(job);
    // The slip is placed by line number instead of coordinate, hence the division; it is given a
    // fixed height of 960 and no page-end test.
    PRINT_PHONE_SLIP(job, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                     y / kPrintLineHeight);
    return y + 960;
  }
  const std::vector<std::string> lines = text_lines(text);
  // The block is kept whole: if its lines and 240 more do not fit, it starts on a new page. The
  // page number is raised through the reference, so the caller's count stays right.
  if (y + static_cast<int>(lines.size()) * kPrintLineHeight + 240 > kItemPageEnd) {
    ++page;
    y = PRINT_ITEM_HEADER(job, item, page);
  }
  SELECT_PRINT_HEAD13_FONT(job, true);
  PRINT_MOVE_TO(job, 0, y);
  PRINT_TEXT(job, label);
  SELECT_PRINT_LARGE_FONT(job);
  for (const std::string& line : lines) {
    y += kPrintLineHeight;
    PRINT_MOVE_TO(job, 0, y);
    PRINT_TEXT(job, line);
  }
  return y + kPrintLineHeight;
}

win::BOOL PRINTAPPOINTMENTDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      const int options = static_cast<int>(lParam);
      win::CheckDlgButton(dlg, kItemPrintGuestBox, (options & kItemPrintGuests) ? 1 : 0);
      win::CheckDlgButton(dlg, kItemPrintNotesBox, (options & kItemPrintNotes) ? 1 : 0);
      win::CheckDlgButton(dlg, kItemPrintDetailedBox, (options & kItemPrintDetailedGuests) ? 1 : 0);
      return win::TRUE;
    }
    case win::WM_COMMAND:
      if (wParam == win::IDOK) {
        // Carrying kItemPrintAsk keeps OK with no box checked apart from the 0 of Cancel.
        int options = kItemPrintAsk;
        if (win::IsDlgButtonChecked(dlg, kItemPrintGuestBox)) options |= kItemPrintGuests;
        // Notes and details both bring the guest list with them, even if its own box is empty.
        if (win::IsDlgButtonChecked(dlg, kItemPrintNotesBox)) options |= kItemPrintGuests | kItemPrintNotes;
        if (win::IsDlgButtonChecked(dlg, kItemPrintDetailedBox)) options |= kItemPrintGuests | kItemPrintDetailedGuests;
        win::EndDialog(dlg, options);
        return win::TRUE;
      }
      if (wParam == win::IDCANCEL) {
        win::EndDialog(dlg, 0);
        return win::TRUE;
      }
      return win::FALSE;
  }
  return win::FALSE;
}

int PRINT_ITEM(kit::Shell& shell, PrintJob& job, win::HWND owner, const ItemRecord& item, int options,
               std::uint32_t guest) {
  Session& session = shell.session;
  // Only one print runs at a time: a running job or an open abort window ends the call with a
  // beep.
  if (job.state != kNoJob || job.abort_window) {
    win::MessageBeep(0);
    return 0;
  }
  if (session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) {
    SHOW_GUEST_DENIED(session);
    return 0;
  }
  // The caller's options preset the boxes, and the dialog's result replaces them entirely.
  if (options & kItemPrintAsk) {
    options = win::DialogBoxParam(shell.instance, "PrintAppointmentDlg", owner, PRINTAPPOINTMENTDLG, options);
    if (options <= 0) return 0;
  }
  // Lives until the method returns, so it spans the reads made by page.print.
  ItemAccessTestScope access(session.client);
  PrintRun run(shell, job, owner);
  if (!run.started()) return 0;
  BEGIN_PRINT_JOB(shell, job, 1);
  // A job that did not begin shows by its state still being kNoJob.
  if (job.state == kNoJob) return 0;
  ItemPage page(job, item);
  page.guest_ = guest;
  page.print(options);
  // The last page is ended before the job is. Every path returns 0, printed or not.
  NEW_PRINT_PAGE(shell, job);
  END_PRINT_JOB(shell, job);
  return 0;
}

}  // namespace mrv::accessories
