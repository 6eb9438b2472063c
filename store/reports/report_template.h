// Report templates: "<name>.RPG" files in the data directory, plain text that a site prepares (neither client
// writes them), which the reports of both clients read. The first 684 bytes are quoted fields, four to a
// column: title, first key, second key, width in characters; the list ends at an empty or missing title, and
// at most nine columns take part. A column's value for an item is the text after its key in the item's
// description (case kept, the first place the key stands), at most its width, up to the end of the line.
// Columns start at page unit 1296, each next one after the previous width x 44 + 88; a column that would
// start beyond the widest page (7560 units) is left out, and a width is read as at most 999 characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"

namespace mrv {

inline constexpr std::size_t kTemplateBytes = 684;
inline constexpr int kTemplateColumns = 9;
inline constexpr int kTemplateFirstColumn = 1296;
inline constexpr int kTemplatePageWidth = 7560;

struct TemplateColumn {
  std::string title;
  std::optional<std::string> keys[2];  // nothing for an empty key
  int width = 0;
  int position = 0;  // page units
};

struct ReportTemplate {
  std::vector<TemplateColumn> columns;
};

// The column count, 0 to 9 (0: no usable template: missing, unreadable or empty file, or no first title).
int READ_REPORT_TEMPLATE(Session& session, std::string_view name, ReportTemplate& out);
// The next quoted field from the cursor into destination; its length, 0 when there is no further quote (the
// cursor then at the end). A field left open at the end of the text ends there.
std::size_t READ_QUOTED_FIELD(std::string_view text, std::size_t& cursor, std::string& destination);
// For each of the column's keys the offset in text where its value starts (just after the key), nothing when
// the key is empty or not in the text.
struct ColumnMatch {
  std::optional<std::size_t> values[2];
};
ColumnMatch MATCH_TEMPLATE_COLUMN(const TemplateColumn& column, std::string_view text);
// The value shown from an offset: at most width characters, ending early at a zero byte or the text's end.
std::string template_value(std::string_view text, std::optional<std::size_t> start, int width);
// "None" first, then the names of the data directory's "*.RPG" files without their extension.
std::vector<std::string> report_template_names(Session& session);

}  // namespace mrv
