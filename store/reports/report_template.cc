/*
 * Reads report templates and uses them to pick values out of a text. READ_REPORT_TEMPLATE takes
 * the file as a run of quoted fields, four to a column: title, two keys and a width.
 * MATCH_TEMPLATE_COLUMN then finds where the value after each key begins, and template_value cuts
 * it out from that start. report_template_names lists the names that can be read this way.
 */
#include "store/reports/report_template.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/dosfs/dosfs.h"
#include "store/index/btree_raw_file.h"

namespace mrv {
namespace {

constexpr int kMaxWidth = 999;

int width_of(const std::string& field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  int n = 0;
  // The cap is applied at every digit, so a long number cannot overflow: 1234 goes 1, 12, 123,
  // 999. Reading stops at the first other character, and a field without digits gives 0.
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) n = std::min(n * 10 + (field[i] - '0'), kMaxWidth);
  return n;
}

std::optional<std::string> key_of(std::string field) {
  // An empty key becomes no key, because a search for an empty string would succeed at position 0
  // of any text.
  if (field.empty()) return std::nullopt;
  return field;
}

}  // namespace

// Whatever stands between quoted fields is skipped. For "Name","Tel" the first call returns 4 and
// leaves the cursor at 6, just past the closing quote. A missing closing quote takes the rest of
// the text. An empty field and no field both return 0, which is why an empty title ends the
// template.
std::size_t READ_QUOTED_FIELD(std::string_view text, std::size_t& cursor, std::string& destination) {
  destination.clear();
  std::size_t open = text.find('"', cursor);
  if (open == std::string_view::npos) {
    cursor = text.size();
    return 0;
  }
  std::size_t close = text.find('"', open + 1);
  std::size_t end = close == std::string_view::npos ? text.size() : close;
  destination.assign(text.substr(open + 1, end - open - 1));
  cursor = close == std::string_view::npos ? text.size() : close + 1;
  return destination.size();
}

int READ_REPORT_TEMPLATE(Session& session, std::string_view name, ReportTemplate& out) {
  out.columns.clear();
  std::string path = session.data_directory + "\\" + std::string(name) + ".RPG";
  RawCall file = OPEN_FILE_RETRY(session, path, dosfs::kRead | dosfs::kDenyNone);
  if (!file.ok()) return 0;
  std::array<std::uint8_t, kTemplateBytes> bytes{};
  RawCall got = READ_BYTES(static_cast<dosfs::Handle>(file.value), bytes);
  // Closed before the result is looked at, so a failed or empty read does not leave the file open.
  CLOSE_INDEX_FILE(static_cast<dosfs::Handle>(file.value));
  if (!got.ok() || got.value <= 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(got.value));
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  std::size_t cursor = 0;
  int position = kTemplateFirstColumn;
  for (int c = 0; c <= kTemplateColumns; ++c) {
    std::string title, first, second, width;
    if (READ_QUOTED_FIELD(text, cursor, title) == 0) break;
    READ_QUOTED_FIELD(text, cursor, first);
    READ_QUOTED_FIELD(text, cursor, second);
    READ_QUOTED_FIELD(text, cursor, width);
    if (c == kTemplateColumns) break;  // a tenth column is read, and does not count
    TemplateColumn column{title, {key_of(first), key_of(second)}, width_of(width), position};
    if (position >= kTemplatePageWidth) break;  // beyond the page: this and every later column
    out.columns.push_back(column);
    // The next column starts after this one's width: a width of 10 moves the position by 528.
    position += column.width * 44 + 88;
  }
  return static_cast<int>(out.columns.size());
}

ColumnMatch MATCH_TEMPLATE_COLUMN(const TemplateColumn& column, std::string_view text) {
  ColumnMatch m;
  for (int k = 0; k < 2; ++k) {
    if (!column.keys[k]) continue;
    std::size_t at = text.find(*column.keys[k]);
    // The value starts right behind the key's first occurrence: "Tel:" in "Tel: 555" gives 4, with
    // the space still in front.
    if (at != std::string_view::npos) m.values[k] = at + column.keys[k]->size();
  }
  return m;
}

std::string template_value(std::string_view text, std::optional<std::size_t> start, int width) {
  if (!start || *start >= text.size() || width <= 0) return {};
  std::string_view rest = text.substr(*start, static_cast<std::size_t>(width));
  return std::string(rest.substr(0, std::min(rest.find('\0'), rest.size())));
}

std::vector<std::string> report_template_names(Session& session) {
  std::vector<std::string> names{"None"};
  dosfs::FindData found;
  std::string pattern = session.data_directory + "\\*.RPG";
  for (dosfs::Status s = dosfs::find_first(pattern, 0, found); s.ok(); s = dosfs::find_next(found)) {
    std::string n = found.name;
    std::size_t dot = n.rfind('.');
    // The extension is cut off because READ_REPORT_TEMPLATE adds it again.
    names.push_back(dot == std::string::npos ? n : n.substr(0, dot));
  }
  return names;
}

}  // namespace mrv
