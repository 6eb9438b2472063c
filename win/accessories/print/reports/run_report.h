// RUN_REPORT: one run of the report options turned into its print job, with the orientation and the pages of
// its kind and format, after the guest's print right is checked and the kinds a guest may not see are taken
// out of the run. The views reload their day lists after it (the caller's reload).
#pragma once

#include <functional>

#include "win/accessories/print/print_job.h"
#include "win/accessories/print/reports/report_settings.h"

namespace mrv::accessories {

// What a run asks of the client: the views told to reload, a renderer not built yet shown as such.
struct ReportRunHost {
  std::function<void()> reload_views;
  std::function<void()> not_available;  // "Feature not Implemented yet."
};

void RUN_REPORT(kit::Shell& shell, PrintJob& job, const ReportRun& run, const ReportRunHost& host);

// The kinds' boxes that a guest's rights leave in the option word.
std::uint16_t guest_visible_options(const Session& session, std::uint16_t options);

}  // namespace mrv::accessories
