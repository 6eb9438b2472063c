/*
 * Looks up the wording and masking of a prompt by its kind. Two kinds whose wording depends on the
 * caller's state are answered in code, the rest come from a constant table, and a number found in
 * neither falls back to the password check, so a lookup always yields a usable entry.
 */
#include "win/kit/dialogs/prompt_kinds.h"

#include <algorithm>
#include <iterator>

namespace mrv::kit {
namespace {

constexpr AnswerShown kPlain = AnswerShown::kPlain;
constexpr AnswerShown kMasked = AnswerShown::kMasked;
constexpr AnswerShown kAlways = AnswerShown::kAlwaysMasked;

// The text's members stand in the order number, second number, masking, empty_cancels. A row that
// leaves out the last gets false, so an empty answer counts as Cancel only for kinds 0, 48 and 49.
struct Row {
  int kind;
  PromptKindText text;
};

// Kinds 30 and 34 ask for the mail system's administrator passwords; they are masked like every password.
constexpr Row kKinds[] = {
    {0, {535, 0, kPlain, true}}, {1, {521, 0, kMasked}},  {2, {534, 0, kMasked}},       {4, {536, 0, kMasked}},
    {5, {537, 0, kMasked}},      {13, {543, 0, kPlain}},  {14, {546, 0, kPlain}},       {17, {523, 0, kPlain}},
    {18, {549, 0, kPlain}},      {19, {550, 0, kPlain}},  {20, {551, 0, kPlain}},       {21, {552, 0, kPlain}},
    {22, {553, 0, kPlain}},      {23, {554, 0, kPlain}},  {24, {555, 0, kMasked}},      {25, {556, 0, kMasked}},
    {26, {557, 0, kPlain}},      {28, {545, 0, kPlain}},  {29, {538, 0, kPlain}},       {30, {527, 0, kMasked}},
    {31, {529, 0, kPlain}},      {32, {525, 0, kPlain}},  {33, {539, 540, kMasked}},    {34, {528, 0, kMasked}},
    {35, {558, 0, kPlain}},      {36, {530, 0, kPlain}},  {39, {532, 0, kPlain}},       {40, {533, 0, kPlain}},
    {41, {562, 0, kPlain}},      {42, {561, 0, kPlain}},  {43, {563, 0, kPlain}},       {44, {564, 0, kPlain}},
    {46, {526, 0, kPlain}},      {47, {544, 0, kPlain}},  {48, {542, 0, kPlain, true}}, {49, {531, 0, kPlain, true}},
    {50, {541, 0, kPlain}},      {52, {524, 0, kPlain}},  {53, {285, 0, kPlain}},       {54, {286, 0, kPlain}},
    {55, {277, 0, kPlain}},      {56, {466, 0, kPlain}},  {57, {611, 0, kMasked}},      {58, {612, 0, kMasked}},
    {59, {617, 0, kPlain}},      {60, {618, 0, kAlways}}, {61, {616, 0, kAlways}},      {62, {669, 0, kPlain}},
    {63, {1091, 0, kPlain}},
};

constexpr PromptKindText kVerifyPassword{565, 0, kMasked};

}  // namespace

// Kinds 15 and 27 are decided before the search, so a table row for either would have no effect.
// Kind 15 with item kind 129 gives text 547, with 4 text 548.
PromptKindText prompt_kind_text(int kind, int item_kind, bool sname) {
  if (kind == 15) return {item_kind == 1 || item_kind == 129 ? 547 : 548, 0, kPlain};
  if (kind == 27) return {sname ? 559 : 560, 506, kMasked};
  // The search takes the first match and does not need sorted rows, but a second row for the same
  // kind would be ignored.
  auto it = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const Row& r) { return r.kind == kind; });
  return it == std::end(kKinds) ? kVerifyPassword : it->text;
}

}  // namespace mrv::kit
