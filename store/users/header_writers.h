// The writers of namestr.dat's header settings: texts and passwords, this server's name and the WAN texts, the
// gateway name and time zone, and the installed date range. Each reads the header fresh under an exclusive
// open, changes its fields and writes the whole header back.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

// Password arguments are fields already made by SCRAMBLE_PASSWORD (key 0), or none to leave a field alone.
struct HeaderPasswords {
  const StoredPassword* system_manager = nullptr;
  const StoredPassword* resource_manager = nullptr;
  const StoredPassword* global = nullptr;
  const StoredPassword* fourth = nullptr;  // giving it also sets bit 0 of the password flags
};

// The two reserved texts and the installation field go back as the caller loaded them.
void STORE_SYSTEM_HEADER(Session& session, const std::uint8_t (&text1)[32], const std::uint8_t (&text2)[32],
                         const std::uint8_t (&installation)[10], const HeaderPasswords& passwords);

void STORE_WAN_TEXTS(Session& session, std::string_view server_name, std::optional<std::string_view> text2,
                     std::optional<std::string_view> text3, std::optional<std::string_view> text4);

// With store_time_zone the hours are stored too.
void STORE_GATEWAY_NAME(Session& session, std::string_view gateway_name, int time_zone_hours,
                        bool store_time_zone = false);

// A new start (a date with a nonzero year) is stored with day 1, the old one first kept at 1906 when asked;
// the level code is always stored. The session's range follows.
void SET_INSTALLED_RANGE(Session& session, std::optional<DosDate> new_start, int level_code,
                         bool keep_previous_start = false);

}  // namespace mrv
