/*
 * Resolves names, search texts and user numbers to directory entry ids by walking the name index
 * in key order and passing over keys the session may not see. FIND_DIR_NAME does the full job, and
 * the two LOOKUP routines call it with fixed switches. It opens the directory file, takes the
 * lock, opens the index and only then positions a key; entry records are read just when an address
 * or gateway field is wanted. An id of 0 means nothing was found.
 */
#include "store/directory/dir_lookup.h"

#include <cstddef>

#include "store/directory/dir_format.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"
#include "store/users/name_lookup.h"
#include "store/files/opener.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// The next key the user sees: 1 with that text, 0 with another, -2 at the end.
int next_visible(Session& session, BTreeIndex& index, IndexKey& key, int found, const std::string& text) {
  // Skipping a hidden key moves to another one, so whether the name still matches is worked out
  // again for each key reached.
  while (found != -2 && !key_visible(session, key)) {
    if (GET_NEXT_KEY(key, index) != 1) return -2;
    found = key.key_text() == text ? 1 : 0;
  }
  return found;
}

std::string entry_field(Session& session, dosfs::Handle h, std::uint32_t id, bool gateway) {
  DirEntry entry{};
  READ_DIR_ENTRY(session, h, id, entry);
  return std::string(gateway ? field_text(entry.gateway) : field_text(entry.address));
}

bool is_blank(char c) { return c == ' '; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Walks both texts side by side, skipping blanks before each comparison. "Anna + Paris" and
// "anna+paris" match; "ANNA+PARI" fails because one text ends while the other still has a letter.
bool addresses_match(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && is_blank(a[i])) ++i;
    while (j < b.size() && is_blank(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (upper(a[i]) != upper(b[j])) return false;
    ++i;
    ++j;
  }
}

std::uint32_t FIND_DIR_NAME(Session& session, dosfs::Handle h, BTreeIndex* given, std::string_view name,
                            std::string* address, DirFindOptions options) {
  const bool address_given = address && !(options.empty_address_is_none && address->empty());
  DirFile file(session, h);
  DirLock lock(session, file.handle());
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, given, record);
  if (!index) {
    // Released by hand so that the lock is not held while the error is on screen.
    lock.release();
    SHOW_INDEX_ERROR(session);
    return 0;
  }

  IndexKey key = make_dir_key(name, 0);
  // Later keys are compared with the text as the key holds it, not with the name passed in.
  const std::string text(key.key_text());
  int found = next_visible(session, *index, key, FIND_KEY_AT_OR_AFTER(key, *index), text);
  if (found == -2 || (options.exact_name && found != 1)) return 0;

  const bool gateway = options.match_gateway_field;
  // Filling the address applies to a nearest match too, so the caller may receive the address of
  // an entry with another name.
  if (address && !address_given) {
    *address = entry_field(session, file.handle(), key.record, gateway);
    return key.record;
  }
  if (!options.exact_name || !address_given) return key.record;
  // Entries sharing a name have neighbouring keys, so the walk tries them in turn and stops at the
  // first different name. Visibility is tested again because GET_NEXT_KEY can land on a hidden
  // card.
  for (;;) {
    if (key_visible(session, key) &&
        addresses_match(entry_field(session, file.handle(), key.record, gateway), *address))
      return key.record;
    if (GET_NEXT_KEY(key, *index) != 1 || key.key_text() != text) return 0;
  }
}

std::uint32_t LOOKUP_DIR_NAME(Session& session, dosfs::Handle h, BTreeIndex* index, std::string_view name,
                              std::string* address) {
  return FIND_DIR_NAME(session, h, index, name, address);
}

std::uint32_t LOOKUP_DIR_NAME_QUIET(Session& session, dosfs::Handle h, BTreeIndex* index, std::string_view name,
                                    std::string* address) {
  DirFindOptions exact;
  exact.exact_name = true;
  return FIND_DIR_NAME(session, h, index, name, address, exact);
}

std::uint32_t FIND_DIR_ID_BY_NAME(Session& session, std::string_view name) {
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, record);
  if (!index) {
    SHOW_INDEX_ERROR(session);
    return 0;
  }
  IndexKey key{};
  return find_visible_key(session, *index, name, key) ? key.record.get() : 0;
}

std::uint32_t SEARCH_DIR_NAME(Session& session, dosfs::Handle h, BTreeIndex* given, std::string_view text) {
  // The pattern is made first, so a text that gives none costs neither a file opening nor a lock.
  const auto search = GET_SEARCH_PATTERN(text);
  if (!search) return 0;
  DirFile file(session, h);
  DirLock lock(session, file.handle());
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, given, record);
  if (!index) return 0;
  IndexKey key{};
  // The last word is not what the index is ordered by, so the scan starts at the first key and may
  // read them all.
  REWIND_INDEX(*index);
  while (GET_NEXT_KEY(key, *index) == 1)
    if (key_visible(session, key) && LAST_WORD_MATCHES(*search, key.key_text())) return key.record;
  return 0;
}

std::uint32_t GET_USER_DIR_ID(Session& session, int user) {
  if (user == 0 || user == -1) return FIND_DIR_ID_BY_NAME(session, session.directory.settings.gateway_name);
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
  UserRecord record{};
  if (!READ_USER_RECORD(session, user, record, names.handle())) return 0;
  return record.dir_id;
}

}  // namespace mrv
