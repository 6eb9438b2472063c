// Dialog templates built at run time in a movable global block, in the Windows 3.x form (see
// platform/win/res/dialog_template.h): while it is built the block starts with a 16-bit word of the bytes
// used, which is dropped before the template is handed to the dialog manager.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/win/core/global_memory.h"
#include "platform/win/core/types.h"

namespace mrv::shell {

// A new block: the size word and the dialog header (point size and face only with style bit 0x40); 0 when
// there is no memory.
win::HGLOBAL NEW_DIALOG_TEMPLATE(win::DWORD style, int x, int y, int width, int height, const std::string& menu,
                                 const std::string& class_name, const std::string& caption, int point_size,
                                 const std::string& face);
// Appends one item (its style always with the child bit 0x40000000), counted in the header and the size word.
// On failure the block stays as it was and false comes back.
bool ADD_DIALOG_ITEM(win::HGLOBAL& tmpl, int x, int y, int width, int height, int id, win::DWORD style,
                     const std::string& class_name, const std::string& text, std::span<const std::uint8_t> extra = {});
// Overwrites the header's position and size fields that are given (only while the size word is there).
void SET_TEMPLATE_RECT(win::HGLOBAL tmpl, std::optional<int> x, std::optional<int> y, std::optional<int> width,
                       std::optional<int> height);
// Removes the leading size word.
void DROP_TEMPLATE_SIZE(win::HGLOBAL& tmpl);

}  // namespace mrv::shell
