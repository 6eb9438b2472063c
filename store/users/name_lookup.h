// Turning a name into a user or group number: the exact lookup in a name bucket, padded with blanks, the
// tolerant lookup of typed names (Last, First and Last First forms), the search by the start of a last word,
// and the conversions of Last First order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/users/namestr_file.h"
#include "store/base/session.h"

namespace mrv {

// The number of the user of that exact name (case counts) in the bucket, or 0; the record found goes to
// `record` when given. The Windows client takes the bucket head from its header copy, the DOS client from a
// fresh read of the header. A broken or circular bucket is reported as a damaged file.
int FIND_NAME_IN_BUCKET(Session& session, std::string_view name, int bucket, UserRecord* record, dosfs::Handle h);

// The exact lookup: a "$" name among the groups, any other name with 0 up to 16 - length trailing blanks.
int FIND_NAME_NUMBER(Session& session, std::string_view name);

// The tolerant lookup of a typed name (also "Last, First", and First Last for the stored Last First forms).
int FIND_USER_BY_NAME(Session& session, std::string_view typed);

// A name typed at a log-on: the tolerant lookup, then without regard to case, so that a name another client
// kept in mixed case is found from the upper-cased answer of the DOS client. 0 when none (or not 1..1200).
int find_logon_user(Session& session, std::string_view typed);

// The search text after a leading ".." or " ..", blanks behind it skipped; none without either.
std::optional<std::string> GET_SEARCH_PATTERN(std::string_view text);
// True when the name's last word begins with the search text (case counts); false for an empty name.
bool LAST_WORD_MATCHES(std::string_view search, std::string_view name);
// The first user in number order, in use, whose record flags pass the filter and whose last word begins with
// the search text of `text`; 0 when none or when the text has no search pattern. Reads `run` records a read.
int SEARCH_USER_NAMES(Session& session, std::string_view text, const std::function<bool(std::uint16_t)>& filter,
                      int run = 8);

// First Last becomes Last First, and back (also from Last, First); nothing while names are not held in Last
// First order (option 0x0002 of word C) or for an empty name.
void TO_LAST_FIRST(const Session& session, std::string& name);
void TO_FIRST_LAST(const Session& session, std::string& name);

}  // namespace mrv
