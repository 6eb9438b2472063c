// An appointment's alarm marked as given (flag 0x0200) in one user's book, for the programs that raise the
// alarms (the resident notifier, the monitor): the item is read again under its lock, and only the copy of the
// same owner and description offset gets the one bit, so that what another client changed meanwhile stays.
#pragma once

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// On an appointment the bit that a task calls reopened: its alarm was given.
inline constexpr std::uint16_t kItemAlarmGiven = kItemReopened;

// True when the user's copy was found and now has the bit; false when it is gone or its lock is held.
bool MARK_ALARM_GIVEN(Session& session, int user, const ItemRecord& item);

}  // namespace mrv
