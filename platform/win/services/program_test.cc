/*
 * Tests the program services against real processes, files and windows on a headless desktop.
 * Started programs run on their own, so they report through files in the test's temporary
 * directory, and the tests wait for a ".done" file before they compare. The fixture names that
 * place in MRV_STUB_OUT, which the stub inherits from the environment. Some tests make a second
 * desktop, whose services are then the current ones for as long as it lives. The later tests cover
 * window properties, the cursor and compatible bitmaps.
 */
#include "platform/win/services/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/services/program_services.h"
#include "platform/win/win16.h"
#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

// The arguments the stub program received, once it has written them (it runs on its own).
std::vector<std::string> stub_arguments(const std::string& out) {
  std::string done = out + ".done";
  // Waits at most 500 times 10 ms, about five seconds. If the file never comes the list is empty,
  // and the caller's comparison fails instead of hanging. The first line is the number of
  // arguments, the rest are the arguments.
  for (int i = 0; i < 500 && !std::filesystem::exists(done); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream f(done);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) lines.push_back(line);
  return lines;
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    out_ = dir_.path() + "/stub";
    setenv("MRV_STUB_OUT", out_.c_str(), 1);
  }
  ~ProgramTest() override { unsetenv("MRV_STUB_OUT"); }

  mrv::testing::TempDir dir_;
  std::string out_;
  HeadlessDesktop desk_;
};

TEST_F(ProgramTest, WinExecHandsTheTailOverLiterally) {
  std::string marker = dir_.path() + "/made";
  // Each way a shell could run a command is in the tail, and each would create the marker file.
  // Arriving as one argument with its double blank intact, the tail also shows that nothing split
  // it.
  std::string tail =
      "/D/data /1  ; touch " + marker + " $(touch " + marker + ") `touch " + marker + "` 'single' \"double\" *";
  UINT r = WinExec((std::string(MRV_WIN_EXEC_STUB) + " " + tail).c_str(), SW_SHOWMAXIMIZED);
  EXPECT_GE(r, 32u);
  EXPECT_EQ(stub_arguments(out_), (std::vector<std::string>{"1", tail}));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ProgramTest, ASecretReachesTheProgramOnItsDescriptorAndNeverItsCommandLine) {
  const std::string script = dir_.path() + "/secret.sh";
  // The script creates ".done" last, so both other files are complete when the test sees it. Its
  // cat ends only at the end of the pipe, so the script would hang if a write end were left open.
  std::ofstream(script) << "#!/bin/sh\n"
                           "eval \"cat <&$SECRET_FD\" > \"$1.secret\"\n"
                           "tr '\\0' ' ' < /proc/$$/cmdline > \"$1.cmd\"\n"
                           "touch \"$1.done\"\n";
  // Without the execute right program_for would not accept the script.
  chmod(script.c_str(), 0755);
  // The tail is out_, which the script sees as $1; "SECRET_FD" is the variable that tells it the
  // descriptor's number.
  const ExecStarted started = exec_program(script + " " + out_, SW_SHOWNORMAL, {"SECRET_FD", "pass word"});
  ASSERT_GE(started.result, 32u);
  EXPECT_GT(started.pid, 0);
  for (int i = 0; i < 500 && !std::filesystem::exists(out_ + ".done"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::stringstream secret, command;
  secret << std::ifstream(out_ + ".secret").rdbuf();
  command << std::ifstream(out_ + ".cmd").rdbuf();
  EXPECT_EQ(secret.str(), "pass word");
  EXPECT_EQ(command.str().find("pass"), std::string::npos) << command.str();
}

TEST_F(ProgramTest, WinExecWithoutATailGivesNoArgument) {
  EXPECT_GE(WinExec(MRV_WIN_EXEC_STUB, SW_SHOW), 32u);
  // The count is 0: a missing tail must not arrive as one empty argument.
  EXPECT_EQ(stub_arguments(out_), (std::vector<std::string>{"0"}));
}

TEST_F(ProgramTest, WinExecFailuresAreBelow32) {
  std::string plain = dir_.path() + "/notes.txt";
  std::ofstream(plain) << "not a program";
  // The execute right takes the text file past program_for, so its refusal has to come from a
  // later step than the lookup.
  chmod(plain.c_str(), 0755);
  const std::string cases[] = {dir_.path() + "/missing.exe /x", "no-such-program-anywhere", "", plain,
                               dir_.path() + "\\MRV.PIF /D"};
  for (const std::string& line : cases) EXPECT_LT(WinExec(line.c_str(), SW_SHOW), 32u) << line;
}

TEST_F(ProgramTest, WinHelpKeepsTheRequestAndStartsTheViewer) {
  std::string file = dir_.path() + "\\Mrvw3.hlp";
  std::ofstream(dir_.path() + "/MRVW3.HLP") << "help";
  SystemOptions o;
  o.services.help_viewer = MRV_WIN_EXEC_STUB;
  // The fixture's desk_ has no viewer set, so this second desktop supplies one.
  HeadlessDesktop with_viewer(o);
  EXPECT_TRUE(WinHelp(HWND{}, (file + ">status").c_str(), HELP_KEY, 7));
  EXPECT_EQ(sys().services().help_requests, (std::vector<HelpRequest>{{file + ">status", HELP_KEY, 7}}));
  // The viewer gets the file with its ">status" part still on it, although the check for the file
  // drops that part. 257 is HELP_KEY, 0x0101.
  EXPECT_EQ(stub_arguments(out_), (std::vector<std::string>{"3", file + ">status", "257", "7"}));
}

// Help that cannot be shown is never silent: the box names the missing file, or says that no viewer is set.
TEST_F(ProgramTest, WinHelpWithoutItsFileOrAViewerSaysSo) {
  std::ofstream(dir_.path() + "/THERE.HLP") << "help";
  struct Case {
    std::string file;
    std::string message;
  };
  // The viewer is missing in all three cases, but the first two name the file: that check comes
  // first. The part after ">" does not appear in the message.
  const Case cases[] = {
      {dir_.path() + "\\Mrvw3.hlp", "Cannot find the help file " + dir_.path() + "\\Mrvw3.hlp."},
      {dir_.path() + "\\Mrvw3.hlp>status", "Cannot find the help file " + dir_.path() + "\\Mrvw3.hlp."},
      {dir_.path() + "\\there.hlp", "Help not available: no help viewer is set."},
  };
  for (const Case& c : cases) {
    // Starts as TRUE so that the FALSE checked below must have come from WinHelp.
    BOOL answer = TRUE;
    // The message box holds WinHelp until it is answered, so the call runs under desk_.start while
    // the test looks at the box and presses Return.
    desk_.start([&] {
      answer = WinHelp(HWND{}, c.file.c_str(), HELP_INDEX, 0);
      return 0;
    });
    HWND box = desk_.find(nullptr, "Help");
    ASSERT_TRUE(box) << c.file;
    std::string shown;
    // The message is the text of a child window, so the texts of all children are joined and
    // searched.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) shown += desk_.text(child);
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    desk_.key(VK_RETURN);
    EXPECT_FALSE(desk_.running());
    EXPECT_FALSE(answer) << c.file;
  }
  EXPECT_TRUE(WinHelp(HWND{}, (dir_.path() + "\\Mrvw3.hlp").c_str(), HELP_QUIT, 0)) << "closing help asks nothing";
  // Three refused requests and the HELP_QUIT make four.
  EXPECT_EQ(sys().services().help_requests.size(), 4u);
}

TEST_F(ProgramTest, VersionFlagsAndErrorMode) {
  // The low byte is the major version and the high byte the minor: 0x0A03 is 3.10, and 0x0003
  // below is 3.0.
  EXPECT_EQ(LOWORD(GetVersion()), 0x0A03);
  SystemOptions o;
  o.services.windows_300 = true;
  {
    HeadlessDesktop old(o);
    EXPECT_EQ(LOWORD(GetVersion()), 0x0003);
  }
  EXPECT_TRUE(GetWinFlags() & WF_ENHANCED);
  EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX), 0u);
  // Each call returns the mode set before it, here 0x0001 | 0x8000.
  EXPECT_EQ(SetErrorMode(0), 0x8001u);
}

TEST_F(ProgramTest, OpenFileTellsWhetherAFileExists) {
  // An empty file counts as existing.
  std::ofstream(dir_.path() + "/UPGRADE") << "";
  OFSTRUCT of;
  EXPECT_EQ(OpenFile((dir_.path() + "\\upgrade").c_str(), &of, OF_EXIST), 1);
  // The path comes back with the name as it is on disk, not as it was asked for.
  EXPECT_EQ(std::string(of.szPathName), dir_.path() + "/UPGRADE");
  EXPECT_EQ(OpenFile((dir_.path() + "\\absent").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2u);
  EXPECT_EQ(OpenFile((dir_.path() + "/UPGRADE").c_str(), &of, OF_EXIST), 1);
  // OF_READ is 0 and so lacks OF_EXIST: the call is refused even though the file is there.
  EXPECT_EQ(OpenFile((dir_.path() + "/UPGRADE").c_str(), &of, OF_READ), HFILE_ERROR);
}

TEST_F(ProgramTest, DosEnvironmentHoldsTheProcessEnvironment) {
  setenv("MRVNAME", "smith", 1);
  const char* block = GetDOSEnvironment();
  bool found = false;
  // Steps from string to string past each zero; the empty string at the end of the block stops the
  // loop.
  for (const char* p = block; *p; p += std::strlen(p) + 1) found = found || std::string(p) == "MRVNAME=smith";
  EXPECT_TRUE(found);
  unsetenv("MRVNAME");
}

// A plain window of the class "Holder" (registered by the first).
HWND holder() {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Holder";
  RegisterClass(&wc);
  return CreateWindow("Holder", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
}

TEST_F(ProgramTest, PropertiesBelongToTheirWindow) {
  HWND a = holder(), b = holder();
  EXPECT_TRUE(SetProp(a, "Busy", 7));
  // A number can stand in for the name and keeps its own value beside the named property.
  EXPECT_TRUE(SetProp(a, MAKEINTRESOURCE(33), 9));
  EXPECT_EQ(GetProp(a, "BUSY"), 7);
  EXPECT_EQ(GetProp(a, MAKEINTRESOURCE(33)), 9);
  EXPECT_EQ(GetProp(b, "Busy"), 0);
  EXPECT_EQ(RemoveProp(a, "busy"), 7);
  EXPECT_EQ(GetProp(a, "Busy"), 0);
  SetProp(b, "Busy", 3);
  // Destroying the window drops its properties, and a destroyed window takes no new ones.
  DestroyWindow(b);
  EXPECT_EQ(GetProp(b, "Busy"), 0);
  EXPECT_FALSE(SetProp(b, "Busy", 3));
}

TEST_F(ProgramTest, AnObjectHungOnAWindowIsFoundByItsType) {
  HWND a = holder(), b = holder();
  int first = 1, second = 2;
  EXPECT_EQ(GetPropObject<int>(a, "State"), nullptr);
  EXPECT_TRUE(SetPropObject(a, "State", &first));
  EXPECT_EQ(GetPropObject<int>(a, "state"), &first);
  EXPECT_EQ(GetPropObject<int>(b, "State"), nullptr);
  // Asking for another type than the one stored throws, rather than giving a pointer of the wrong
  // type.
  EXPECT_THROW(GetPropObject<long>(a, "State"), std::logic_error);
  // Kept to show that replacing the object ends the old reference: using it afterwards throws
  // instead of reaching the first object.
  const WORD old_ref = GetProp(a, "State");
  EXPECT_TRUE(SetPropObject(a, "State", &second));  // in place of the first
  EXPECT_EQ(GetPropObject<int>(a, "State"), &second);
  EXPECT_THROW(ParamPtr<int>(old_ref), std::logic_error) << "the first reference is given up";
  RemovePropObject(a, "State");
  EXPECT_EQ(GetPropObject<int>(a, "State"), nullptr);
  RemovePropObject(a, "State");  // none: nothing
  DestroyWindow(b);
  EXPECT_FALSE(SetPropObject(b, "State", &first));
  DestroyWindow(a);
}

LRESULT counting_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The count is kept in the window's own extra bytes, so the class must reserve at least two of
  // them in cbWndExtra.
  if (message == WM_MOUSEMOVE) SetWindowWord(hwnd, 0, static_cast<WORD>(GetWindowWord(hwnd, 0) + 1));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ProgramTest, CursorCountPositionAndTheClassCursor) {
  // The display count starts at 0 and each call returns the new count, which may go below zero.
  EXPECT_EQ(ShowCursor(TRUE), 1);
  EXPECT_EQ(ShowCursor(FALSE), 0);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  WNDCLASS wc;
  wc.lpfnWndProc = counting_proc;
  wc.lpszClassName = "Pointed";
  wc.cbWndExtra = 2;
  wc.hCursor = LoadCursor(HINSTANCE{}, IDC_CROSS);
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("Pointed", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, HWND{}, HMENU{}, HINSTANCE{}, 0);
  desk_.settle();
  // The point lies inside the window, which covers 100 to 149 both ways, so the move reaches
  // counting_proc exactly once.
  SetCursorPos(120, 130);
  desk_.settle();
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{120, 130}));
  EXPECT_EQ(GetWindowWord(hwnd, 0), 1);
  EXPECT_EQ(desk_.cursor_id(), 32515);
  SetClassWord(hwnd, GCW_HCURSOR, LoadCursor(HINSTANCE{}, IDC_WAIT));
  // The pointer has to move again, here by one pixel, for the window to set its new class cursor.
  SetCursorPos(121, 130);
  desk_.settle();
  EXPECT_EQ(desk_.cursor_id(), 32514);
}

TEST_F(ProgramTest, CompatibleBitmapsFollowTheirDevice) {
  HDC screen = GetDC(HWND{});
  HDC memory = CreateCompatibleDC(screen);
  BITMAP bm;
  HBITMAP colour = CreateCompatibleBitmap(screen, 20, 10);
  ASSERT_TRUE(GetObject(colour, sizeof bm, &bm));
  EXPECT_EQ(bm.bmWidth, 20);
  EXPECT_GT(bm.bmBitsPixel, 1);
  // A new memory context holds a bitmap of one bit per pixel, so a bitmap compatible with it is
  // monochrome although the context was made from the screen.
  HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
  ASSERT_TRUE(GetObject(mono, sizeof bm, &bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP old = SelectObject(memory, colour);
  // With the colour bitmap selected, the same call on the same context now gives a colour one.
  HBITMAP like_colour = CreateCompatibleBitmap(memory, 4, 4);
  ASSERT_TRUE(GetObject(like_colour, sizeof bm, &bm));
  EXPECT_GT(bm.bmBitsPixel, 1);
  // Puts the first bitmap back, because a bitmap still selected into a context must not be
  // deleted.
  SelectObject(memory, old);
  EXPECT_FALSE(CreateCompatibleBitmap(screen, 0, 5));
  for (HBITMAP b : {colour, mono, like_colour}) DeleteObject(b);
  DeleteDC(memory);
  ReleaseDC(HWND{}, screen);
}

}  // namespace
}  // namespace mrv::win
