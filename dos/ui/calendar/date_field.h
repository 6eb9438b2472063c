// Dates asked of the user: a date field edited in place with the month calendar following it (the date keys
// move it, Up and Down by a week, or a date is typed as numbers), a typed date read as text, and the small
// date prompt box under the current menu. A typed date is read in the order of the client's date option and
// against the client's own today; it must be a real date inside the installed range, or it is asked again.
// Esc leaves the current date as it was before the field.
#pragma once

#include <cstdint>
#include <optional>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kEnterEnds = 13, kTabEnds = 9, kShiftTabEnds = 15;

struct DateFieldOptions {
  // The date-range purge's limit: a date on or after it becomes the limit, with the error tone.
  std::optional<DosDate> upper_limit;
};

// The date at the place; 0 for Esc, else the key that accepted it (13, 9 Tab, 15 Shift-Tab). The accepted
// date becomes the current date.
std::uint16_t EDIT_DATE_FIELD(Client& client, int column, int row, DosDate& date, DateFieldOptions options = {});
// Eight characters at the output position; 1 with the date read, 0 for Esc.
int READ_TYPED_DATE(Client& client, DosDate& date);

enum class DatePromptMode { kDate = 1, kStartDate = 2, kEndDate = 3 };
struct DatePromptOptions {
  DatePromptMode mode = DatePromptMode::kDate;
  bool keep_given_date = false;  // else the prompt starts at the current date
  DateFieldOptions field{};
};
// The box three rows below the current menu box; the result of the date field.
std::uint16_t PROMPT_FOR_DATE(Client& client, DosDate& date, DatePromptOptions options = {});

}  // namespace mrv::dos::ui
