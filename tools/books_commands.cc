// mrvtool book and heap: a user's item book and text heap as JSON, byte fields as the files hold them.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <set>

#include "store/base/bitmap.h"
#include "store/books/book_format.h"
#include "store/dates/dates.h"
#include "store/books/day_index.h"
#include "store/dates/day_number.h"
#include "store/books/day_run.h"
#include "store/files/file_layer.h"
#include "store/books/heap_format.h"
#include "store/files/opener.h"
#include "store/files/file_check.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

using Json = nlohmann::ordered_json;

// The text in what completes the message: a wrong count for mrvtool book gives "expected USER
// KIND".
void need_words(const Args& args, std::size_t n, const char* what) {
  if (args.words.size() != n) throw UsageError(std::string("expected ") + what);
}

// The installed range that dates are counted in: --range-start and --range-code, else namestr.dat's.
void apply_range_options(const Args& args, Session& session) {
  // The installed range is read first, so that each option replaces only its own part: with
  // --range-code alone the installed start stays. start_day is derived from start and has to be
  // recomputed with it, or dates and day numbers would no longer agree.
  read_installed_range(session);
  if (args.has("range-start")) {
    session.range.start = date_value(args.option("range-start"));
    session.range.start_day = GET_DAY_NUMBER(session.range.start);
  }
  if (args.has("range-code")) session.range.length_code = Args::number(args.option("range-code"));
}

std::string clock_text(int hour, int minute) {
  // The buffer has room for three digits on each side, so a damaged record with 255:255 still
  // prints whole (seven characters and the terminator).
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
  return text;
}

// Bytes come out in file order, two digits each, so byte n of a bitmap stands at characters 2n and
// 2n+1.
std::string hex_text(std::span<const std::uint8_t> bytes) {
  std::string out;
  char two[3];
  for (auto b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// Deleted records are not dropped here; they are marked by "deleted" and printed with all their
// fields. The values are the raw ones, so a field with two uses appears under its double name.
Json record_json(std::uint32_t slot_offset, const ItemSlot& slot) {
  const ItemRecord& r = slot.record;
  Json guests = Json::array();
  // User and group numbers start at 1, so bit 0 is not looked at; 1535 is the last bit tested. Bit
  // n lies in byte n / 8, so the lowest bit of byte 3 is number 24.
  for (int n = 1; n < 1536; ++n)
    if (TEST_BIT(slot.guests.bits, n)) guests.push_back(n);
  return Json{
      {"slot", slot_offset},
      {"owner", r.owner.get()},
      {"deleted", r.is_deleted()},
      {"layout", oem_to_utf8(std::string_view(reinterpret_cast<const char*>(r.layout_mark), 2))},
      {"date", iso_date_text(r.date)},
      {"start", clock_text(r.start_hour, r.start_minute)},
      {"duration", r.duration.get()},
      {"second_date", iso_date_text(r.second_date)},
      {"first_date", iso_date_text(r.first_date)},
      {"mark_kind", r.mark_kind.get()},
      {"flags", r.flags.get()},
      {"flags2", r.flags2.get()},
      {"former_owner", r.former_owner.get()},
      {"link", r.link.get()},
      {"description_offset", r.description_offset.get()},
      {"description_length", r.description_length.get()},
      {"accepted_or_note_length", r.accepted_or_note_length.get()},
      {"answers_or_note_offset", r.answers_or_note_offset.get()},
      {"done_by", r.done_by.get()},
      {"fyi_count", r.fyi_count.get()},
      {"serial", r.serial.get()},
      {"originator_offset", r.originator_offset.get()},
      {"originator_length", r.originator_length.get()},
      {"remote_list_offset", r.remote_list_offset.get()},
      {"remote_list_length", r.remote_list_length.get()},
      {"alarm", r.alarm},
      {"day_sequence", r.day_sequence},
      {"guests", guests},
  };
}

Json day_json(Session& session, dosfs::Handle book, std::uint32_t file_size, int day, std::uint16_t first) {
  Json out{{"day", day}, {"date", iso_date_text(date_of_day(session.range, day))}, {"first_block", first}};
  auto run = read_day_run(session, book, first, file_size);
  // A run that cannot be read does not end the command: the day keeps its number, date and first
  // block, is marked "damaged", and the days after it are still printed.
  if (!run) {
    out["damaged"] = true;
    return out;
  }
  const DayHeader& h = run->header;
  out["block_count"] = h.block_count.get();
  out["bytes_used"] = h.bytes_used.get();
  out["item_count"] = h.item_count.get();
  out["freed_slot"] = h.freed_slot.get();
  out["add_counter"] = h.add_counter;
  out["busy"] = hex_text(h.busy.bits);
  out["title"] = oem_to_utf8(field_text(h.title));
  out["title_flags"] = h.title_flags.get();
  Json records = Json::array();
  for (std::uint32_t at : run->slot_offsets()) records.push_back(record_json(at, run->slot_at(at)));
  out["records"] = records;
  return out;
}

// Follows the links of the free blocks from the index. The walk ends at kNoBlock, at a number
// beyond the end of the book, or at a block already seen, so a damaged chain that loops cannot
// hang the tool. What was collected up to there is returned.
Json free_chain_json(Session& session, dosfs::Handle book, const DayIndex& index, std::uint32_t blocks) {
  Json chain = Json::array();
  std::set<std::uint32_t> seen;
  for (std::uint32_t at = index.free_head(); at != kNoBlock && at < blocks && seen.insert(at).second;) {
    chain.push_back(at);
    // A free block keeps the number of the next one in its first two bytes.
    le16 next;
    if (!read_at(session, book, block_offset(at), record_bytes(next))) break;
    at = next;
  }
  return chain;
}

}  // namespace

int cmd_book(const Args& args) {
  need_words(args, 2, "USER KIND");
  ToolSession t(args);
  apply_range_options(args, t.session);
  const int user = Args::number(args.words[0]);
  const int kind = item_kind_value(args.words[1], "KIND");
  std::optional<int> only_day;
  if (args.has("date")) {
    // A date outside the range is refused before the book is opened, as a usage error (exit code
    // 2).
    only_day = book_day_of(t.session.range, date_value(args.option("date")));
    if (!only_day) throw UsageError("--date lies outside the installed range");
  }

  // kDenyAll keeps other programs out of the book while it is open, so the index and the blocks
  // read after it belong to the same state.
  SharedFile book = OPEN_DATA_FILE(t.session, GET_BOOK_FILE_TYPE(kind), user, dosfs::kReadWrite | dosfs::kDenyAll);
  auto size = dosfs::file_size(book.handle());
  DayIndex index;
  if (!size.ok() || !read_at(t.session, book.handle(), 0, record_bytes(index)))
    throw std::runtime_error("cannot read the day index of " + t.session.opener.data_path);
  const std::uint32_t blocks = blocks_in_book(size.value);

  Json days = Json::array();
  for (int day = 0; day <= kLastDayEntry; ++day) {
    // kNoBlock marks a day that has no blocks. If --date names such a day, "days" is an empty
    // array and the command still succeeds.
    if (index.entries[day] == kNoBlock || (only_day && day != *only_day)) continue;
    days.push_back(day_json(t.session, book.handle(), size.value, day, index.entries[day]));
  }
  Json out{{"path", t.session.opener.data_path}, {"range_start", iso_date_text(t.session.range.start)},
           {"blocks", blocks}, {"free_chain", free_chain_json(t.session, book.handle(), index, blocks)},
           {"days", days}};
  print_json(out, 2);
  return 0;
}

int cmd_heap(const Args& args) {
  need_words(args, 1, "USER");
  ToolSession t(args);
  // Unlike the book, the heap is opened for reading and shared with everyone, so another program
  // may change it during the walk.
  SharedFile heap = OPEN_DATA_FILE(t.session, kTextHeap, Args::number(args.words[0]), dosfs::kRead | dosfs::kDenyNone);
  auto size = dosfs::file_size(heap.handle());
  HeapHeader head;
  if (!size.ok() || !read_at(t.session, heap.handle(), 0, record_bytes(head)))
    throw std::runtime_error("cannot read the free-list head of " + t.session.opener.data_path);

  Json out{{"path", t.session.opener.data_path}, {"size", size.value}, {"free_head", head.free_head.get()}};
  Json blocks = Json::array();
  std::set<std::uint32_t> offsets;
  // Blocks lie end to end after the header, used and free alike, and each one's size leads to the
  // next. Their offsets are collected for checking the free list below.
  for (std::uint32_t at = kHeapHeaderSize; at < size.value;) {
    TextBlockHeader h;
    // The order matters: the header must fit in what is left before it is read, and its size is
    // judged only after that. A size below the header's could keep the walk in place (0 would loop
    // for ever). Comparing with size.value - at avoids the overflow that at + h.size could have.
    if (size.value - at < sizeof h || !read_at(t.session, heap.handle(), at, record_bytes(h)) || h.size < sizeof h ||
        h.size > size.value - at) {
      // With a bad size the start of the next block is unknown, so the walk stops here and keeps
      // the blocks already found.
      out["damaged_at"] = at;
      break;
    }
    blocks.push_back(Json{{"offset", at}, {"size", h.size.get()}, {"stored_length", h.stored_length.get()},
                          {"next", h.next.get()}, {"tags", h.has_tags()}});
    offsets.insert(at);
    at += h.size;
  }
  out["blocks"] = blocks;
  Json free_list = Json::array();
  std::set<std::uint32_t> seen;
  // Offset 0 ends the list, as the heap's own header lies there. A link is followed only if it
  // hits the start of a block found by the walk, and only once; after damage, the list therefore
  // also ends at the first link into the part not walked.
  for (std::uint32_t at = head.free_head; at != 0 && offsets.count(at) && seen.insert(at).second;) {
    free_list.push_back(at);
    TextBlockHeader h;
    if (!read_at(t.session, heap.handle(), at, record_bytes(h))) break;
    at = h.next;
  }
  out["free_list"] = free_list;
  print_json(out, 2);
  return 0;
}

}  // namespace mrv::tool
