/*
 * Takes one unpaged item from a user's activity file and turns it into the line a pager shows. A
 * kind picks one of the lists headed in the file, and the walk follows the node links until a node
 * is unmarked and of the wanted kind. That node is marked on disk first, and its text is built
 * after the file's scope has ended. An item whose description then reads as empty therefore still
 * counts as paged.
 */
#include "monitor/readers/pending_items.h"

#include <cstdio>

#include "monitor/readers/record_readers.h"
#include "store/files/opener.h"
#include "store/users/activity_file.h"

namespace mrv::monitor {

namespace {

// E-notes and phone messages share list 2, so wanted() has to tell them apart by the node's flags.
int list_of(PendingKind kind) {
  switch (kind) {
    case PendingKind::kAppointment: return 0;
    case PendingKind::kTask: return 1;
    default: return 2;
  }
}

bool wanted(PendingKind kind, const ActivityNode& node) {
  const bool phone = (node.second_flags & kItem2EntryForm) != 0;
  if (kind == PendingKind::kENote) return !phone;
  if (kind == PendingKind::kPhoneMessage) return phone;
  return true;
}

std::string page_text(MonitorFiles& files, PendingKind kind, const ActivityNode& node) {
  std::string text = user_name(files, node.owner) + " ";
  if (kind == PendingKind::kAppointment) {
    char time[8];
    // The hour is in the high byte and the minute in the low one: 0x091E gives "09:30".
    std::snprintf(time, sizeof time, "%02d:%02d", node.start.get() >> 8, node.start.get() & 0xFF);
    text += format_display_date(node.date) + " " + time + " ";
    return text + read_description(files, node.owner, node.description_offset, 30, 1);
  }
  return text + read_description(files, node.owner, node.description_offset, 38, kind == PendingKind::kTask ? 4 : 5);
}

}  // namespace

std::optional<std::string> next_pending_item(MonitorFiles& files, int user, PendingKind kind) {
  Session& session = files.session;
  std::optional<ActivityNode> found;
  {
    SharedFile file = open_monitor_file(files, kActivityFile, user, 0x22);
    if (!file) return std::nullopt;
    auto size = dosfs::file_size(file.handle());
    if (!size.ok()) return std::nullopt;
    ActivityHeader header{};
    if (!read_at(session, file.handle(), 0, record_bytes(header))) return std::nullopt;
    std::uint32_t at = header.heads[list_of(kind)];
    // The count stops a chain that loops back on itself, since a sound list cannot hold more nodes
    // than fit in the file.
    for (std::uint32_t seen = 0; at != 0 && seen <= size.value / kActivityNodeSize; ++seen) {
      // A link must point past the header, fall on a multiple of the node size and leave room for
      // a whole node. Otherwise the walk ends as if the list had no more items.
      if (at < kFirstNodeOffset || at % kActivityNodeSize != 0 || at + kActivityNodeSize > size.value) break;
      ActivityNode node{};
      if (!read_at(session, file.handle(), at, record_bytes(node))) break;
      if (!(node.zero20 & kPagedMark) && wanted(kind, node)) {
        node.zero20 = static_cast<std::uint16_t>(node.zero20 | kPagedMark);
        // If the mark cannot be written, nothing is returned, so an item is not paged while it
        // still looks unpaged on disk.
        if (!write_at(session, file.handle(), at, record_bytes(node))) return std::nullopt;
        found = node;
        break;
      }
      at = node.next;
    }
  }
  if (!found) return std::nullopt;
  return page_text(files, kind, *found);
}

}  // namespace mrv::monitor
