// The client's 22 menus as constant tables. The main menu opens everything a person reaches from it; REPEAT
// PERIOD is opened only by the item editor. The boxes stay within columns 2..46 and rows 1..11, where the menus
// are redrawn.
#pragma once

#include <array>

#include "dos/mrv/menus/menu_records.h"

namespace mrv::dos::menus {

inline constexpr int kMenuCount = 22;

extern const MenuHeader kMainMenu;
extern const MenuHeader kAppointmentsMenu;
extern const MenuHeader kAppointmentsMoreMenu;
extern const MenuHeader kReportsMenu;
extern const MenuHeader kDailyOrganizerMenu;
extern const MenuHeader kPersonalOptionsMenu;
extern const MenuHeader kSetupMenu;
extern const MenuHeader kPersonalDefaultsMenu;
extern const MenuHeader kPasswordChangeMenu;
extern const MenuHeader kGroupManagementMenu;
extern const MenuHeader kGroupDirectoryManagementMenu;
extern const MenuHeader kAccessoriesMenu;
extern const MenuHeader kManagerFacilitiesMenu;
extern const MenuHeader kSystemManagementMenu;
extern const MenuHeader kPeopleResourceListsMenu;
extern const MenuHeader kSystemSecurityMenu;
extern const MenuHeader kHolidayVacationSpecialMenu;
extern const MenuHeader kMovePersonResourceMenu;
extern const MenuHeader kWanConfigurationMenu;
extern const MenuHeader kResourceManagerMenu;
extern const MenuHeader kResourceReportsMenu;
extern const MenuHeader kRepeatPeriodMenu;

// Every menu, at its index.
extern const std::array<const MenuHeader*, kMenuCount> kAllMenus;

// The main menu's item count: its last item is Exit.
inline constexpr int kMainMenuItemCount = 6;

}  // namespace mrv::dos::menus
