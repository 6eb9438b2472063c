// The next news a user has not yet been paged about, as the text a pager shows. The mark "paged" is bit 0 of
// the node's spare word at 20, never the item's own flags, so a personal note's news still reaches the pager
// once and once only. Walks are bounded by the file's length; a broken link ends the walk.
#pragma once

#include <optional>
#include <string>

#include "monitor/readers/monitor_files.h"
#include "store/books/book_format.h"

namespace mrv::monitor {

enum class PendingKind { kAppointment = 1, kTask = 2, kENote = 3, kPhoneMessage = 4 };

inline constexpr std::uint16_t kPagedMark = 0x0001;

// The next unpaged item of the kind, marked paged; nothing when there is none or the file cannot be read.
std::optional<std::string> next_pending_item(MonitorFiles& files, int user, PendingKind kind);

}  // namespace mrv::monitor
