// The item card's template (item_card.rc).
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::shell {

const win::ResourceTable& item_card_resources();

}  // namespace mrv::shell
