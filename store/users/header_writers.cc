/*
 * Changes settings in the header of namestr.dat through one shared path: open the file, read the
 * header fresh into the session, let a small function change its fields, and write the block back.
 * Since the whole block is written, the fresh read is what keeps other clients' changes, such as
 * new users, from being undone. The session's own header is the one changed, so it matches what is
 * written.
 */
#include "store/users/header_writers.h"

#include <algorithm>
#include <cstring>

#include "store/dates/day_number.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/system_header.h"

namespace mrv {

namespace {

// Holds namestr.dat exclusively from the fresh read of the header to its write.
template <typename Change>
void rewrite_header(Session& session, Change&& change) {
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x12);
  read_header_fresh(session, f.handle());
  change(session.directory.header);
  // The read has moved the file position, so it goes back to the start before the write.
  SEEK_FILE(session, f.handle(), nullptr, 0, dosfs::kFromStart);
  WRITE_SYSTEM_HEADER_BLOCK(session, f.handle());
}

// Clears the field first so that no tail of a longer old text remains, and copies at most N - 1
// bytes so that the last one stays zero.
template <std::size_t N>
void put_text(std::uint8_t (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void put_password(std::uint8_t (&field)[kPasswordFieldSize], const StoredPassword* value) {
  if (value) std::memcpy(field, value->data(), kPasswordFieldSize);
}

}  // namespace

void STORE_SYSTEM_HEADER(Session& session, const std::uint8_t (&text1)[32], const std::uint8_t (&text2)[32],
                         const std::uint8_t (&installation)[10], const HeaderPasswords& passwords) {
  rewrite_header(session, [&](SystemHeader& h) {
    std::memcpy(h.reserved_text1, text1, sizeof h.reserved_text1);
    std::memcpy(h.reserved_text2, text2, sizeof h.reserved_text2);
    std::memcpy(h.installation, installation, sizeof h.installation);
    put_password(h.system_manager_password, passwords.system_manager);
    put_password(h.resource_manager_password, passwords.resource_manager);
    put_password(h.global_password, passwords.global);
    put_password(h.fourth_password, passwords.fourth);
    // The flag is only ever raised here; storing without a fourth password leaves it as it was.
    if (passwords.fourth) h.password_flags |= 1;
  });
}

void STORE_WAN_TEXTS(Session& session, std::string_view server_name, std::optional<std::string_view> text2,
                     std::optional<std::string_view> text3, std::optional<std::string_view> text4) {
  rewrite_header(session, [&](SystemHeader& h) {
    put_text(h.server_name, server_name);
    // An absent text leaves its field alone, while an empty one clears it.
    if (text2) put_text(h.wan_text2, *text2);
    if (text3) put_text(h.wan_text3, *text3);
    if (text4) put_text(h.wan_text4, *text4);
  });
}

void STORE_GATEWAY_NAME(Session& session, std::string_view gateway_name, int time_zone_hours,
                        bool store_time_zone) {
  rewrite_header(session, [&](SystemHeader& h) {
    put_text(h.gateway_name, gateway_name);
    if (store_time_zone) h.time_zone_hours = static_cast<std::int16_t>(time_zone_hours);
  });
}

void SET_INSTALLED_RANGE(Session& session, std::optional<DosDate> new_start, int level_code,
                         bool keep_previous_start) {
  rewrite_header(session, [&](SystemHeader& h) {
    // A date with year 0 counts as no new start.
    if (new_start && new_start->year != 0) {
      // The old start must be saved before the next line replaces it. With 17/9/2025 given over
      // 1/1/2025, the previous start becomes 1/1/2025 and the new one 1/9/2025.
      if (keep_previous_start) h.previous_range_start = h.range_start;
      h.range_start = *new_start;
      h.range_start.day = 1;
    }
    h.level_code = static_cast<std::uint16_t>(level_code);
    // Taken from the header, not the argument, so the session also picks up the start read from
    // the file when no new one is given.
    session.range.start = h.range_start;
    session.range.start_day = GET_DAY_NUMBER(h.range_start);
    session.range.length_code = level_code;
  });
}

}  // namespace mrv
