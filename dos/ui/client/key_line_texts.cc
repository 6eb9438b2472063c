/*
 * Turns a built-in table of key lines into mark-up for an 80-cell row and hands the results to the
 * file layer. A line's number is its place in the table counted from 1, and that number alone
 * picks its form: instruction_escape gives the escape of a centred one-colour line, or 0 for a
 * line of keys, which spread colours and widens. fill_key_lines builds the lines in advance
 * through key_line_markup, while key_line_plain_text gives the stored text untouched.
 */
#include "dos/ui/client/key_line_texts.h"

#include <string_view>

namespace mrv::dos::ui {
namespace {

// As the user reads them: keys in angle brackets.
constexpr const char* kKeyLines[kKeyLineCount] = {
    "<F1>Help <F2>More <F3>View <F6>New <\x18""\x19"">Highlight <Enter>Select",
    "<\x1B""\x1A"">Day <Ctrl\x18""\x19"">Week <Ctrl\x1B""\x1A"">Month <Home>Today <Ctrl-D>Date <Ctrl-E>phone Ext.",
    "<F2>More <F6>New <F7>Detail <F8>People <F9>Resources <Ins>Create <Enter>Modify",
    "<F1>Help <Ctrl-F>Find <Del>Delete <F10>Exit <\x1B""\x1A"">Day <Ctrl\x18""\x19"">Week <Ctrl\x1B""\x1A"">Month",
    "<F2>More <F4>Done <F6>New <F7>Details <F8>People <Ins>Create <Enter>Modify",
    "<F2>More <F6>New <F7>Read <F8>People <Ins>Create <Enter>Modify",
    "<F1>Help <Del>Delete <F7>Details <F8>People / Forwarding <F9>Resources",
    "<F1>Help <Del>Delete <F4>Done <F7>Details <F8>People / Forwarding",
    "<F1>Help <Del>Delete <F7>Read <F8>People / Forwarding",
    "<F8>People <F9>Resource <F10>Save <Esc>Abort <\x18""\x19""\x1A"">Move <Ctl-O>Overlay <F2>More",
    "<Ins>Insert <PgUp>First Line <PgDn>Last Line <Home>First Col. <End>Last Col.",
    "<F5>New Task <F8>People <F10>Save <Esc>Abort <\x18""\x19""\x1B""\x1A"">Move Cursor <F2>More",
    "<F5>New Note <F8>People <F10>Save <Esc>Abort <\x18""\x19""\x1B""\x1A"">Move Cursor <F2>More",
    "<F1>Help <F2>More <F10>Save <Esc>Abort <\x18""\x19""\x1B""\x1A"">Move Cursor",
    "<\x18""\x19""\x1B""\x1A"">Move <.>Start <Ins>Create <Enter>Zoom <F8>People <F9>Resources <F10>Exit",
    "Specify date window, time window and duration for appointment.",
    "<Ins>Create Appointment <PgUp>Restart <PgDn>Next <Esc>Quit",
    "<Spacebar>Select <Shift-Spacebar>FYI <F7>Nambox <F8>[Dir] <F10>Save <F2>More",
    "<Spacebar>Select <F3>View Selected <F10>Save Selections <F2>More",
    "<Ctl-Spacebar>Select All <F1>Help <F3>View Selected <Esc>Abort",
    "<\x18""\x19"">Highlight Item <F7>Nambox CARD <F10>Exit",
    "Enter time in the following format HOUR:MINUTE[A/P] e.g. 12:15A",
    "Enter date in the following format MONTH/DAY/YEAR e.g. 01/01/90",
    "Press <Anykey> to continue",
    "Press <Anykey> to continue or Press 'P' to Print this.",
    "Working -- Please Wait",
    "<\x18""\x19"">Highlight <Del>Delete <F10>Exit",
    "<Ins>Add <Enter>Modify <Del>Delete <Esc>Exit",
    "<\x18""\x19"">Highlight <Ctrl-E>People <Ctrl-F> Find Name <Ctrl-R>Resources <F3>View",
    "This Report can only be Run on a LaserJET +,II, or III Printer. hit <Anykey>",
    "Printer Currently OFF-LINE or unavailable. Correct and Rerun. Hit <anykey>",
    "Printer Selected is an invalid printer. Correct and Rerun. Hit <anykey>",
    "<\x1B""\x1A"">Day <\x18""\x19"">Week <Enter>Daily <PgUp/Dn>New Month <Home>Today <Ctrl-D>Goto Date",
    "Appointments Tasks Mail Display (Appt Count) <F2>More <F3>Weekly <Esc>Exit",
    "Appointments Tasks Mail Display (Task Count) <F2>More <F3>Daily <Esc>Exit",
    "<\x18""\x19"">Day <\x1B""\x1A"">Time <.>Start <Ins>Create <Enter>Daily <F3>Monthly <F2>More",
    "Appointments Tasks Mail <PgDn/Up>New Week <G>Grid Display <Esc>Exit",
    "<PgUp/Dn>Day <Esc>Exit <Ctrl-D>Goto Date <Ctrl \x18""\x19"">Week Appointments Tasks Mail",
    "<\x18""\x19""\x1B""\x1A"">Move \xAB"" or \xAC"" Hour <Enter>Modify <Ins>Create <F3>Monthly <.>Start <F2>More",
    "Enter week of the month appointment repeats on: 1st=1, 2nd=2, ..., Last = L",
    "Enter day of the week appointment repeats on: monday, tuesday, ...",
    "To repeat every month enter 1. To repeat every other month enter 2. etc.",
    "Enter the number of times to repeat this appointment",
    "To repeat every day enter 1. To repeat every other day enter 2. etc.",
    "To repeat appointment as specified enter Y.",
    "<F3>Modify/Forward <F7>Nambox <\x18""\x19"">Highlight Item <F10>Exit",
    "<Spacebar>Select <F3>View Selected <F10>Save <F2>More",
    "<F1>Help <F10>Save <Esc>Abort",
    "<PgDn>Locate Next <PgUp>Previous Day <Esc>Exit <Enter>Modify <Del>Delete",
    "<Spacebar>Select <F1>Help <F3>View Selected <F10>Save <Esc>Exit",
    "<Esc>Exit",
    "Unpacking New Appointments/Tasks/Notes -- Please Wait",
    "<\x18""\x19"">Day <\x1B""\x1A"">Time <.>Start <Ins>Create <Enter>Zoom In <F2>More",
    "<Ctrl\x1B""\x1A"">-Hour <PgDn/Up>Week <G>Grid <Esc>Exit",
    "<\x18""\x19"">Next/Prev. <\x1B""\x1A"">Time <PgUp,PgDn>Day <.>Start <Ins>Create <Enter>Zoom Out",
    "Enter date in the following format DAY/MONTH/YEAR e.g. 01/01/91",
    // The phone-message form writes its end marks over the row's first and last columns.
    " <\x18""\x19""\x1B""\x1A"",PgUp/Dn>Move <F7/F8>Previous/Next Name <Ctrl-A>Add <Esc>Abort <F10>Save",
    " <\x18""\x19""\x1B""\x1A"",PgUp/Dn>Move <Ctrl-D>Dial <F4>Save/Done <F8>Forward <F10>Save/Active",
    " <PgDn>Next Entry <Esc>Exit Find <Del>Delete Entry",
    "<\x18""\x19""\x1B""\x1A"">Move <Y>Enable Option <N>Disable Option <F8>People <F10>Save",
    "<Ins>Add <Enter>Modify <Space>Select Name for Deletion <F10>Delete Selected",
    "<Ins>Add <Spacebar>Add As Local User <Enter>Modify <Del>Delete <Esc>Exit",
    "<\x1B""\x1A"">+/- 15 Minutes <Ins>Create <Esc>Abort",
    "<Spacebar>Select <Shift-Spacebar>FYI <F7>Nambox <F10>Save",
    "<Ctl-F>Find user <F9>Resource <Enter>Select User",
    "<Anykey>Continue <F4>Save Done <F10>Save Active <P>'Print this.",
};

// Instruction lines in one colour: the escape that colours them.
char instruction_escape(int n) {
  if (n == 26 || n == 52) return '2';  // the wait lines: the blinking colour
  if (n >= 40 && n <= 45) return '2';
  if (n >= 30 && n <= 32) return '3';
  if (n == 16 || (n >= 22 && n <= 25) || n == 56) return '1';
  // This is the number 0, not the character '0', so the caller can test the result as a condition
  // and take the form with keys.
  return 0;
}

// Widens the blanks before each key so that the line spreads over the row.
std::string spread(std::string_view text) {
  // The first pass must finish before anything is written, because each share depends on the
  // number of gaps and on the cells the text itself takes. A gap is a blank directly before '<': a
  // line that starts with a blank, such as 57, has one before its first key as well, a line that
  // starts with '<' does not. Brackets take no cell, since they become escapes.
  int keys = 0, visible = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && i > 0 && text[i - 1] == ' ') ++keys;
    if (text[i] != '<' && text[i] != '>') ++visible;
  }
  const int room = kKeyLineWidth - visible;
  std::string out;
  int gap = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      if (i > 0 && text[i - 1] == ' ' && keys > 0) {
        // Each gap gets the difference of two rounded-down running totals, so rounding cannot add
        // up to more than the room. With 10 spare cells and 3 gaps the totals are 2, 5 and 7,
        // giving 2, 3 and 2 more blanks; the last 3 cells stay free at the right end. A text wider
        // than the row gets 0, as a negative count would turn into a huge one in the cast below.
        const int extra = room > 0 ? room * (gap + 1) / (keys + 1) - room * gap / (keys + 1) : 0;
        out.append(static_cast<std::size_t>(extra), ' ');
        ++gap;
      }
      out += "`0";
    } else if (c == '>') {
      out += "`1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string key_line_markup(int n) {
  if (n < 1 || n > kKeyLineCount) return {};
  const std::string_view text = kKeyLines[n - 1];
  if (const char escape = instruction_escape(n)) {
    const int room = kKeyLineWidth - static_cast<int>(text.size());
    std::string out = "`1";
    out.append(static_cast<std::size_t>(room > 0 ? room / 2 : 0), ' ');
    out += '`';
    out += escape;
    for (char c : text) {
      if (c != '<' && c != '>') out += c;
    }
    return out;
  }
  return "`1" + spread(text);
}

// The view points into the string literals of the table, so it stays valid for the whole run; for
// a number outside the table it is empty.
std::string_view key_line_plain_text(int n) {
  if (n < 1 || n > kKeyLineCount) return {};
  return kKeyLines[n - 1];
}

void fill_key_lines(DosFiles& files) {
  // Slots are numbered like the lines, so slot 0 is left alone and the array must reach index
  // kKeyLineCount.
  for (int n = 1; n <= kKeyLineCount; ++n) files.key_lines[n] = key_line_markup(n);
}

}  // namespace mrv::dos::ui
