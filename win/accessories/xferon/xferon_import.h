// The ASCII import: a file of quoted, comma-separated fields (as the ASCII export writes them) read item by
// item into the user's import work file, in the engine's message form and through the engine's message
// writer, for the engine's import. A record whose date or times cannot be (month 13, hour 25, a date outside
// the installed range) is skipped and counted, never written: the engine takes a message whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "win/accessories/xferon/xferon_settings.h"

namespace mrv::xferon {

// The bytes of a file read one quoted field after another.
struct QuotedReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// READ_QUOTED_FILE_FIELD: the next quoted field, at most `maximum` characters (the rest up to its closing quote
// skipped); a quote that ends a line opens nothing. False at the end of the file.
bool READ_QUOTED_FILE_FIELD(QuotedReader& reader, std::string& field, std::size_t maximum);

// FORMAT_IMPORTED_TEXT: the text in item form: tabs as blanks, CR LF as line ends (zero bytes), a line of more
// than 75 characters broken at a blank between its characters 65 and 75, else at 75.
std::vector<std::uint8_t> FORMAT_IMPORTED_TEXT(std::string_view text);

// PARSE_DECIMAL: the first decimal number of the text (what lies before it skipped) into `result` (0 when there
// is none); the position after it.
std::size_t PARSE_DECIMAL(std::string_view text, int& result, std::size_t from = 0);

// The quarter hours of an imported appointment from its start and end, at least 1.
int imported_duration(int start_hour, int start_minute, int end_hour, int end_minute);

struct AsciiImport {
  std::optional<std::string> fault;  // "Error Opening import File."
  int written = 0;
  int skipped = 0;  // records whose date or times cannot be
};

// IMPORT_XFERON_ASCII: the outside ASCII file into the import work file (created anew; nothing written when no
// item is). `status` sees the running count.
AsciiImport IMPORT_XFERON_ASCII(Session& session, int user, const XferonOption& entry, const std::string& outside,
                                const std::string& import_file, const std::function<void(std::string_view)>& status);

// The import work file's header (first word 2, or 3 with `tagged`) and a body of the record with its text.
std::vector<std::uint8_t> import_file_header(Session& session, int user, bool tagged = false);
std::vector<std::uint8_t> import_file_body(Session& session, int user, const ItemRecord& record,
                                           std::span<const std::uint8_t> text);

}  // namespace mrv::xferon
