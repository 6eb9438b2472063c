// The resources both windowed programs share (kit.rc): the system's texts, the message, prompt and search dialogs
// and their pictures. A windowed program lists them among its module's resources.
#pragma once

#include "platform/win/res/resource_table.h"

namespace mrv::kit {

const win::ResourceTable& kit_resources();

}  // namespace mrv::kit
