// libFuzzer target: any bytes as a message file through the header check and
// the body reader. Neither may read outside the bytes, and whatever they accept
// must be a message the import can apply without a fault of its own kind: dates
// inside the range, times within the day, a text no longer than the description
// buffer. The same bytes go through the text-reply search and the item-id tag
// reader, whose parts stay within their limits and whose tags read back the same
// when written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "store/dates/dates.h"
#include "store/exchange/item_id_tag_parse.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/rsvp_reply.h"

namespace {

void check_reply(std::span<const std::uint8_t> bytes) {
  using namespace mrv;
  const auto reply = find_rsvp_reply(bytes);
  if (!reply) return;
  if (reply->tag.size() > 46 || reply->answer.size() > 18 || reply->note.size() > kDescriptionBuffer) std::abort();
  const auto tag = parse_item_id_tag(reply->tag);
  if (!tag || (tag->user == 0) != (tag->dir_id != 0)) return;
  const std::string again = format_item_id_tag(*tag);
  const auto back = parse_item_id_tag(std::string_view(again).substr(kItemIdKeyword.size()));
  if (!back || back->description_offset != tag->description_offset || back->owner != tag->owner ||
      back->user != tag->user || !(back->date == tag->date) || back->dir_id != tag->dir_id)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace mrv;
  check_reply(std::span<const std::uint8_t>(data, size));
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
