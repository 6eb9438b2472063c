// Day titles: the first 18 characters of the day mark that gives a day of the appointment book its title, and
// the title flags (the kind bits of the titled marks), kept in the day's header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// WRITE_DAY_TITLE: offers the title to the date's day (a day without a run gets a one-block run at the end of
// the file holding the header alone); it is written when it takes precedence (offer_day_title).
void WRITE_DAY_TITLE(Session& session, int user, const DosDate& date, std::string_view title,
                     std::uint16_t kind_bits);

struct DayTitle {
  std::optional<std::string> title;  // when the title flags have 0x01, 0x04 or 0x08
  std::uint16_t flags = 0;           // the stored title flags
};
// READ_DAY_TITLE: the date's title and flags; a nonzero new_flags is then stored as the day's title flags.
DayTitle READ_DAY_TITLE(Session& session, int user, const DosDate& date, std::uint16_t new_flags = 0);

// RECOMPUTE_DAY_TITLE: after a day mark has gone, the live day mark of highest precedence (the later one when
// equal) other than the excluded one titles the day, its kind bits with 0x21 in holiday mode, 0x41 for an FYI
// copy, else 0x01; with no mark left the title flags become 0x02. True when a mark remains.
bool RECOMPUTE_DAY_TITLE(Session& session, int user, const DosDate& date, const ItemRecord* excluded);

// REFRESH_GUEST_DAY_TITLES: every day from first to last of every user in use 1 to 1200 of the set: with a
// removed mark given, the title made again without it (RECOMPUTE_DAY_TITLE); without one, the title flags set
// to 0x02.
void REFRESH_GUEST_DAY_TITLES(Session& session, const DosDate& first, const DosDate& last, const UserSet& users,
                              const ItemRecord* removed);

}  // namespace mrv
