// The group graph's resources (group_graph.rc): its dialog template and the drag cursor.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::views {

const win::ResourceTable& graph_resources();

}  // namespace mrv::views
