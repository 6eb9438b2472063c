// The card file's fields inside a directory entry, at the offsets both clients use: a card is a DirEntry of
// dirstr.dat (a user's own entry is also his card). Texts are OEM, zero-terminated within their width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/directory/dir_format.h"

namespace mrv {

struct CardField {
  std::uint16_t offset;
  std::uint16_t size;  // the terminating zero included
};

inline constexpr CardField kCardName{632, 44};  // the display name
inline constexpr CardField kCardEmail{562, 42};
inline constexpr CardField kCardSalutation{676, 20};
inline constexpr CardField kCardKeyDate{696, 13};
inline constexpr CardField kCardCompany{709, 44};
inline constexpr CardField kCardTitle{753, 44};
inline constexpr CardField kCardAddress[5] = {{797, 44}, {841, 44}, {885, 44}, {929, 44}, {973, 44}};
inline constexpr CardField kCardVoice{1017, 27};
inline constexpr CardField kCardVoiceExt{1044, 6};
inline constexpr CardField kCardFax{1050, 27};
inline constexpr CardField kCardFaxExt{1077, 6};
inline constexpr CardField kCardHome{1083, 39};
inline constexpr CardField kCardAlternate{1122, 39};
inline constexpr CardField kCardCategory{1161, 11};
inline constexpr CardField kCardNotes[5] = {{1172, 42}, {1214, 42}, {1256, 42}, {1298, 42}, {1340, 42}};
inline constexpr CardField kCardAssistant{1424, 30};
inline constexpr CardField kCardAssistantPhone{1455, 17};
inline constexpr CardField kCardSpouse{1472, 35};
inline constexpr CardField kCardCreator{1510, 18};
static_assert(kCardName.offset == offsetof(DirEntry, display_name) && kCardVoice.offset == offsetof(DirEntry, telephone));
static_assert(kCardVoiceExt.offset == offsetof(DirEntry, telephone_extension));
static_assert(kCardCreator.offset == offsetof(DirEntry, creator));

// Card type letters (upper case; blank or zero is none).
inline constexpr std::uint8_t kCorporateCard = 'C', kServerCard = 'S', kPersonalCard = 'P';

// The site options the card file reads: word C lets everybody edit corporate cards, word A keeps department
// lists of the cards.
inline constexpr std::uint16_t kOptionEveryoneEditsCards = 0x1000;
inline constexpr std::uint16_t kOptionDepartments = 0x0008;

// Entry flags the card file reads.
inline constexpr std::uint16_t kCardOwnEntry = 0x0002, kCardNotDeletable = 0x0004, kCardDirectoryUser = 0x0010;

// Key texts and criteria: a to z upper-cased; blanks around a text removed.
std::string card_upper(std::string text);
std::string card_trimmed(std::string_view text);

// The field's text, up to its zero (at most size - 1 bytes).
std::string card_text(const DirEntry& entry, CardField field);
// The text cut to size - 1, the rest of the field zeroed.
void set_card_text(DirEntry& entry, CardField field, std::string_view text);

}  // namespace mrv
