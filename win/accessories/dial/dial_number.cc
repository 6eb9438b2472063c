/*
 * Dials a number through the user's serial or printer port and holds the line while a modal dialog
 * shows. DIAL_NUMBER passes the number to NAMBOXDIALDLG, which creates a DialLine when the dialog
 * starts and keeps it as a window property. The number then goes through the line's settings into
 * one byte sequence for the port. On a serial port the open id marks the line as live: retry and
 * close act only while it is not negative. Destroying the dialog deletes the line, and so ends the
 * call however the dialog was closed.
 */
#include "win/accessories/dial/dial_number.h"

#include <memory>
#include <thread>

#include "platform/win/comm/printer_port.h"
#include "platform/win/win16.h"

namespace mrv::accessories {
namespace {

constexpr const char* kLineProp = "DialLine";
// Used for both the receive and the send queue. A longer dial still goes out, since write_all
// sends the rest as room appears.
constexpr int kQueueSize = 128;
constexpr auto kPoll = std::chrono::milliseconds(10);

struct DialRun {
  kit::Shell* shell;
  std::string number;
};

}  // namespace

// Settings and filtered number are taken once here, so a retry sends exactly what open sent. No
// port is touched until open.
DialLine::DialLine(Session& session, std::string_view number)
    : settings_(READ_DIAL_SETTINGS(session)), dial_(FILTER_DIAL_NUMBER(number)) {}

DialLine::~DialLine() { close(); }

// Sends the bytes in as many pieces as the port takes. The deadline is tested after an attempt, so
// even a zero write_wait tries once. False means that part of the text may already have gone out.
bool DialLine::write_all(const std::string& bytes) {
  std::size_t sent = 0;
  const auto until = std::chrono::steady_clock::now() + write_wait;
  while (sent < bytes.size()) {
    const int n = win::WriteComm(id_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
    // WriteComm reports an error by negating the count it did write: -5 still means five bytes
    // went out, and they must not be sent twice.
    sent += static_cast<std::size_t>(n < 0 ? -n : n);
    if (sent < bytes.size()) {
      win::COMSTAT status{};
      // GetCommError also clears the error state, without which the port would refuse further
      // writes.
      win::GetCommError(id_, &status);
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(kPoll);
    }
  }
  return true;
}

// The modem resets on the hang-up command and drops what follows until it has answered.
void DialLine::wait_for_answer() {
  // Text is gathered over all reads, so an answer split as "O" and then "K" is still found. When
  // the time runs out the function simply returns, and retry dials anyway.
  std::string heard;
  const auto until = std::chrono::steady_clock::now() + answer_wait;
  while (std::chrono::steady_clock::now() < until) {
    char buffer[64];
    const int n = win::ReadComm(id_, buffer, sizeof buffer);
    heard.append(buffer, static_cast<std::size_t>(n < 0 ? -n : n));
    if (heard.find("OK") != std::string::npos || heard.find("0\r") != std::string::npos) return;
    if (n == 0) std::this_thread::sleep_for(kPoll);
  }
}

std::string DialLine::open() {
  const std::string name = port();
  // A printer port is opened, written and closed at once.
  if (printer_port()) {
    // id_ stays -1 on this path, so close later sends nothing to a printer port.
    const win::HFILE file = win::_lopen(name.c_str(), win::READ_WRITE);
    if (file == win::HFILE_ERROR) return name + ": the port could not be opened";
    const std::string bytes = dial_sequence(settings_, dial_);
    // A failed _lwrite returns the error value, which differs from the size just as a short write
    // does, so one comparison covers both.
    const win::UINT written = win::_lwrite(file, bytes.data(), static_cast<win::UINT>(bytes.size()));
    win::_lclose(file);
    if (written != bytes.size()) return name + ": the port did not take the dial";
    return {};
  }
  id_ = win::OpenComm(name.c_str(), kQueueSize, kQueueSize);
  if (id_ < 0) return name + ": the port could not be opened (error " + std::to_string(id_) + ")";
  win::DCB dcb{};
  // SetCommState is given no id, so the port has to be named in the string, as in
  // "COM1:1200,n,8,1".
  const std::string mode = name + ":1200,n,8,1";
  if (win::BuildCommDCB(mode.c_str(), &dcb) != 0 || win::SetCommState(&dcb) != 0) {
    // Closed here and marked as not open, so that the destructor does not send a hang-up to a port
    // that was never set up.
    win::CloseComm(id_);
    id_ = -1;
    return name + ": the port could not be set to 1200,n,8,1";
  }
  // On failure the port stays open, and close still hangs up and releases it.
  if (!write_all(dial_sequence(settings_, dial_))) return name + ": the modem did not take the dial";
  return {};
}

std::string DialLine::retry() {
  if (id_ < 0 || printer_port()) return {};
  if (!write_all(hang_up_sequence(settings_))) return port() + ": the modem did not take the hang-up";
  wait_for_answer();
  if (!write_all(dial_sequence(settings_, dial_))) return port() + ": the modem did not take the dial";
  return {};
}

void DialLine::close() {
  // Makes a second call harmless, as when the destructor follows an explicit close. The port is
  // released below even if the hang-up could not be written.
  if (id_ < 0) return;
  write_all(hang_up_sequence(settings_));
  win::CloseComm(id_);
  id_ = -1;
}

win::BOOL NAMBOXDIALDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      const DialRun* run = win::ParamPtr<DialRun>(static_cast<win::DWORD>(lParam));
      auto* line = new DialLine(run->shell->session, run->number);
      // Stored before anything can fail, so WM_DESTROY finds the line and frees it in every case.
      win::SetPropObject(dlg, kLineProp, line);
      std::string shown = run->number;
      // Only the copy for display is converted, in place because each character stays one byte.
      // The line keeps the OEM number.
      win::OemToAnsi(shown.c_str(), shown.data());
      win::SetDlgItemText(dlg, kDialNumberShown, shown.c_str());
      if (line->printer_port()) win::EnableWindow(win::GetDlgItem(dlg, kDialRetry), false);
      const std::string failed = line->open();
      if (!failed.empty()) {
        win::MessageBox(dlg, failed.c_str(), "Dialing Number", win::MB_OK | win::MB_ICONEXCLAMATION);
        // Posted, not sent, so the dialog finishes starting before it is told to close. After a
        // printer failure it stays up until the user closes it.
        if (!line->printer_port()) win::PostMessage(dlg, win::WM_COMMAND, win::IDCANCEL, 0);
      }
      return win::TRUE;
    }
    case win::WM_COMMAND: {
      DialLine* line = win::GetPropObject<DialLine>(dlg, kLineProp);
      // Commands can arrive while the controls are being created, before the property is set.
      if (!line) return win::FALSE;
      if (wParam == win::IDOK || wParam == win::IDCANCEL) {
        win::EndDialog(dlg, 1);
        return win::TRUE;
      }
      if (wParam == kDialRetry && !line->printer_port()) {
        const std::string failed = line->retry();
        if (!failed.empty()) win::MessageBox(dlg, failed.c_str(), "Dialing Number", win::MB_OK | win::MB_ICONEXCLAMATION);
        return win::TRUE;
      }
      return win::FALSE;
    }
    case win::WM_DESTROY: {
      DialLine* line = win::GetPropObject<DialLine>(dlg, kLineProp);
      win::RemovePropObject(dlg, kLineProp);
      delete line;  // hangs up and closes the port
      return win::TRUE;
    }
  }
  return win::FALSE;
}

void DIAL_NUMBER(kit::Shell& shell, win::HWND owner, const std::string& number) {
  // The dialog is modal, so this local outlives its use in WM_INITDIALOG.
  DialRun run{&shell, number};
  win::ParamRef<DialRun> ref(&run);
  win::DialogBoxParam(shell.instance, "MRV_DIAL_NUMBER", owner, NAMBOXDIALDLG, ref);
}

}  // namespace mrv::accessories
