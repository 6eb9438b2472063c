// Operations that the user, group and activity routines call but that other parts of the engine provide
// (the directory store, day marks, book purges, group maintenance, the mail gateway, the display defaults).
// Each part fills its hook in make_session (store/engine/) when it exists; an empty hook does nothing (and a
// directory entry counts as made). empty_engine_hooks names those still empty, and a test keeps that list.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "store/books/book_format.h"
#include "store/index/btree_format.h"
#include "store/schedule/avail_format.h"
#include "store/dates/dos_date.h"
#include "store/base/user_set.h"

namespace mrv {

struct Session;

struct EngineHooks {
  // CREATE_DIRSTR: makes the directory store when it is missing (at every header load).
  std::function<void(Session&)> create_dirstr;
  // ADD_USER_DIR_ENTRY: makes or updates the user's directory entry; false when it cannot be made.
  std::function<bool(Session&, int user, const std::string& name)> add_user_dir_entry;
  // DETACH_USER_DIR_ENTRY: the entry of a deactivated user forgets him.
  std::function<void(Session&, int user, std::uint32_t dir_id)> detach_user_dir_entry;
  // The default table's lock-out bit mirrored into flag 0x0100 of the user's directory entry.
  std::function<void(Session&, int user, bool locked_out)> set_dir_lockout_flag;
  // COPY_DAY_MARKS: the day marks of one kind from one user's book into another's.
  std::function<void(Session&, int source, int target, int kind)> copy_day_marks;
  // PURGE_USER_ITEMS with the day-release switch: the items of the current kind from `first` to the end of
  // the installed range.
  std::function<void(Session&, int user, const DosDate& first)> purge_user_items;
  // REMOVE_PERSONAL_GROUPS: the user's personal groups lose their names and members.
  std::function<void(Session&, int user)> remove_personal_groups;
  // REFRESH_NAME_LIST: rebuilds the merged name list when it is marked stale.
  std::function<void(Session&)> refresh_name_list;
  // ENSURE_LOCAL_SERVER: asks for this server's name and gateway when WAN exchange has none.
  std::function<void(Session&)> ensure_local_server;
  // APPLY_PERSONAL_DEFAULTS: the display follows the user's options again.
  std::function<void(Session&)> apply_personal_defaults;
  // STORE_REMOTE_GUEST_LIST after a save: the item's remote-guest list written anew from the open remote-guest
  // index, marked new or changed.
  std::function<void(Session&, ItemRecord&, bool changed)> store_remote_guest_list;
  // QUEUE_SYNC_ITEM: a laptop synchronisation record of the saved item for one local guest (the hook decides
  // whether synchronisation is on).
  std::function<void(Session&, int user, const ItemRecord&)> queue_sync_item;
  // SEND_ITEM_OVER_WAN: the saved item to every guest on another server and every mail-only guest; for a
  // change, the description and day sequence it had before (by which the guests find their copies).
  std::function<void(Session&, const ItemRecord&, const UserSet& guests, const AvailChange* change)>
      send_item_over_wan;
  // SEND_CHANGE_NOTICE's mail: the cancellation of the withdrawn item for its remote guests, its mail-only
  // guests and the e-mail copies (local guests find their notices in their books), with its text:
  // "CANCELLED: " or "CHANGED: " and the first description line.
  std::function<void(Session&, const ItemRecord&, std::span<const std::uint8_t> text)> send_cancellation;
  // FORWARD_TO_MAIL_ADDRESSES: the item to the mail addresses of its originator on another server, with the
  // forward code (7: a cancellation); the hook decides whether the user's mail forwarding is on.
  std::function<void(Session&, const ItemRecord&, int code)> forward_to_mail_addresses;
  // WRITE_SYNC_RECORD: a laptop synchronisation record of an answer (activity 0x4100 accepted, 0x4200
  // declined) to user a's copy, for the answers below the exchange (the hook decides whether it is on).
  std::function<void(Session&, int user, const ItemRecord&, std::uint16_t activity)> write_sync_record;
  // SEND_TO_FORWARD_ADDRESS: one copy of the item with the code to the first address of the user's e-mail
  // list (the hook decides, from the options, whether it goes).
  std::function<void(Session&, const ItemRecord&, int user, int code)> send_to_forward_address;
  // SEND_TO_USER_EMAIL: a new item as text mail to the first address of the user's e-mail list.
  std::function<void(Session&, int user, const ItemRecord&)> send_to_user_email;
  // The keys of the item's remote-guest index in key order (the index built from its stored list when none is
  // open, and dropped afterwards): entry ids as record pointers, DirKey key fields.
  std::function<std::vector<IndexKey>(Session&, const ItemRecord&)> remote_guest_keys;
  // DECLINE_BEFORE_DELETE: the current user's refusal of his copy of another user's item before it goes.
  std::function<void(Session&, ItemRecord&)> decline_before_delete;
};

}  // namespace mrv
