/*
 * Resolves names to numbers by building candidate spellings and trying each one through the hash
 * of its exact bytes. A typed name passes through a series of forms, each form goes to the exact
 * lookup, and that walks one linked bucket of records in namestr.dat, or the group table in memory
 * for a "$" name. The first nonzero number ends the series. Bucket heads, the user bitmap, the
 * groups and the name-order option come from the session's directory, so that must be loaded
 * before a call.
 */
#include "store/users/name_lookup.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "store/base/byte_routines.h"
#include "store/files/damaged_file.h"
#include "store/files/file_layer.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/base/texts.h"
#include "store/base/trim_spaces.h"
#include "store/users/user_records.h"

namespace mrv {

int FIND_NAME_IN_BUCKET(Session& session, std::string_view name, int bucket, UserRecord* record, dosfs::Handle h) {
  int head = session.directory.header.bucket_heads[bucket];
  // The DOS client reads the header into a local, so the session's own copy stays as old as it
  // was.
  if (session.flavour == ClientFlavour::kDos) {
    SystemHeader fresh;
    if (!read_at(session, h, 0, record_bytes(fresh))) SHOW_FATAL_ERROR(session, text_by_number(339), "");
    head = fresh.bucket_heads[bucket];
  }
  UserRecord local;
  // The walk reads into the caller's record when there is one, so after a miss it holds the last
  // record visited, not a match.
  UserRecord& r = record ? *record : local;
  int steps = 0;
  for (int n = head; n != 0; n = r.next_in_bucket) {
    // At most 1200 users can be linked, so a 1201st step proves that the chain runs in a circle.
    // The range test comes before the read because the link also sets the file offset.
    if (n > kLastUserNumber || ++steps > kLastUserNumber)
      report_damaged_file(session, BUILD_DATA_PATH(session, kNameFile, 0));
    if (!read_at(session, h, user_record_offset(n), record_bytes(r)))
      SHOW_FATAL_ERROR(session, text_by_number(339), "");
    const std::string_view stored = field_text(r.name);
    if (stored == name) return r.number;
  }
  return 0;
}

int FIND_NAME_NUMBER(Session& session, std::string_view name) {
  if (!name.empty() && name[0] == '$') {
    // The field is filled with zeros because the comparison covers its full 18 bytes. A longer
    // name is cut here, which agrees with the hash, since that reads no more than 18 bytes either.
    std::uint8_t field[18]{};
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), sizeof field));
    const std::uint16_t hash = NAME_HASH(name);
    const auto& entries = session.directory.groups.entries;
    for (int i = 0; i < kGroupTableSize; ++i)
      if (entries[i].hash == hash && COMPARE_BYTES(entries[i].name, field, sizeof field) == 1)
        return kFirstGroupNumber + i;
    // A "$" name ends here even on a miss, so it is not looked for among the users.
    return 0;
  }
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
  std::string work(name);
  // A trailing blank changes the hash, so each padded length has to be hashed again and may lie in
  // another bucket. "BOB" is tried at lengths 3 to 16, that is 14 walks; a name of 16 or more
  // characters gets one.
  for (;;) {
    const int n = FIND_NAME_IN_BUCKET(session, work, NAME_BUCKET(NAME_HASH(work)), nullptr, f.handle());
    if (n || work.size() >= 16) return n;
    work += ' ';
  }
}

namespace {

std::string trimmed(std::string text) {
  TRIM_SPACES(text);
  return text;
}

// Tries a built form and then the same form trimmed.
int try_as_built_and_trimmed(Session& session, const std::string& form) {
  if (int n = FIND_NAME_NUMBER(session, form)) return n;
  return FIND_NAME_NUMBER(session, trimmed(form));
}

// The stored Last First form, "word-after-the-last-blank blank text-before-it". -1 when the text
// holds no blank.
int try_last_first(Session& session, const std::string& text) {
  // Only the place of the blank is limited to the first 38 characters; the word behind it is taken
  // whole from the text.
  const std::string_view head = std::string_view(text).substr(0, 38);
  const auto blank = head.rfind(' ');
  if (blank == std::string_view::npos) return -1;
  std::string form = text.substr(blank + 1) + " " + text.substr(0, blank);
  // Cutting to 16 matches names that were cut when stored: "CHRISTOPHER JOHNSON" becomes "JOHNSON
  // CHRISTOPHER" and is looked up as "JOHNSON CHRISTOP".
  return try_as_built_and_trimmed(session, form.substr(0, 16));
}

// Without trailing blanks and zeros, in upper case.
std::string upper_trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  std::string out(text);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 0x7F can have.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The order runs from the text as typed to the most altered form, so an exact name wins over a
// rearranged one.
int FIND_USER_BY_NAME(Session& session, std::string_view typed) {
  const std::string text(typed);
  std::string cut = text.substr(0, 16);
  if (int n = FIND_NAME_NUMBER(session, cut)) return n;
  // The exact lookup only adds blanks and does not take them away, so a typed blank at the end has
  // to be trimmed before a shorter stored name can match.
  if (!cut.empty() && cut.back() == ' ')
    if (int n = FIND_NAME_NUMBER(session, trimmed(cut))) return n;

  const auto comma = std::string_view(text).substr(0, 28).find(',');
  if (comma != std::string_view::npos) {
    // Skips any mix of commas and blanks, so "SMITH,  ,JOHN" gives "JOHN SMITH". With nothing
    // behind the comma the form is a blank and the last name, which is why the trimmed try
    // matters.
    auto rest = text.find_first_not_of(", ", comma + 1);
    std::string form = (rest == std::string::npos ? std::string() : text.substr(rest)) + " " + text.substr(0, comma);
    // A text with a comma ends here; the forms below are for text without one.
    return try_as_built_and_trimmed(session, form);
  }

  const std::string whole = trimmed(text);
  // One word has no other order to try. An empty text also leaves here, because a search from
  // position 1 finds nothing in it.
  if (whole.find(' ', 1) == std::string::npos) return 0;
  const auto last_blank = whole.rfind(' ');
  if (int n = try_as_built_and_trimmed(session, whole.substr(last_blank + 1) + ", " + whole.substr(0, last_blank)))
    return n;
  if (int n = try_last_first(session, whole); n > 0) return n;
  // Cutting before the swap gives another result than cutting after it. "ANN MARIE LONGNAME" gave
  // "LONGNAME ANN MAR" above; cut first to "ANN MARIE LONGNA" it gives "LONGNA ANN MARIE".
  const int n = try_last_first(session, trimmed(cut));
  return n > 0 ? n : 0;
}

int find_logon_user(Session& session, std::string_view typed) {
  // A "$" name can yield a group number above 1200, which is no user and so is not accepted here.
  if (const int n = FIND_USER_BY_NAME(session, typed); n >= 1 && n <= kLastUserNumber) return n;
  const std::string wanted = upper_trimmed(typed);
  // Names shorter than two characters are not searched for without regard to case.
  if (wanted.size() < 2) return 0;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!IS_NUMBER_IN_USE(session, n)) continue;
    UserRecord record{};
    READ_USER_NAME(session, n, &record, false);
    // The record starts zeroed and n is at least 1, so one that was not filled fails the number
    // test. If names differ only in case, the lowest number wins.
    if (record.number == n && upper_trimmed(field_text(record.name)) == wanted) return n;
  }
  return 0;
}

std::optional<std::string> GET_SEARCH_PATTERN(std::string_view text) {
  std::size_t at;
  if (text.starts_with(".."))
    at = 2;
  else if (text.starts_with(" .."))
    at = 3;
  else
    return std::nullopt;
  while (at < text.size() && text[at] == ' ') ++at;
  // ".." alone gives an empty pattern, not none, and an empty pattern matches any name that is not
  // empty.
  return std::string(text.substr(at));
}

bool LAST_WORD_MATCHES(std::string_view search, std::string_view name) {
  if (name.empty()) return false;
  const auto blank = name.rfind(' ');
  const std::string_view last = blank == std::string_view::npos ? name : name.substr(blank + 1);
  return last.starts_with(search);
}

int SEARCH_USER_NAMES(Session& session, std::string_view text, const std::function<bool(std::uint16_t)>& filter,
                      int run) {
  const std::optional<std::string> search = GET_SEARCH_PATTERN(text);
  if (!search || run < 1) return 0;
  std::vector<UserRecord> records(static_cast<std::size_t>(run));
  for (int first = 1; first < kLastUserNumber; first += run) {
    std::uint32_t count = 0;
    {
      // The inner scope ends the SharedFile before the filter is called, and each run opens the
      // file again.
      SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
      READ_USER_RECORD(session, first, records, f.handle(), &count);
    }
    if (count == 0) return 0;
    // The count is in bytes; the division drops a partial record at the end of the file.
    const int whole = static_cast<int>(count / kUserRecordSize);
    for (int i = 0; i < whole; ++i) {
      const int n = first + i;
      // A run can reach past 1200: with 7 a read, the last one starts at 1198 and covers 1204. The
      // bound is tested first because the in-use test would take 1201 and up for groups.
      if (n > kLastUserNumber || !IS_NUMBER_IN_USE(session, n)) continue;
      if (filter(records[i].flags) && LAST_WORD_MATCHES(*search, field_text(records[i].name))) return n;
    }
  }
  return 0;
}

void TO_LAST_FIRST(const Session& session, std::string& name) {
  if (!session.directory.settings.last_first_order || name.empty()) return;
  // For a name of blanks only, the search gives npos, npos + 1 wraps to 0 and the whole name is
  // erased.
  name.erase(name.find_last_not_of(' ') + 1);
  const auto blank = name.rfind(' ');
  if (blank == std::string::npos) return;
  name = name.substr(blank + 1) + " " + name.substr(0, blank);
}

void TO_FIRST_LAST(const Session& session, std::string& name) {
  if (!session.directory.settings.last_first_order || name.empty()) return;
  name.erase(name.find_last_not_of(' ') + 1);
  // Splits at the first comma or blank, where the other direction splits at the last blank. "SMITH
  // JOHN A" therefore comes back as "JOHN A SMITH", but a last name of two words does not survive
  // the round trip.
  const auto cut = name.find_first_of(", ");
  if (cut == std::string::npos) return;
  std::size_t rest = cut + 1;
  // Drops the blank of "SMITH, JOHN", so the result is "JOHN SMITH" without a doubled or leading
  // blank.
  if (rest < name.size() && name[rest] == ' ') ++rest;
  name = name.substr(rest) + " " + name.substr(0, cut);
}

}  // namespace mrv
