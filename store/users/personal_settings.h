// The PersonalSettings record at the start of a user's c.001 (572 bytes, all zero when the file is made): his
// option bits, print bits, file polling interval, item serial counter and display flags. Both clients and the
// monitor read the same record; the profile area of the file is the first 6540 bytes: this record, the access
// table and the monitor block with what follows it. Its readers and writers are here, one for every program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv {

struct PersonalSettings {
  std::uint8_t zero0[6];
  le16 option_bits;  // PersonalOption bits
  std::uint8_t zero8[262];
  std::uint8_t printer_setup[48];  // sent at the start of a DOS client's print job; zero-ended unless full
  std::uint8_t printer_end[48];    // and at its end
  le16 print_bits;        // 0x0001 pause for manual feed
  le16 polling_interval;  // seconds
  le32 item_serial;       // NEXT_ITEM_SERIAL's counter
  le16 display_flags;     // DisplayFlags: 0x0002 text buttons, 0x0004 DDMonYY dates
  std::uint8_t zero376[196];
};
static_assert(sizeof(PersonalSettings) == 572);
static_assert(offsetof(PersonalSettings, option_bits) == 6 && offsetof(PersonalSettings, print_bits) == 366);
static_assert(offsetof(PersonalSettings, polling_interval) == 368 && offsetof(PersonalSettings, item_serial) == 370);
static_assert(offsetof(PersonalSettings, display_flags) == 374);
static_assert(offsetof(PersonalSettings, printer_setup) == 270 && offsetof(PersonalSettings, printer_end) == 318);

enum PersonalOption : std::uint16_t {
  kZapchatAllowed = 0x0002,
  kMiniMonitorAllowed = 0x0004,
  kSettingsSetUp = 0x0008,
  kFilterFyiNamedDays = 0x0010,
};
inline constexpr std::uint16_t kPauseForManualFeed = 0x0001;
inline constexpr std::uint16_t kTextButtons = 0x0002;  // display flag
inline constexpr std::uint16_t kDefaultPollingInterval = 15;
inline constexpr std::uint32_t kProfileAreaSize = 6 * 1024 + 396;

// Reads or writes the record at offset 0 of an open c.001; false on a failed or short transfer.
bool READ_PERSONAL_DEFAULTS(Session& session, dosfs::Handle file, PersonalSettings& record);
bool WRITE_PERSONAL_DEFAULTS(Session& session, dosfs::Handle file, const PersonalSettings& record);

// A user's record read from his c.001 (may be missing: then all zero); false when it could not be read.
bool read_user_personal_settings(Session& session, int user, PersonalSettings& record);

}  // namespace mrv
