// DirKeys: the keys of the directory's name indexes, of the member indexes of lists and departments and of the
// remote-guest index. Key text = the entry's name, record pointer = the entry id; the 12 key-field bytes hold
// the answer text of a remote guest, the key flags, the owner of a private card and a local guest's number.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/index/btree_format.h"
#include "store/directory/dir_format.h"

namespace mrv {

struct Session;

// Key flags.
inline constexpr std::uint16_t kKeyLocalUser = 0x0001;
inline constexpr std::uint16_t kKeyAccepted = 0x0002;
inline constexpr std::uint16_t kKeyDeclined = 0x0004;
inline constexpr std::uint16_t kKeyInformationOnly = 0x0008;
inline constexpr std::uint16_t kKeyMarked = 0x0008;  // in a list index
inline constexpr std::uint16_t kKeyPrivateNote = 0x0010;
inline constexpr std::uint16_t kKeyAnswerNotTaken = 0x0020;
inline constexpr std::uint16_t kKeyResource = 0x0080;
inline constexpr std::uint16_t kKeySent = 0x0100;
inline constexpr std::uint16_t kKeyTakenOut = 0x0200;
inline constexpr std::uint16_t kKeyDone = 0x0400;
inline constexpr std::uint16_t kKeyLocalGuest = 0x1000;
inline constexpr std::uint16_t kKeyDisplayOnly = 0x2000;
inline constexpr std::uint16_t kKeyByActingUser = 0x4000;
inline constexpr std::uint16_t kKeyHasUserNumber = 0x8000;

// CLEAR_KEY: all 84 bytes zero.
void CLEAR_KEY(IndexKey& key);

// A key of that text and id, its key fields zero but the flags and owner given.
IndexKey make_dir_key(std::string_view name, std::uint32_t id, std::uint16_t flags = 0, std::uint16_t owner = 0);

// The entry's name as its key text (the name field up to its zero).
std::string_view dir_name(const DirEntry& entry);

// The key fields.
std::uint32_t key_answer_offset(const IndexKey& key);
std::uint16_t key_answer_length(const IndexKey& key);
std::uint16_t key_flags(const IndexKey& key);
std::uint16_t key_owner(const IndexKey& key);
std::uint16_t key_user_number(const IndexKey& key);
void set_key_answer(IndexKey& key, std::uint32_t offset, std::uint16_t length);
void set_key_flags(IndexKey& key, std::uint16_t flags);
void set_key_owner(IndexKey& key, std::uint16_t owner);
void set_key_user_number(IndexKey& key, std::uint16_t user);

// The key that adding the entry gives it: flag 0x0001 for a local user's entry, the owner for a private card.
IndexKey entry_key(const Session& session, const DirEntry& entry, std::uint32_t id);

// Whether the user sees the key: another user's private card is absent for him, except in the manager's runs.
bool key_visible(const Session& session, const IndexKey& key);

}  // namespace mrv
