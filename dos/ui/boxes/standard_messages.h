// The one-line messages that many screens share, each one message box in the message colour with the default
// prompt line; each returns the key that closed it.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

std::uint16_t SHOW_MESSAGE(Client& client, const char* first, const char* second, std::uint8_t colour);
std::uint16_t SHOW_USE_MAINTAIN_DIRECTORY(Client& client);
std::uint16_t SHOW_SELECTION_CONFLICT(Client& client);
// Esc (27), 13 for F10, or the other key (Enter as its key word: it goes on editing, as the prompt says).
std::uint16_t CONFIRM_ABORT_CHANGES(Client& client);
// SHOW_CONFLICT_BOX: the conflict warning naming a busy guest or resource, with the prompt line of Esc and
// Enter; the key (13 Enter or F10, 27 Esc, else the character).
std::uint16_t SHOW_CONFLICT_BOX(Client& client, const char* name, bool resource);
std::uint16_t SHOW_ORIGINATOR_ONLY(Client& client);
// The day-mark kind: 1 holiday, 4 special day, 8 multi-day, 16 vacation.
std::uint16_t SHOW_MODIFY_IN_MENU(Client& client, int day_mark_kind);
std::uint16_t SHOW_NO_GROUPS(Client& client);
std::uint16_t SHOW_INSUFFICIENT_RIGHTS(Client& client);
std::uint16_t SHOW_NOT_AVAILABLE(Client& client);
std::uint16_t SHOW_GROUPS_NOT_ALLOWED(Client& client);
std::uint16_t SHOW_LEAD_TIME_LIMIT(Client& client);
std::uint16_t SHOW_DATA_IN_USE(Client& client);
std::uint16_t SHOW_NO_ENTRIES(Client& client);
std::uint16_t SHOW_NO_NEW_ITEMS(Client& client);
std::uint16_t SHOW_DATE_RANGE_LIMIT(Client& client);
std::uint16_t SHOW_GUEST_NOT_ALLOWED(Client& client);
std::uint16_t SHOW_BAD_USER_NAME(Client& client);
// No hint at what the password might be.
std::uint16_t SHOW_BAD_PASSWORD(Client& client);
std::uint16_t SHOW_NAME_IN_USE(Client& client);
std::uint16_t SHOW_SYSTEM_WIDE_ONLY(Client& client);
// An export of a user's transfer file that could not be written.
std::uint16_t SHOW_NOTHING_EXPORTED(Client& client);

}  // namespace mrv::dos::ui
