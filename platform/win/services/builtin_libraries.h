// The libraries that LoadLibrary finds built in, by file name:
//   "BWCC.DLL"      the companion dialog library (its dialog and control classes);
//   "TWIRL.DLL"     the up-down control "VTXTwirl";
//   "MRVW3DLL.DLL"  the maker's companion library: "PlaySound" (name, mode) plays WIN.INI's [sounds] entry;
//   "MMSYSTEM.DLL"  the sound library: "sndPlaySound" (file, flags), "waveOutGetNumDevs" ();
//   "VNSAPI.DLL"    the network identity library: "VnsGetUserName" (buffer of 64) gives the user's network name
//                   (the setting, else the Unix account's name) and 0;
//   "WAPI.DLL"      the paging program's library: "WAPILogon", "WAPISimpleSend" (pager, text), "WAPILogoff";
//                   no paging program comes with the system, so it is absent unless set present, and then keeps
//                   the pages it is given;
//   "PDFPRINT.DRV"  the printer driver of every printer (print/printer_driver.h).
// Each is present unless the settings say otherwise (WAPI.DLL: absent unless they say so, or unless
// Marovane.ini's [Paging] Command= names the paging program, which each page is then handed to: the pager's
// name and the text as its two arguments, no shell).
//
#pragma once

#include <string>

#include "platform/win/modules/modules.h"
#include "platform/win/services/service_options.h"
#include "platform/win/core/types.h"

namespace mrv::win {

// The entries' function types, for GetProcAddress(...).as<Fn>().
using PlaySoundProc = BOOL (*)(LPCSTR name, UINT mode);
using SndPlaySoundProc = BOOL (*)(LPCSTR file, UINT flags);
using WaveOutGetNumDevsProc = UINT (*)();
using VnsGetUserNameProc = int (*)(LPSTR buffer);
using WapiLogonProc = int (*)(HINSTANCE, HWND, LPCSTR application, LPSTR connection, DWORD, DWORD, DWORD, DWORD);
using WapiSimpleSendProc = int (*)(LPCSTR pager, LPCSTR text);
using WapiLogoffProc = int (*)(LPSTR connection, DWORD, DWORD);

const LibraryDef* find_builtin_library(const std::string& file_name);  // nullptr for none
bool library_present(const LibraryDef& library, const ServiceOptions& options);
// The file a module was loaded from: the program's, or a library's beside it.
std::string module_file_name(const Module& module);

}  // namespace mrv::win
