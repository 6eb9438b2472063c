/*
 * Checks the libraries that the layer provides itself: whether LoadLibrary finds them under the
 * given settings, which entries they export, and what calls through those entries do. A test fills
 * SystemOptions, builds a HeadlessDesktop from them and then works through the Windows calls, so
 * settings and files have to be ready before the desktop is built. Effects such as pages and
 * sounds are not observed outside the process but read back from the lists that the program
 * services keep.
 */
#include "platform/win/services/builtin_libraries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/services/program_services.h"
#include "platform/win/win16.h"
#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

// LoadLibrary answers with a module handle or, below 32, an error code, so the handle's number
// tells success from failure.
bool loads(const char* name) { return static_cast<WORD>(LoadLibrary(name)) >= 32; }

TEST(LibrariesTest, EachLibraryIsPresentOrAbsentBySetting) {
  struct Case {
    const char* file;
    bool by_default;
    std::vector<const char*> entries;
  };
  // The flag is the expected presence with no setting given; the entries are looked up later with
  // the library switched on.
  const Case cases[] = {
      {"BWCC.DLL", true, {}},
      {"TWIRL.DLL", true, {}},
      {"MRVW3DLL.DLL", true, {"PlaySound"}},
      {"MMSYSTEM.DLL", true, {"sndPlaySound", "waveOutGetNumDevs"}},
      {"VNSAPI.DLL", true, {"VnsGetUserName"}},
      {"WAPI.DLL", false, {"WAPILogon", "WAPISimpleSend", "WAPILogoff"}},
  };
  for (const Case& c : cases) {
    {
      HeadlessDesktop desk;
      EXPECT_EQ(loads(c.file), c.by_default) << c.file;
    }
    SystemOptions o;
    // Turns the default round: TWIRL.DLL, present by default, must now fail to load, and WAPI.DLL,
    // absent by default, must load.
    o.services.libraries[c.file] = !c.by_default;
    {
      HeadlessDesktop desk(o);
      EXPECT_EQ(loads(c.file), !c.by_default) << c.file;
    }
    // Switched on explicitly so that the entries of WAPI.DLL can be checked as well.
    o.services.libraries[c.file] = true;
    HeadlessDesktop desk(o);
    // The directory does not exist on the host; a built-in library is found by its file name
    // alone.
    HINSTANCE lib = LoadLibrary((std::string("F:\\MRVW3\\") + c.file).c_str());
    ASSERT_GE(static_cast<WORD>(lib), 32) << c.file;
    for (const char* e : c.entries) EXPECT_TRUE(GetProcAddress(lib, e)) << c.file << " " << e;
    EXPECT_FALSE(GetProcAddress(lib, "NoSuchEntry"));
    FreeLibrary(lib);
  }
  HeadlessDesktop desk;
  // A library that the layer does not provide gives 2, file not found.
  EXPECT_EQ(static_cast<WORD>(LoadLibrary("ROWLIST.DLL")), 2);
}

TEST(LibrariesTest, ModuleFileNamesLieBesideTheProgram) {
  SystemOptions o;
  o.services.program_file = "/opt/marovane/mrvw3";
  HeadlessDesktop desk(o);
  HINSTANCE app = add_program_module("MRVW3", {});
  char buf[128];
  // The result counts the characters without the zero byte: "/opt" is 4, "/marovane" 9 and
  // "/mrvw3" 6, together 19.
  EXPECT_EQ(GetModuleFileName(app, buf, sizeof buf), 19);
  EXPECT_EQ(std::string(buf), "/opt/marovane/mrvw3");
  // Loaded without extension and in lower case, yet reported as TWIRL.DLL in the directory of
  // program_file.
  HINSTANCE twirl = LoadLibrary("twirl");
  GetModuleFileName(twirl, buf, sizeof buf);
  EXPECT_EQ(std::string(buf), "/opt/marovane/TWIRL.DLL");
  // A buffer of 6 holds 5 characters and the zero byte, so the path is cut to "/opt/".
  EXPECT_EQ(GetModuleFileName(app, buf, 6), 5);
  EXPECT_EQ(std::string(buf), "/opt/");
}

TEST(LibrariesTest, NetworkIdentityGivesTheSetNameOrTheAccount) {
  SystemOptions o;
  o.services.network_user = "JONES@Sales@Office";
  HeadlessDesktop desk(o);
  HINSTANCE vns = LoadLibrary("VNSAPI.DLL");
  char name[64] = "old";
  EXPECT_EQ(GetProcAddress(vns, "VnsGetUserName").as<VnsGetUserNameProc>()(name), 0);
  EXPECT_EQ(std::string(name), "JONES@Sales@Office");
  HeadlessDesktop plain;
  vns = LoadLibrary("VNSAPI.DLL");
  GetProcAddress(vns, "VnsGetUserName").as<VnsGetUserNameProc>()(name);
  EXPECT_FALSE(std::string(name).empty());
  // An entry remembers its procedure type: asking for it as another type throws instead of calling
  // through a mismatched signature.
  EXPECT_THROW(GetProcAddress(vns, "VnsGetUserName").as<WaveOutGetNumDevsProc>()(), std::logic_error);
}

TEST(LibrariesTest, PagesGoToThePagingLibraryWhenItIsThere) {
  SystemOptions o;
  // WAPI.DLL is absent by default, so without this setting there would be no entries to call.
  o.services.libraries["WAPI.DLL"] = true;
  HeadlessDesktop desk(o);
  HINSTANCE wapi = LoadLibrary("WAPI.DLL");
  char connection[64] = {};
  EXPECT_EQ(
      GetProcAddress(wapi, "WAPILogon").as<WapiLogonProc>()(HINSTANCE{}, HWND{}, "Marovane", connection, 0, 0, 0, 0),
      0);
  EXPECT_EQ(GetProcAddress(wapi, "WAPISimpleSend").as<WapiSimpleSendProc>()("PAGER1", "Meeting at 10:00"), 0);
  EXPECT_EQ(GetProcAddress(wapi, "WAPILogoff").as<WapiLogoffProc>()(connection, 0, 0), 0);
  EXPECT_EQ(sys().services().pages, (std::vector<PageSent>{{"PAGER1", "Meeting at 10:00"}}));
}

TEST(LibrariesTest, SoundsAreKeptAndPlayedByThePlayer) {
  mrv::testing::TempDir dir;
  std::ofstream(dir.path() + "/CHIMES.WAV") << "RIFF";
  std::ofstream(dir.path() + "/WIN.INI") << "[sounds]\r\nMrvDelete=chimes.wav,Delete an item\r\n";
  SystemOptions o;
  o.services.windows_directory = dir.path();
  {
    HeadlessDesktop quiet(o);
    HINSTANCE mm = LoadLibrary("MMSYSTEM.DLL");
    EXPECT_EQ(GetProcAddress(mm, "waveOutGetNumDevs").as<WaveOutGetNumDevsProc>()(), 0u);
    EXPECT_FALSE(sndPlaySound("chimes.wav", SND_ASYNC));  // no player: kept, not played
    EXPECT_EQ(sys().services().sounds, (std::vector<std::string>{"chimes.wav"}));
  }
  // The Unix command "true" stands in for a player: it succeeds without making a sound.
  o.services.sound_player = "true";
  HeadlessDesktop desk(o);
  HINSTANCE mm = LoadLibrary("MMSYSTEM.DLL");
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  EXPECT_TRUE(GetProcAddress(mm, "sndPlaySound").as<SndPlaySoundProc>()("CHIMES.WAV", SND_SYNC));
  EXPECT_FALSE(sndPlaySound("missing.wav", SND_SYNC));
  HINSTANCE companion = LoadLibrary("mrvw3dll");
  PlaySoundProc play = GetProcAddress(companion, "PlaySound").as<PlaySoundProc>().function();
  EXPECT_TRUE(play("MrvDelete", 3));
  EXPECT_FALSE(play("MrvUnknown", 3));
  // A file that is not found is still recorded, as "missing.wav" shows. MrvDelete is recorded as
  // the file name before the comma in its [sounds] entry, while MrvUnknown has no entry and adds
  // nothing.
  EXPECT_EQ(sys().services().sounds, (std::vector<std::string>{"CHIMES.WAV", "missing.wav", "chimes.wav"}));
}

TEST(LibrariesTest, MessageBeepPlaysTheSoundOfItsKindOrBeeps) {
  mrv::testing::TempDir dir;
  std::ofstream(dir.path() + "/DING.WAV") << "RIFF";
  std::ofstream(dir.path() + "/WIN.INI") << "[sounds]\r\nSystemAsterisk=ding.wav,Asterisk\r\n";
  SystemOptions o;
  o.services.windows_directory = dir.path();
  o.services.sound_player = "true";
  HeadlessDesktop desk(o);
  MessageBeep(MB_ICONASTERISK);
  EXPECT_EQ(sys().services().sounds, (std::vector<std::string>{"ding.wav"}));
  // The sound replaces the beep, so nothing reaches the journal.
  EXPECT_TRUE(desk.journal().empty());
  MessageBeep(MB_ICONHAND);  // no sound for its kind
  MessageBeep(0xFFFF);       // always the speaker
  ASSERT_EQ(desk.journal().size(), 2u);
  // MB_ICONHAND is 0x10, hence 16.
  EXPECT_EQ(desk.journal()[0].describe(), "beep 16");
}

}  // namespace
}  // namespace mrv::win
