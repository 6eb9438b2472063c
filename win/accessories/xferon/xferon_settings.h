// XFERON.CFG: the import and export choices of every user, one 1024-byte record at user number x 1024 (record
// 0 is nobody's). A record keeps an entry per kind of exchange (organiser, Calendar Creator, ASCII, word
// processor, laptop, IntelliLink) and the letter of the one last used, so that switching kinds in the dialog
// keeps each kind's own choices. The file grows with zero records when a user's record lies beyond its end;
// the growth is made under a region lock, so two clients growing it at once never zero each other's records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/base/session.h"

namespace mrv::xferon {

struct XferonOption {
  std::uint8_t letter;          // W C A P S I
  std::uint8_t action;          // S synchronise, I import, E export
  std::uint8_t level;           // T top level, F full description
  std::uint8_t people;          // 'Y' / 'N': people and resources
  std::uint8_t include;         // kInclude* bits
  std::uint8_t port;            // organiser COM port 1..4
  std::uint8_t alarm;           // 'Y' / 'N'
  std::uint8_t line_length;     // organiser characters per line: 12, 16, 30, 40
  std::uint8_t memory;          // M main, E extended
  std::uint8_t file_name[56];   // zero-padded, not always terminated
  std::uint8_t data_format;     // O optimise, P preserve
  std::uint8_t fyi;             // 0 / 1
  std::uint8_t reserved67[7];
};
static_assert(sizeof(XferonOption) == 74);
static_assert(offsetof(XferonOption, port) == 5 && offsetof(XferonOption, memory) == 8);
static_assert(offsetof(XferonOption, file_name) == 9 && offsetof(XferonOption, data_format) == 65);
static_assert(offsetof(XferonOption, fyi) == 66);

struct XferonRecord {
  std::uint8_t last_used;  // letter of the option last used, 0 in a new record
  std::uint8_t reserved1;
  XferonOption options[10];  // 0..5: W C A P S I; 6..9 reserved
  std::uint8_t reserved742[282];
};
static_assert(sizeof(XferonRecord) == 1024);
static_assert(offsetof(XferonRecord, options) == 2 && offsetof(XferonRecord, reserved742) == 742);

inline constexpr std::uint8_t kIncludeAppointments = 1, kIncludeTasks = 2, kIncludeENotes = 4;
inline constexpr std::string_view kOptionLetters = "WCAPSI";

// The path of the settings file under a data directory.
std::string settings_path(const Session& session);

// The entry of an option letter, or nothing for a letter that names none.
XferonOption* entry_of(XferonRecord& record, std::uint8_t letter);
const XferonOption* entry_of(const XferonRecord& record, std::uint8_t letter);

// The entry's file name as text: up to its terminator, at most its 56 bytes.
std::string file_name_of(const XferonOption& entry);
// Stored cut to 55 characters, so that the field always ends with a zero.
void set_file_name(XferonOption& entry, std::string_view name);

// LOAD_XFERON_SETTINGS: the user's record (the file made or grown as needed), the six letters written into
// its entries, the defaults given to a new record. False when the file could not be had: `record` is then
// left as it was.
bool LOAD_XFERON_SETTINGS(Session& session, int user, XferonRecord& record);

// SAVE_XFERON_SETTINGS: the record written back at the user's place; nothing when the file cannot be opened.
bool SAVE_XFERON_SETTINGS(Session& session, int user, const XferonRecord& record);

}  // namespace mrv::xferon
