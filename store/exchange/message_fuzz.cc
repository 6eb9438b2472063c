// libFuzzer target: any bytes as a message file through the header check and
// the body reader. Neither may read outside the bytes, and whatever they accept
// must be a message the import can apply without a fault of its own kind: dates
// inside the range, times within the day, a text no longer than the description
// buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "store/dates/dates.h"
#include "store/exchange/message_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace mrv;
  ReceivingEnd end;
  end.range.start = DosDate{1, 1, 2025};
  end.range.length_code = 2;
  end.time_zone_hours = 1;
  const MessageRead read = read_item_message(std::span<const std::uint8_t>(data, size), end);
  if (read.fault) return 0;
  for (const MessageBody &b : read.message.bodies) {
    const ItemRecord &r = b.record;
    if (!IS_VALID_DATE(end.range, r.date) || r.start_hour >= 24 || r.duration.get() > 96 ||
        b.text.size() > kDescriptionBuffer || r.remote_list_offset.get() != 0 || r.originator_offset.get() != 0)
      std::abort();
  }
  return 0;
}
