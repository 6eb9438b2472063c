// Dialling a telephone number through the user's modem so that he picks up the handset: the "Dialing Number"
// dialog holds the port open while it shows, sends the dial (prefix, dial string, suffix, CR LF), redials on
// Retry once the modem has answered the hang-up, and hangs up and closes the port when it closes. Every byte
// is written (within a bounded wait) or the dialog says which port failed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/cards/nambox_config.h"
#include "win/accessories/dial/dial_ids.h"
#include "win/kit/shell.h"

namespace mrv::accessories {



// One dial on the current user's port, from the dialog's opening to its close.
class DialLine {
 public:
  DialLine(Session& session, std::string_view number);
  ~DialLine();
  DialLine(const DialLine&) = delete;
  DialLine& operator=(const DialLine&) = delete;

  // Opens the port and dials: empty when it went, else what failed, naming the port.
  std::string open();
  // Hangs up, waits (bounded) for the modem's answer, and dials again; what failed, or empty.
  std::string retry();
  // Hangs up and closes a serial port; nothing for a printer port or a port that did not open.
  void close();

  bool printer_port() const { return is_printer_port(settings_); }
  const DialSettings& settings() const { return settings_; }
  const std::string& dial_string() const { return dial_; }
  std::string port() const { return dial_port_name(settings_); }

  std::chrono::milliseconds write_wait{2000};  // the longest a write may take to be queued
  std::chrono::milliseconds answer_wait{1500};  // the longest the modem may take to answer the hang-up

 private:
  bool write_all(const std::string& bytes);
  void wait_for_answer();

  DialSettings settings_;
  std::string dial_;
  int id_ = -1;
};

// DIAL_NUMBER: the modal "Dialing Number" dialog for the number (OEM).
void DIAL_NUMBER(kit::Shell& shell, win::HWND owner, const std::string& number);

win::BOOL NAMBOXDIALDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::accessories
