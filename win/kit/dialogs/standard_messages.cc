/*
 * Maps common situations to numbered texts and shows them through the message dialog. Most
 * routines pass one or two fixed numbers and return the dialog's answer unchanged. The last few
 * add a decision of their own: they ask as a question, skip the message, narrow the answer or
 * choose the first line from an error code.
 */
#include "win/kit/dialogs/standard_messages.h"

#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::kit {

int SHOW_BAD_ADMIN_PASSWORD(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 143, 144); }
int SHOW_BAD_GATEWAY_PASSWORD(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 143, 170); }
int SHOW_NO_WAN_FORWARDING(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 168, 169); }
int SHOW_USE_DIRECTORY_OPTION(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 167); }
int CONFIRM_ABORT_CHANGES(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 166); }
int SHOW_ORIGINATOR_ONLY(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 165); }
int SHOW_NO_GROUPS(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 164); }
int SHOW_NO_PRIVILEGE(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 163); }
int SHOW_NOT_AVAILABLE(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 162); }
int SHOW_CONFLICT_EXISTS(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 160); }
int SHOW_GROUPS_NOT_ALLOWED(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 159); }
int SHOW_LEAD_TIME_LIMIT(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 158); }
int SHOW_NO_NEW_ITEMS(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 157); }
int SHOW_RANGE_LIMIT(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 156); }
int SHOW_GUEST_DENIED(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 154, 155); }
int SHOW_NO_ENTRIES(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 153); }
int SHOW_INVALID_USER_NAME(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 152); }
int SHOW_INVALID_PASSWORD(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 151); }
int SHOW_NAME_IN_USE(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 150); }
int SHOW_SYSMANAGER_ONLY(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 149); }
int SHOW_DATA_IN_USE(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 147); }
int SHOW_NO_ADDRESS(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 146); }

int WARN_TIME_CONFLICTS(Shell& shell) {
  // Set right before the call, because the next message shown uses the flag up.
  shell.message_is_question = true;
  int answer = SHOW_TEXT_MESSAGE(shell, 148);
  const UserLookup* users = shell.session.users;
  // A resource's user still sees the question, but the answer is replaced afterwards. Without a
  // user lookup nobody counts as a resource and the answer stands.
  bool resource = users && users->is_resource(shell.current_user);
  return resource ? kKeyCancel : answer;
}

int CONFIRM_DELETE(Shell& shell, const ItemRecord* item) {
  // Callers must treat 1 as consent as well as 13. A null item skips this shortcut and is asked
  // about like an ordinary entry.
  if (item && (item->flags & kItemNotice)) return 1;
  return SHOW_TEXT_MESSAGE(shell, 145) == kKeyOk ? kKeyOk : kKeyNo;
}

int SHOW_EC01_EC02(Shell& shell) { return SHOW_TEXT_MESSAGE(shell, 461, 462); }

int SHOW_DOS_ERROR(Shell& shell, std::string_view second_line, int code) {
  constexpr int kMemoryErrorText = 491, kFileErrorText = 490, kDosErrorText = 492;
  // Code -8 has its own text and -5 to -2 share one; everything else, such as -1 or -6, gets the
  // general text.
  int first = code == -8 ? kMemoryErrorText : (code >= -5 && code <= -2) ? kFileErrorText : kDosErrorText;
  // The local string keeps the text alive for the whole time the dialog works with its view.
  std::string first_line = LOAD_TEXT(shell, first);
  return SHOW_MESSAGE_DLG(shell, first_line, second_line);
}

}  // namespace mrv::kit
