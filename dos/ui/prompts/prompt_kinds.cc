/*
 * Maps a prompt number to the description that the prompt box works from. Small builders set the
 * answer mode, and wrappers around them add a fixed column, a name or the refusal of an empty
 * answer, so one line in the switch can combine several. Nothing is stored between calls: each
 * call builds a new value whose question points to a string literal.
 */
#include "dos/ui/prompts/prompt_kinds.h"

namespace mrv::dos::ui {
namespace {

constexpr AnswerMode kText = AnswerMode::kText, kPassword = AnswerMode::kPassword, kYesNo = AnswerMode::kYesNo;

// The three builders set only the question, blanks and mode; the other fields keep the defaults
// from the struct, including mouse letters switched on.
PromptKindInfo text(const char* question, int blanks = 0) { return {question, blanks, kText}; }
PromptKindInfo password(const char* question, int blanks = 0) { return {question, blanks, kPassword}; }
PromptKindInfo yes_no(const char* question, int blanks = 0) { return {question, blanks, kYesNo}; }
// Column 3 also discards keys typed ahead, so text meant for an earlier screen does not land in
// the field.
PromptKindInfo at_column(PromptKindInfo info, int column) {
  info.box_column = column;
  info.drop_typed_ahead = column == 3;
  return info;
}
// Takes and returns the entry by value, so it can be nested with the other wrappers. The suffix
// holds no colon, because the prompt box adds one after the name.
PromptKindInfo named(PromptKindInfo info, const char* suffix = "") {
  info.takes_name = true;
  info.suffix = suffix;
  return info;
}
PromptKindInfo empty_fails(PromptKindInfo info) {
  info.empty_fails = true;
  return info;
}

}  // namespace

// The wording and the key handling are separate: the bracketed letter is only text, and Enter
// reaches the caller as 13 for every yes/no kind. A new kind whose default differs needs a
// matching change in its caller.
PromptKindInfo prompt_kind(int kind, bool appointments, bool server_list) {
  switch (kind) {
    case 0: {
      PromptKindInfo info = empty_fails(text("Enter Name:"));
      // 22 is not pushed as it stands; the prompt box puts the caller's name_help_topic in its
      // place.
      info.help_topic = 22;
      return info;
    }
    case 1: return password("Enter Password:");
    case 2: return password("Enter Guest Password:  ", 1);
    case 4: return password("Enter Master Password:");
    case 5: return password("Enter New Password:");
    case 6: return text("Which week in month (1,2,..,L):");
    case 7: return text("Every how many months:");
    case 8: return text("Every how many days:", 2);
    case 9: return text("Which day in week (mon,tue..):");
    case 10: case 11: return text("Repeat how many times:");
    case 12: return yes_no("Are you sure? [Y]/N:", 2);
    case 13: return yes_no("Attach reply note Y/[N]:");
    case 14: return yes_no("Delete this mail Y/[N]:");
    case 15: {
      PromptKindInfo info = appointments ? yes_no("Invite people Y/[N]:", 3) : yes_no("Send to others Y/[N]:", 2);
      info.help_topic = 25;
      return info;
    }
    case 17: return text(" Enter Phone Extension:");
    case 18: return yes_no("Specify Global Passwords Y/[N]:");
    case 19: return password("Global Master Password:");
    case 20: return password("Global Guest Password:");
    case 21: {
      PromptKindInfo info = yes_no("Specify Individual Passwords Y/[N]:");
      // The mouse buttons keep whatever keys they had while this question waits.
      info.mouse_letters = false;
      return info;
    }
    case 22: return yes_no("Prompt for Phone Extensions Y/[N]:");
    case 23: return yes_no("Confirm Removal of Names N/[Y]:");
    case 24: return named(password(" Master Password for "));
    case 25: return named(password(" Guest Password for "));
    case 26: return named(text(" Phone Extension For "));
    case 27: return named(yes_no(server_list ? "Delete Server " : "Delete User "), " Y/[N]");
    case 28: return yes_no("Make note PRIVATE Y/[N]:");
    case 29: {
      PromptKindInfo info = yes_no("Will YOU be involved as well? N/[Y]:");
      // A capital, since the typed letter is raised to upper case before it is compared; 'i' is
      // taken as well.
      info.extra_letter = 'I';
      return info;
    }
    case 30: return text(" MHS user address: ");
    case 31: return at_column(text(" Enter Workgroup Name: "), 3);
    case 32: return text("Network Address:");
    // With the name ANNA the line reads "Is ANNA a REMOTE account Y/N:". No letter is bracketed
    // here, yet Enter is still accepted.
    case 33: return named(yes_no(" Is "), " a REMOTE account Y/N");
    case 34: return password(" Mail Admin Password: ");
    case 35: return text(" Enter Text: ");
    case 36: return at_column(text(" Enter Gateway Name: "), 3);
    case 37: return text("Every how many weeks:", 2);
    case 38: return text("Which Day in month (1,2..,31):");
    case 39: return at_column(text(" Local MHS Host Name: "), 3);
    case 40: return at_column(text(" Enter MHS Serial Number: "), 3);
    case 41: return text("Enter Postoffice:");
    case 42: return text("Enter Network Name:");
    case 43: return text("Filter Text:");
    case 44: return text("Enter Network Address:");
    case 45: return yes_no("Include Weekends Y/[N]:", 2);
    case 46: {
      PromptKindInfo info = text("To: ");
      info.box_column = 1;
      return info;
    }
    case 47: return yes_no("Will this Resource Group be a Pool Y/[N]:");
    case 48: return empty_fails(named(text("Enter New Name For ")));
    case 49: return empty_fails(at_column(text("Remote Marovane Gateway Name (Press <Enter> if eMail user):"), 3));
    case 50: return yes_no("Overwrite POSTUSER.DAT file Y/[N]:");
    case 52: return text("Enter Template Name:");
    default: return password("Verify Password:");  // 3, 16, 51 and above 52
  }
}

}  // namespace mrv::dos::ui
