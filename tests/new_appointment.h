// The edit buffer holding a new appointment, as the editor leaves it for a save.
#pragma once

#include <string>

#include "store/books/edit_buffer.h"
#include "store/base/session.h"

namespace mrv::testing {

// A new appointment of the owner's on the date (at 10:00 for an hour unless told), inviting the guests.
inline void put_new_appointment(Session& session, int owner, const DosDate& date, const UserSet& guests,
                                const UserSet& fyi, const std::string& text, int start_hour = 10,
                                int quarters = 4) {
  session.edit = EditBuffer{};
  ItemRecord& r = session.edit.item.record;
  r.owner = owner;
  r.date = r.second_date = date;
  r.start_hour = static_cast<std::uint8_t>(start_hour);
  r.duration = static_cast<std::uint16_t>(quarters);
  r.flags = kItemHasGuests;
  r.alarm = kNoAlarm;
  session.edit.item.guests = guests;
  session.edit.info_guests = fyi;
  session.edit.description.assign(text.begin(), text.end());
}

}  // namespace mrv::testing
