/*
 * Sends registered pointers through real messages and checks that the receiver reaches the
 * sender's own variable, then checks that misused references throw. The fixture registers a class
 * whose procedure answers two test messages and creates one window of it on a headless desktop.
 */
#include "platform/win/core/param_ref.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/win/core/defwindow.h"
#include "platform/win/headless/headless.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

LRESULT answer_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 81) {  // the near pointer to an answer word comes in wParam
    *ParamPtr<WORD>(wParam) = 1;
    return 0;
  }
  if (message == WM_USER + 1) {  // a code in the low word, a near pointer in the high word
    const DWORD* id = ParamPtr<const DWORD>(HIWORD(static_cast<DWORD>(lParam)));
    return static_cast<LRESULT>(*id + LOWORD(static_cast<DWORD>(lParam)));
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class ParamRefTest : public ::testing::Test {
 protected:
  // The member desk is constructed before this body runs, so the class and the window can rely on
  // it.
  ParamRefTest() {
    WNDCLASS wc;
    wc.lpfnWndProc = answer_proc;
    wc.lpszClassName = "Answer";
    RegisterClass(&wc);
    hwnd = CreateWindow("Answer", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  }
  HeadlessDesktop desk;
  HWND hwnd;
};

TEST_F(ParamRefTest, NearPointerReachesTheReceiverForTheCall) {
  WORD answer = 0;
  // The temporary ParamRef lives to the end of the full expression, so the reference is still
  // registered while the procedure runs.
  SendMessage(hwnd, WM_USER + 81, ParamRef(&answer), 0);
  EXPECT_EQ(answer, 1);
  DWORD id = 40000;
  // 40000 + 1038 = 41038, which is above 32767 and so also shows that the result is not cut to a
  // signed 16-bit value.
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, MAKELONG(1038, ParamRef(&id))), 41038);
}

TEST_F(ParamRefTest, WindowTextTravelsAsAPointer) {
  SetWindowText(hwnd, "Marovane");
  char buf[5];
  // Five bytes hold four characters and the terminating zero, which the returned length leaves
  // out.
  EXPECT_EQ(GetWindowText(hwnd, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Maro");
}

TEST_F(ParamRefTest, MisusedReferencesAreRefused) {
  WORD word = 0;
  DWORD stale;
  {
    ParamRef ref(&word);
    // Kept as a plain number, so it can be tried again after the reference is gone.
    stale = static_cast<WORD>(ref);
    EXPECT_THROW(ParamPtr<DWORD>(stale), std::logic_error);  // another type
    EXPECT_EQ(ParamPtr<WORD>(stale), &word);
    EXPECT_THROW(ParamPtr<WORD>(stale | 0x10000), std::logic_error);  // a number, not a reference
  }
  EXPECT_THROW(ParamPtr<WORD>(stale), std::logic_error);  // the call is over
  const char* text = "read only";
  ParamRef ref(text);
  EXPECT_THROW(ParamPtr<char>(static_cast<WORD>(ref)), std::logic_error);
  EXPECT_EQ(ParamPtr<const char>(static_cast<WORD>(ref)), text);
  // Zero is answered before the registry is asked, so it needs no entry.
  EXPECT_EQ(ParamPtr<char>(0), nullptr);
}

}  // namespace
}  // namespace mrv::win
