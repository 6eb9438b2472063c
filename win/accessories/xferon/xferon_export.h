// The outside forms of an export: the user's export transfer file (written by the engine for a date range and
// read back with the engine's message reader) turned into a quoted comma-separated ASCII file, a word
// processor's text or a Calendar Creator file. The export rules decide which items leave and how their texts
// are cut; the organiser link shares them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "store/exchange/message_reader.h"
#include "win/accessories/xferon/xferon_settings.h"

namespace mrv::xferon {

// The export transfer file's header and its bodies (a body the reader refuses is left out); nothing when the
// file is missing or holds no header.
struct TransferRead {
  TransferHeader header{};
  std::vector<MessageBody> bodies;
};
std::optional<TransferRead> read_transfer_file(Session& session, const std::string& path);

// "A", "T" or "N" from the journey marks of a transfer record.
char kind_letter(const ItemRecord& record);
std::uint8_t include_bit(char kind);

// An item as it leaves: its lines (zero-separated in the book; a phone message's form as lines), cut to its
// first line at the top level, with its guests' names.
struct ExportedItem {
  char kind = 'A';
  ItemRecord record{};
  std::vector<std::string> lines;
  std::string originator;
  std::vector<std::string> resources, people;
  bool has_guests = false;
  bool by_owner = false;  // the owner wrote the record: no "Originator" line
};

// EXPORT_TRANSFER_RECORD: the item when the rules let it leave for the option (kind filter and include bits,
// declined and notices never, done items only to ASCII and word processor, FYI only with its choice).
std::optional<ExportedItem> EXPORT_TRANSFER_RECORD(Session& session, const XferonOption& entry,
                                                   const MessageBody& body, std::uint8_t kind_filter);

// The date as the outside files write it: month, day and the year's last two digits, by the separator (year -
// 1900 would write 2026 as "126", which no outside program reads as a year; the import takes both).
std::string export_date(const Session& session, const DosDate& date);
std::string export_time(const Session& session, int hour, int minute);
// An appointment's end: the start plus its quarter hours; past midnight 23:59 (an end before the start
// would read back as another duration).
void export_end(const ItemRecord& record, int& hour, int& minute);

// The three forms, each as the whole file's bytes.
std::string ascii_line(const Session& session, const ExportedItem& item, bool people);
std::string word_processor_text(const Session& session, const ExportedItem& item, bool people);
std::vector<std::uint8_t> calendar_creator_record(const ExportedItem& item);
std::vector<std::uint8_t> calendar_creator_file(std::string_view user_name,
                                                const std::vector<std::vector<std::uint8_t>>& records);

// WRITE_XFERON_EXPORT for the options A, P and C: the transfer file read, the items converted, the outside
// file created anew. The fault text, or nothing on success; `status` sees the running count.
std::optional<std::string> WRITE_XFERON_EXPORT(Session& session, int user, const XferonOption& entry,
                                               const std::string& transfer_file, const std::string& outside,
                                               const std::function<void(std::string_view)>& status);

}  // namespace mrv::xferon
