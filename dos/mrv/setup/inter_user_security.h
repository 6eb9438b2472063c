// Inter-user security in text mode: what other people may do with the current user's book. He picks people,
// then sets in a form, right by right, the AccessRights word he grants them ("Selected User(s)") and the one
// he grants people who have none from him yet ("New Users"). Each Y or N is stored at once. The form shows the
// words with the full-descriptions bit turned the way the labels read (it is stored inverted).
#pragma once

#include <cstdint>

#include "dos/mrv/setup/text_form.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::menus {

inline constexpr std::uint16_t kShownInverted = 0x0010;      // stored inverted
inline constexpr std::uint16_t kWanRights = 0x3000;          // granted to new users only
inline constexpr std::uint16_t kNobodySelected = 0xF7FF;     // shown for an empty selection
inline constexpr int kNewUsersColumn = 8, kWanLetterColumn = 4;

// The form, fresh for one run.
TextForm inter_user_security_form();

std::uint16_t SHOW_RIGHT_FIELD(ui::Client& client, TextForm& form, std::uint16_t bit);
std::uint16_t EDIT_RIGHT_FIELD(ui::Client& client, TextForm& form, std::uint16_t bit);

// The menu actions EDIT_INTER_USER_SECURITY (the current user's) and EDIT_SYSTEM_SECURITY (the manager's, for
// a user he names) are declared with the other menu routines.

}  // namespace mrv::dos::menus
