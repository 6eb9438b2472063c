// A user's activity queues: posting an item's news into the list of the current item kind (ascending dates,
// equal dates in the order posted), removing it, re-keying it when its description moves, walking the lists,
// and the news bits of the header. Every walk is bounded by the file's length and checks every link, so a
// damaged file is reported (the DOS client re-creates it empty) instead of walked forever.
#pragma once

#include <cstdint>

#include "store/users/activity_file.h"
#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// The list of an item kind: 0 appointments (and every kind not below), 1 tasks (4, 0x84), 2 e-notes (5, 0x85).
int activity_list_of_kind(int kind);

// Enters the item into user a's list of the current kind and raises his news bits (not for his own doing):
// the new node's offset, or 0 when nothing was entered (a mail-only user, a past appointment, an item already
// in the list, an information-only copy the user does not want).
std::uint32_t POST_ACTIVITY(Session& session, int a, const ItemRecord& item, std::uint16_t notice,
                            std::uint16_t extra_bits);
// Moves the item's node from the current kind's list to the free chain; an emptied list clears its news bit.
void REMOVE_ACTIVITY(Session& session, int a, std::uint32_t description_offset, int owner);
// The item's node in `user`'s list of the current kind takes its new description offset.
void REKEY_ACTIVITY_NODE(Session& session, int user, const ItemRecord& item, std::uint32_t old_offset);
// Re-keys the item in the lists of every user of its guest set (the owner alone when the item has none).
void NOTIFY_ITEM_GUESTS(Session& session, const ItemRecord& item, const UserSet* guests, std::uint32_t old_offset);

// 1 with the first node of the current kind's list (position: its next link), 0 when the list is empty.
int GET_FIRST_ACTIVITY(Session& session, int a, ActivityNode& node, std::uint32_t& position);
// 1 with the node at the position (position: its next link), 0 when the position is 0.
int GET_NEXT_ACTIVITY(Session& session, int a, ActivityNode& node, std::uint32_t& position);

bool HAS_ACTIVITY_OF_KIND(Session& session, int a);
bool HAS_ANY_ACTIVITY(Session& session, int a);
// The header flags; `lists` gets 1, 2 and 4 for a non-empty appointment, task and e-note list.
std::uint16_t GET_PENDING_KINDS(Session& session, int a, int& lists);

std::uint16_t GET_ACTIVITY_FLAGS(Session& session, int a);
// ORs the bits in (clears them with `clear`); the old flags.
std::uint16_t SET_ACTIVITY_FLAGS(Session& session, int a, std::uint16_t bits, bool clear = false);
// MARK_APPOINTMENTS_CHANGED: the current user's appointments-changed bit (0x0100) raised.
void MARK_APPOINTMENTS_CHANGED(Session& session);
// In one deny-write open: the flags become (old AND keep) OR raise, written only when that differs; the old
// flags. The header read stays in session.activity.header_copy for the caller's other fields.
std::uint16_t UPDATE_ACTIVITY_FLAGS(Session& session, int a, std::uint16_t keep, std::uint16_t raise = 0);
// The quick alarm set for `rung` has been announced: in one deny-write open the time becomes 0xFFFF (none),
// but only while the file still holds that time, so a time set meanwhile rings in its turn. Whether it was
// cleared.
bool clear_rung_quick_alarm(Session& session, int a, std::uint16_t rung);
// Clears every bit but 0x0800 and 0x1000; the old flags.
std::uint16_t CLEAR_ACTIVITY_FLAGS(Session& session, int a);

// Empties the list of one kind into the free chain and clears that kind's news bit. A damaged list is cut off
// where it breaks; the other lists are left alone.
void CLEAR_ACTIVITY_KIND(Session& session, int a, int kind);
// Empties all three lists; 0 when the user has no activity file.
int CLEAR_ALL_ACTIVITY(Session& session, int a);

}  // namespace mrv
