// The report actions of the Reports menus (the only callers of the layouts).
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::reports {

using ui::Client;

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

}  // namespace mrv::dos::reports
