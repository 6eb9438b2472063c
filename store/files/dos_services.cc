/*
 * Answers date, lock, drive and connection queries from the session's clock, its file-layer state
 * and the dosfs calls. The connection number is the one answer with lasting state: the first
 * successful call stores both the number and the locked table handle in the session, and later
 * calls return the stored number.
 */
#include "store/files/dos_services.h"

#include <chrono>
#include <ctime>
#include <string>

#include "platform/dosfs/host_storage.h"

namespace mrv {

namespace {

const char* const kConnectionTable = "\\CONNECT.TBL";

// The C encoding counts from Sunday as 0, so 15 March 1993, a Monday, gives 1.
int weekday_of(const DosDate& date) {
  const std::chrono::year_month_day ymd{std::chrono::year(date.year.get()), std::chrono::month(date.month),
                                        std::chrono::day(date.day)};
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
}

}  // namespace

std::uint16_t GET_DOS_DATE(const Session& session, DosDate& date) {
  date = session.clock.now().date;
  return static_cast<std::uint16_t>(weekday_of(date));
}

int DOS_LOCK(dosfs::Handle h, std::uint16_t offset_low, std::uint16_t offset_high, int mode) {
  // The two halves form one 32-bit offset: low 0x0005 and high 0x0001 give 0x10005. A mode other
  // than 0 unlocks.
  const std::uint32_t offset = static_cast<std::uint32_t>(offset_high) << 16 | offset_low;
  return (mode == 0 ? dosfs::lock(h, offset, 1) : dosfs::unlock(h, offset, 1)).error;
}

int GET_CONNECTION_NUMBER(Session& session) {
  FileLayerState& f = session.file_layer;
  // A failure is not remembered: the number stays 0 and the next call tries the table again.
  if (f.connection_number != 0) return f.connection_number;
  const std::string path = session.data_directory + kConnectionTable;
  auto made = dosfs::create_whole(path, {});  // never empties a table that another session made
  if (!made.ok() && made.error != dosfs::kFileExists) return 0;
  auto opened = dosfs::open(path, dosfs::kReadWrite | dosfs::kDenyNone);
  if (!opened.ok()) return 0;
  HeldHandle table(opened.value);
  // Slot n is the byte at offset n, so byte 0 is not used. The lowest byte that can be locked
  // wins.
  for (int slot = 1; slot <= kConnectionSlots; ++slot) {
    if (dosfs::lock(table.get(), static_cast<std::uint32_t>(slot), 1).ok()) {
      // The lock lasts only while this handle is open, so the handle must move into the session
      // with the number.
      f.connection_slot = std::move(table);
      f.connection_number = slot;
      return slot;
    }
  }
  return 0;
}

int GET_LOCAL_DRIVE_COUNT(const Session& session) { return session.file_layer.local_drive_limit; }

std::uint16_t GET_SERVER_DATE_TIME(Session& session, ServerDateTime& reply) {
  // Cleared first, so that both error returns below leave zeros and not the caller's old values.
  reply = {};
  auto now = dosfs::file_system_time(session.data_directory);
  if (!now.ok()) return now.error;
  std::tm local{};
  const std::time_t seconds = now.value.tv_sec;
  if (!localtime_r(&seconds, &local)) return dosfs::kAccessDenied;
  // tm_year counts from 1900 and tm_mon from 0: year 124 gives 24, and month 2 gives 3 for March.
  reply = {static_cast<std::uint8_t>(local.tm_year % 100), static_cast<std::uint8_t>(local.tm_mon + 1),
           static_cast<std::uint8_t>(local.tm_mday),       static_cast<std::uint8_t>(local.tm_hour),
           static_cast<std::uint8_t>(local.tm_min),        static_cast<std::uint8_t>(local.tm_sec),
           static_cast<std::uint8_t>(local.tm_wday)};
  return 0;
}

}  // namespace mrv
