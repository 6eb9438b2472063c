/*
 * Cuts a form's text into lines and a line into fields. READ_FORM_LINE keeps its place in
 * FormState::read_position, so one FormState must go with one text from a restart to the last
 * line. SPLIT_FORM_FIELD keeps no state: it returns what lies behind the field, and the caller
 * passes that in again until nothing comes back.
 */
#include "win/shell/forms/form_text.h"

namespace mrv::shell {
namespace {

constexpr std::size_t kLabelPiece = 50;
constexpr std::size_t kValueArea = 80;

bool line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int READ_FORM_LINE(FormState& form, std::string_view text, std::string& line, bool restart) {
  if (restart) form.read_position = 0;
  const std::size_t start = form.read_position;
  line.clear();
  if (start >= text.size()) return 0;
  std::size_t end = start;
  while (end < text.size() && text[end] != '\r' && text[end] != '\0') ++end;
  line.assign(text.substr(start, std::min(end - start, kFormLineLength)));
  std::size_t next = end;
  if (next < text.size() && text[next] == '\r') {
    ++next;
    if (next < text.size() && text[next] == '\n') ++next;
  }
  // A NUL ends the text early: the position goes to the very end, so the next call without restart
  // returns 0 and nothing behind the NUL is read.
  if (end < text.size() && text[end] == '\0') next = text.size();
  form.read_position = next;
  return static_cast<int>(text.size() - start);
}

std::optional<std::string> SPLIT_FORM_FIELD(std::string_view rest, std::string& label, std::string& value,
                                            std::size_t* area) {
  std::size_t stop = 0;
  while (stop < rest.size() && !line_end(rest[stop])) ++stop;
  rest = rest.substr(0, stop);
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) {
    label.clear();
    value.assign(rest);
    if (area) *area = rest.size();
    return std::nullopt;
  }
  // A label runs in pieces of 50 characters: past 50 without a colon it starts again.
  const std::size_t label_start = colon == 0 ? 0 : (colon - 1) / kLabelPiece * kLabelPiece;
  // With 52 characters before the colon the start is 51 / 50 * 50 = 50 and the last two remain;
  // with exactly 50 it is 49 / 50 * 50 = 0 and the label stays whole.
  label.assign(rest.substr(label_start, colon - label_start));
  const std::string_view after = rest.substr(colon + 1);
  const std::size_t next_colon = after.find(':');
  const std::string_view scope = after.substr(0, next_colon == std::string_view::npos ? after.size() : next_colon);
  // In " 12" behind "Room:" the last blank is at 0, so the area is 1 and "12" goes back as the
  // rest.
  const std::size_t last_blank = scope.rfind(' ');
  std::size_t length = last_blank == std::string_view::npos ? 0 : last_blank + 1;
  length = std::min(length, kValueArea);
  const std::string_view field = after.substr(0, length);
  const std::size_t first = field.find_first_not_of(' ');
  value = first == std::string_view::npos ? std::string()
                                          : std::string(field.substr(first, field.find_last_not_of(' ') - first + 1));
  if (area) *area = length;
  const std::string_view behind = after.substr(length);
  if (behind.empty()) return std::nullopt;
  return std::string(behind);
}

int BLANK_AHEAD(std::string_view text, char sought, char stop, int flags) {
  for (char c : text) {
    if (c == sought) return 1;
    if (c == stop || (c == '\r' && (flags & kStopAtCr)) || (c == '\n' && (flags & kStopAtLf))) return 0;
  }
  return 0;
}

std::size_t FIND_CHAR(std::string_view text, char c) { return text.find(c); }

std::size_t FIND_LAST_CHAR(std::string_view text, char c) {
  for (std::size_t i = text.size(); i > 1; --i)
    if (text[i - 1] == c) return i - 1;
  return std::string_view::npos;
}

}  // namespace mrv::shell
