// The card file's indexes: index 1 (NAMBOX1.IDX) keys each card by its name, index 2 (NAMBOX2.IDX) by its
// company, "!" and the name's first five bytes; indexes 3 and 4 are the directory's name indexes, and a
// department list keys the entry's system name. Key texts are upper case, the record pointer the entry id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/base/session.h"
#include "store/directory/dir_format.h"
#include "store/index/btree_format.h"

namespace mrv {

inline constexpr int kCardNameIndexNumber = 1, kCardCompanyIndexNumber = 2, kCardSystemIndexNumber = 3,
                     kCardServerIndexNumber = 4;

// Index 1's key of the card: its name upper-cased; empty for a card without a name.
std::string card_name_key(const DirEntry& card);
// Index 2's key: the company without its trailing blanks and control characters, "!", the name's first five
// bytes, upper-cased; empty when that is only "!".
std::string card_company_key(const DirEntry& card);
// The department list's file name of a category: cut to 8, trimmed, every character below "!" or above 127,
// the double quote, the backquote and % ' ( ) * , . / : ; < = > ? [ ] ^ { | } as "_".
std::string department_file_name(std::string_view category);

// The path of a card index (1-4) under the data directory.
std::string card_index_path(Session& session, int index);

// OPEN_CARD_INDEX: the record pointer of the key found (exactly, or the first not less than the text, or with
// an entry id the key of that text and record); 0 when none or the index is missing.
std::uint32_t OPEN_CARD_INDEX(Session& session, int index, std::string_view text, bool exact, std::uint32_t id = 0);
// ADD_CARD_KEY creates the index file when it is missing; REMOVE_CARD_KEY removes the key of that text and id.
bool ADD_CARD_KEY(Session& session, const std::string& path, std::string_view text, std::uint32_t id);
bool REMOVE_CARD_KEY(Session& session, const std::string& path, std::string_view text, std::uint32_t id);

}  // namespace mrv
