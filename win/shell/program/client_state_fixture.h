// A windowed client whose start-up is over, on a fresh installation with SMITH (logged on), JONES and BROWN, on a
// headless desktop: a test runs a shell routine on the program's thread, answering its prompts from a list and
// its messages with OK, and reads what was shown from a transcript.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/passwords.h"
#include "store/users/system_activity.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"
#include "tests/installation.h"
#include "win/kit/windowed_ui.h"
#include "win/shell/program/win_main.h"

namespace mrv::shell {

using namespace mrv::win;

// Sets a user's user and guest passwords in namestr.dat, as the password commands store them.
inline void set_passwords(testing::Installation& install, int user, const char* password, const char* guest) {
  Session& s = install.session;
  auto h = dosfs::open(BUILD_DATA_PATH(s, kNameFile, 0), 0x42);
  ASSERT_TRUE(h.ok());
  UserRecord record{};
  ASSERT_TRUE(READ_USER_RECORD(s, user, record, h.value));
  SCRAMBLE_PASSWORD(record.password, ClearPassword(std::string_view(password)), user, PasswordField::kUser,
                    s.directory.header.installation);
  SCRAMBLE_PASSWORD(record.guest_password, ClearPassword(std::string_view(guest)), user, PasswordField::kGuest,
                    s.directory.header.installation);
  WRITE_USER_RECORD(s, user, record, h.value);
  dosfs::close(h.value);
}

// A client whose start-up is over, on an installation with SMITH, JONES and BROWN.
class ClientStateTest : public ::testing::Test {
 protected:
  ClientStateTest() {
    smith_ = install_.add("SMITH");
    jones_ = install_.add("JONES");
    brown_ = install_.add("BROWN");
    GET_USER_NOTIFY_BITS(install_.session, smith_);
    LoadLibrary("BWCC.DLL");
    session_.retry.pause = {};
    LOAD_SYSTEM_HEADER(session_);
    client_.peers.fill_defaults(client_);
    session_.client.current_user = session_.client.logon_user = smith_;
    client_.stand_ins.ask_user_name = [this] { return asked_user_; };
  }

  // Runs the routine, answering each password prompt from the list (nullptr: Cancel) and each message with OK;
  // what was shown goes to the transcript.
  int run(std::function<int()> routine, std::vector<const char*> answers) {
    transcript_.clear();
    int result = -1;
    desk_.start([&] {
      result = routine();
      return 0;
    });
    std::size_t next = 0;
    for (int guard = 0; desk_.running() && guard < 20; ++guard) {
      if (HWND p = FindWindow(nullptr, "Information Required")) {
        transcript_.push_back("prompt " + desk_.text(GetDlgItem(p, 100)));
        const char* a = next < answers.size() ? answers[next++] : nullptr;
        if (a) {
          desk_.type(a);
          desk_.key(VK_RETURN);
        } else {
          desk_.key(VK_ESCAPE);
        }
      } else if (HWND m = FindWindow(nullptr, "Please Note")) {
        transcript_.push_back("message " + desk_.text(GetDlgItem(m, 100)));
        desk_.key(VK_RETURN);
      } else {
        break;
      }
    }
    EXPECT_FALSE(desk_.running());
    return result;
  }

  void global_password(const char* text) {
    SCRAMBLE_PASSWORD(session_.directory.header.global_password, ClearPassword(std::string_view(text)), 0,
                      PasswordField::kGlobal, session_.directory.header.installation);
  }

  testing::Installation install_;
  SystemOptions desk_options() {
    SystemOptions o;
    o.nominal_fonts = true;
    o.services.windows_directory = install_.temp.path();  // the ini files stay inside the test
    return o;
  }
  HeadlessDesktop desk_{desk_options()};
  HINSTANCE app_ = add_mrvw3_module();
  FixedClock clock_{testing::kTestNow};
  kit::WindowedUi ui_{shell_};
  Session session_ = make_session({install_.data, ui_, clock_});
  Shell shell_{session_, app_};
  ClientShell client_{shell_};
  int smith_ = 0, jones_ = 0, brown_ = 0;
  int asked_user_ = -1;
  std::vector<std::string> transcript_;
};

}  // namespace mrv::shell
