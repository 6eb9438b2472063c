/*
 * Looks a text up by number for the dialogs; the two joining functions return strings of their
 * own, so only the bare pointers depend on the rotating buffers.
 */
#include "win/kit/texts/text_loader.h"

#include "platform/win/modules/resources.h"

namespace mrv::kit {

const char* LOAD_TEXT(Shell& shell, int number) {
  TextBuffers& t = shell.texts;
  auto& buffer = t.buffers[static_cast<std::size_t>(t.next)];
  // Moves on before the load, so 2 is followed by 0.
  t.next = (t.next + 1) % static_cast<int>(t.buffers.size());
  win::LoadString(shell.instance, static_cast<win::UINT>(number), buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

const char* LOAD_TEXT_FAR(Shell& shell, int number) { return LOAD_TEXT(shell, number); }

std::string APPEND_STRING_RESOURCE(Shell& shell, std::string_view source, int number) {
  return std::string(source) + LOAD_TEXT(shell, number);
}

std::string JOIN_TEXT_AND_STRING(Shell& shell, int number, std::string_view text) {
  return LOAD_TEXT(shell, number) + std::string(text);
}

}  // namespace mrv::kit
