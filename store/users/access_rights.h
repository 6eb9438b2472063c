// Access tables: the AccessRights word that user b grants user a, kept at entry b of a's table in his group
// file, and the default table in user 0's group file (what b grants new users and guests of his book).
// A user's grant to himself is always 0xF7FF. User -1 (no one logged on) reads and writes the default table.
#pragma once

#include <array>
#include <cstdint>

#include "platform/common/le.h"
#include "store/base/session.h"

namespace mrv {

using AccessTable = std::array<le16, 1200>;  // entry b - 1 for user b
static_assert(sizeof(AccessTable) == 2400);

// AccessRights bits: what a may do with b's book.
constexpr std::uint16_t kRightGuestWithoutPassword = 0x0001;  // a switches to b's book as a guest unasked
constexpr std::uint16_t kRightAppointments = 0x0002;          // a sees b's appointments
constexpr std::uint16_t kRightTasks = 0x0004;
constexpr std::uint16_t kRightENotes = 0x0008;
constexpr std::uint16_t kRightShortDescriptions = 0x0010;  // a sees only the beginning of each description
constexpr std::uint16_t kRightRsvp = 0x0020;               // a answers invitations in b's book
constexpr std::uint16_t kRightCreateModify = 0x0040;
constexpr std::uint16_t kRightDelete = 0x0080;
constexpr std::uint16_t kRightGroupGraph = 0x0100;  // a sees b's appointments in the group graph and views
constexpr std::uint16_t kRightCardFile = 0x0200;    // a sees b's personal cards
constexpr std::uint16_t kRightSelectionLockOut = 0x0800;  // a may not pick b nor switch to b's book
constexpr std::uint16_t kRightDistributeAvailability = 0x1000;
constexpr std::uint16_t kRightDistributeDescriptions = 0x2000;

constexpr std::uint16_t kRightsOwnBook = 0xF7FF;
constexpr std::uint16_t kRightsBuiltInDefault =
    kRightAppointments | kRightTasks | kRightRsvp | kRightCardFile;  // 0x0226
static_assert(kRightsBuiltInDefault == 0x0226);

// The right that lets a see the items of a kind ("new items" bit ignored): tasks, e-notes, else appointments.
std::uint16_t kind_access_right(int item_kind);

// Where a's table keeps b's entry: 20304 in user 0's file for a = 0 or -1, else 572 in a's; b = 0 is the start.
std::uint32_t ACCESS_TABLE_OFFSET(int a, int b);

// The word that b grants a. A table too short for the entry is first made from the default table, and the
// default table's entry is the answer.
std::uint16_t GET_ACCESS_RIGHTS(Session& session, int a, int b);

// Stores the word that b grants a (0xF7FF when a = b, a not 0); 0 when a's group file is missing, else 1.
// For the default table it also mirrors the lock-out bit into b's directory entry.
int SET_ACCESS_RIGHTS(Session& session, int a, int b, std::uint16_t word);

// a's whole table; a table that a's file does not hold yet is made from the default table (entries the file
// lacks come from it). User 0's missing entries are the installation's default word.
void READ_ACCESS_TABLE(Session& session, int a, AccessTable& table);

// Writes a's whole table, extending a short file with zero bytes first. With may_be_missing, a missing group
// file gives false without a message.
bool WRITE_ACCESS_TABLE(Session& session, int a, const AccessTable& table, bool may_be_missing = false);

}  // namespace mrv
