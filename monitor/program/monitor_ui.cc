/*
 * Joins the engine's two message lines into one text, shows it with an error or information icon,
 * and answers kKeyOk however the box was closed.
 */
#include "monitor/program/monitor_ui.h"

#include <string>

#include "platform/win/win16.h"

namespace mrv::monitor {

int MonitorUi::show_message(std::string_view text, std::string_view second_line, MessageKind kind) {
  std::string all(text);
  if (!second_line.empty()) all += "\n" + std::string(second_line);
  const win::UINT icon = kind == MessageKind::kError ? win::MB_ICONHAND : win::MB_ICONINFORMATION;
  win::MessageBox(win::HWND{}, all.c_str(), "Mrvwin", icon | win::MB_TASKMODAL);
  return kKeyOk;
}

void MonitorUi::beep() { win::MessageBeep(0); }

}  // namespace mrv::monitor
