// The report actions of the Reports menus (the only callers of the layouts).
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::reports {

using ui::Client;

// The common steps: a LaserJet (a DeskJet too unless refused), else key line 30 until a key; a guest needs one
// of the viewing rights 0x106, else the guest message.
bool laser_or_refuse(Client& client, bool deskjet_allowed = true);
bool guest_may_print(Client& client);

// RUN_DATE_RANGE_REPORT: appointments; start and end dates (the end suggested six days on); the printer; the
// filter prompt and the runs. mode 3 summary, 7 detailed; owner 0 or a group.
void RUN_DATE_RANGE_REPORT(Client& client, int mode, int owner);
void PRINT_SUMMARY_REPORT(Client& client);
void PRINT_DETAILED_REPORT(Client& client);
void PRINT_GROUP_REPORT(Client& client);
void PRINT_COMPLETED_TASKS_REPORT(Client& client);
void PRINT_MONTHLY_REPORT(Client& client);
void PRINT_MONTHLY_FYI_REPORT(Client& client);
void REPORT_CURRENT_RESOURCES(Client& client);
void REPORT_RESOURCE_GROUP(Client& client);
void REPORT_ALL_RESOURCES(Client& client);
// PRINT_ORGANIZER_REPORT: a sheet a day over at most eight days; format 1 landscape, 2 portrait.
void PRINT_ORGANIZER_REPORT(Client& client, int format);
void PRINT_WEEKLY_PLANNER_REPORT(Client& client);
// Unless the printer prints both sides itself: "You MUST Re-Feed paper in printer."
void SHOW_REFEED_NOTICE(Client& client);

}  // namespace mrv::dos::reports
