/*
 * Gathers what the client needs before its windows work: directories from the switches, the system
 * header, today's date, libraries and the work block. The header is loaded into the session first
 * and then copied to its global block, so both hold the same bytes. The work block's pointer is
 * valid only between a lock and its matching unlock.
 */
#include "win/shell/start/init_data.h"

#include <cstring>
#include <filesystem>

#include "platform/win/win16.h"
#include "store/dates/dos_clock.h"
#include "store/users/system_header.h"
#include "win/shell/start/switches.h"

namespace mrv::shell {

Directories SET_DIRECTORIES(std::string_view command_line) {
  Directories d;
  SwitchResult value;
  if (GET_SWITCH(command_line, kSwitchDataDir, value, std::string::npos)) {
    d.data = value.text;
  } else {
    // With an error code current_path does not throw; on failure the directory stays empty.
    std::error_code ec;
    d.data = std::filesystem::current_path(ec).string();
    // The size test keeps the root "/" whole.
    if (d.data.size() > 1 && d.data.back() == '/') d.data.pop_back();
  }
  d.program = GET_SWITCH(command_line, kSwitchProgramDir, value, std::string::npos) ? value.text : d.data;
  // The directories are Linux paths, so the file names join them with the Linux separator.
  d.dos_client_pif = d.program + "/Mrv.pif";
  d.dos_client_exe = d.program + "/Mrv.exe";
  return d;
}

void INIT_DATA(ClientShell& client) {
  Session& session = client.shell.session;
  LOAD_SYSTEM_HEADER(session);
  if (void* block = win::GlobalLock(client.system_header_block)) {
    std::memcpy(block, &session.directory.header, sizeof(session.directory.header));
    win::GlobalUnlock(client.system_header_block);
  }
  GET_TODAY(client);
}

void GET_TODAY(ClientShell& client) {
  DosDateTime now;
  GET_TIMESTAMP(client.shell.session.clock, now);
  client.today = now.date;
}

win::HINSTANCE LOAD_LIBRARY_BESIDE(win::HINSTANCE program, const std::string& name) {
  char own[128] = {};
  win::GetModuleFileName(program, own, sizeof own);
  std::string path(own);
  std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) {
    win::HINSTANCE beside = win::LoadLibrary((path.substr(0, slash + 1) + name).c_str());
    // Values below 32 are LoadLibrary's error codes, not handles.
    if (static_cast<win::WORD>(beside) >= 32) return beside;
  }
  return win::LoadLibrary(name.c_str());
}

void LOCK_WORK_BLOCK(ClientShell& client) {
  if (!client.work_block) return;
  // Only the outermost lock asks for the pointer; inner ones just count.
  if (client.work_block_locks++ == 0) client.work_block_pointer = win::GlobalLock(client.work_block);
}

void UNLOCK_WORK_BLOCK(ClientShell& client) {
  if (!client.work_block) return;
  // With two locks held, the first unlock goes from 2 to 1 and returns, and the second goes on to
  // release the block.
  if (client.work_block_locks > 0 && --client.work_block_locks > 0) return;
  client.work_block_locks = 0;
  win::GlobalUnlock(client.work_block);
  client.work_block_pointer = nullptr;
}

}  // namespace mrv::shell
