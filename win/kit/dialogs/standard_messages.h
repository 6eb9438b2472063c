// The standard messages: one small routine for each situation that many places report, each showing its fixed
// texts through the message dialog and giving back its answer (13 OK or Yes, 0 No, 27 Cancel of a question).
#pragma once

#include "store/books/book_format.h"
#include "win/kit/shell.h"

namespace mrv::kit {

int SHOW_BAD_ADMIN_PASSWORD(Shell& shell);
int SHOW_BAD_GATEWAY_PASSWORD(Shell& shell);
int SHOW_NO_WAN_FORWARDING(Shell& shell);
int SHOW_USE_DIRECTORY_OPTION(Shell& shell);
int CONFIRM_ABORT_CHANGES(Shell& shell);
int SHOW_ORIGINATOR_ONLY(Shell& shell);
int SHOW_NO_GROUPS(Shell& shell);
int SHOW_NO_PRIVILEGE(Shell& shell);
int SHOW_NOT_AVAILABLE(Shell& shell);
int SHOW_CONFLICT_EXISTS(Shell& shell);
int SHOW_GROUPS_NOT_ALLOWED(Shell& shell);
int SHOW_LEAD_TIME_LIMIT(Shell& shell);
int SHOW_NO_NEW_ITEMS(Shell& shell);
int SHOW_RANGE_LIMIT(Shell& shell);
int SHOW_GUEST_DENIED(Shell& shell);
int SHOW_NO_ENTRIES(Shell& shell);
int SHOW_INVALID_USER_NAME(Shell& shell);
int SHOW_INVALID_PASSWORD(Shell& shell);
int SHOW_NAME_IN_USE(Shell& shell);
int SHOW_SYSMANAGER_ONLY(Shell& shell);
int SHOW_DATA_IN_USE(Shell& shell);
int SHOW_NO_ADDRESS(Shell& shell);

// Asked as a question; a resource's book (CurrentUser a resource) always refuses with 27.
int WARN_TIME_CONFLICTS(Shell& shell);
// 1 at once for a cancellation notice; else 13 when the deletion was confirmed with OK, 0 otherwise.
int CONFIRM_DELETE(Shell& shell, const ItemRecord* item);
int SHOW_EC01_EC02(Shell& shell);
// The first line by the DOS error code, the given text as the second.
int SHOW_DOS_ERROR(Shell& shell, std::string_view second_line, int code);

}  // namespace mrv::kit
