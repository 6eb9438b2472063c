// The 3x5 index cards: three to a portrait page, for each day of a range and each selected person at least
// one card (the day's appointments and notes with their guests), more cards when they do not fit one; an item
// taller than a whole card is printed cut at the card's foot. Only what the person lets the viewer print.
#pragma once

#include <string_view>
#include <utility>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "win/accessories/print/print_job.h"

namespace mrv::accessories {

inline constexpr int kCardX = 1118, kCardWidth = 3492, kCardHeight = 2040, kFirstCardTop = 600, kCardStep = 2160;
inline constexpr int kCardPeople = 0x01, kCardResources = 0x02;  // who

// The lines of an item text (zero-separated, at most 9) and its length in bytes.
std::pair<int, int> COUNT_TEXT_LINES(std::string_view text);
// `people`: the selected people and groups, expanded.
void PRINT_INDEX_CARDS(PrintJob& job, const DosDate& start, const DosDate& end, int who, const UserSet& people,
                       bool fyi);
// The item the next card goes on from, or -1 when the day is done.
int PRINT_INDEX_CARD(PrintJob& job, int x, int y, int w, int h, int person, int resume, const DosDate& date,
                     int card, int who, bool fyi);

}  // namespace mrv::accessories
