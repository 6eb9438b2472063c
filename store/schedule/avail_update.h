// Publishing availability: every save or removal of an appointment dated today or later, and every change of
// a user's working hours, is appended to the shared log AVupdt.DAT for the DOS client's publishing cycle.
// A private item's description stays at home: other servers get its busy time only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/schedule/avail_format.h"
#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

enum class AvailResult {
  kAppended,
  kNotPublished,  // publishing is off, or the item is no appointment of today or later
  kRefused,       // a guest number not in use under the check-guests option (text 412 shown)
  kLost,          // the log could not be opened, or it is full; reported once in the session
};

struct ItemUpdate {
  const UserSet* previous_guests = nullptr;
  const UserSet* new_guests = nullptr;
  const UserSet* previous_fyi = nullptr;
  const UserSet* new_fyi = nullptr;
  std::uint16_t operation = kAvailNew;
  AvailChange change{};
  std::optional<std::uint16_t> answer_bits;  // replace the record's accepted and declined bits
  std::optional<std::string> originator;     // the name an import takes from the item; else the current user's
};

// APPEND_ITEM_UPDATE.
AvailResult APPEND_ITEM_UPDATE(Session& session, const ItemRecord& record, const ItemUpdate& update);

// APPEND_AVAIL_UPDATE: the user's working hours; a record without the magic or not enabled goes as enabled
// with no non-work hours. Only while availability publishing is on, since nobody else empties the log.
AvailResult APPEND_AVAIL_UPDATE(Session& session, int user);

// REPUBLISH_AVAILABILITY: the user's working hours and every appointment from today to the end of the range
// (special-day marks excepted) as new updates; nothing for an inactive user.
void REPUBLISH_AVAILABILITY(Session& session, int user);
// REPUBLISH_ALL_AVAILABILITY: the same for every user 1 to 1200 in use.
void REPUBLISH_ALL_AVAILABILITY(Session& session);

}  // namespace mrv
