// The message box on the offscreen backend, built from the skin's own
// layout: title and text (key or plain), button modes, which button or
// close gives which answer, the DPI it accepts; and the script seam.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "panels/MsgWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIOffscreen.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"

namespace {

namespace off = dui::offscreen;

const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

class MsgWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkin));
    CResourceManager* res = CResourceManager::GetInstance();
    ASSERT_TRUE(res->LoadResource(L"res.xml"));
    ASSERT_TRUE(res->LoadLanguage(L"lan_en.xml"));
  }
  void TearDown() override {
    SetMessageBoxWatcher(nullptr);
    SetMessageBoxScript(nullptr);
    qova::SetDebugSink(nullptr);
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }
};

struct Seen {
  std::string title, text;
  bool key = false, confirm = false, cancel = false;
  int dpi = 0;
};

// Shows a box and answers it the way a user would: a click on a named
// button, or the window manager's close ("alt+f4").
int ShowAndAnswer(const CDuiString& title, const CDuiString& text, int dpi, bool isKey, int mode,
                  const std::string& answer, Seen* seen) {
  SetMessageBoxWatcher([&](CMsgWnd& box) {
    seen->title = box.GetTitleText().ToUtf8();
    seen->text = box.GetMessageText().ToUtf8();
    seen->key = box.IsMessageKey();
    seen->confirm = box.IsButtonShown(L"confirm_btn");
    seen->cancel = box.IsButtonShown(L"cancel_btn");
    seen->dpi = box.GetDPI();
    CMsgWnd* target = &box;
    qova::PostTask(box.GetHWND(), [target, answer] {
      if (answer == "alt+f4") {
        off::CloseBox(target->GetHWND());
        return;
      }
      target->GetPaintManager().UpdateLayout();
      CControlUI* button = target->GetPaintManager().FindControl(CDuiString::FromUtf8(answer));
      ASSERT_NE(button, nullptr) << answer;
      RECT rc = button->GetPos();
      off::Click(target->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  });
  return ShowMessageBox(nullptr, title, text, dpi, isKey, mode);
}

TEST_F(MsgWndTest, ShowsItsTextAndAnswersByTheButtonThatClosedIt) {
  struct Case {
    const wchar_t* title;
    const wchar_t* text;
    bool isKey;
    int mode;
    const char* answer;
    const char* wantTitle;
    const char* wantText;
    bool confirm, cancel;
    int result;
  };
  const Case cases[] = {
      // An empty title keeps the layout's; a key shows translated.
      {L"", L"message_text_7", true, 0, "confirm_btn", "Notice", "The macros could not be written to the device.",
       true, false, 1},
      // Plain text is shown as it is, even when it looks like a key.
      {L"Import", L"message_text_7", false, 1, "cancel_btn", "Import", "message_text_7", true, true, 0},
      {L"", L"message_text_22", true, 1, "confirm_btn", "Notice", "Restore this profile's default settings?", true,
       true, 1},
      // Mode 2 leaves both buttons as the layout has them.
      {L"", L"message_text_4", true, 2, "closebtn", "Notice", "Delete the selected macro?", true, true, 0},
      {L"", L"message_text_5", true, 1, "alt+f4", "Notice", "That name is already in use.", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " mode " + std::to_string(c.mode));
    Seen seen;
    EXPECT_EQ(ShowAndAnswer(c.title, c.text, 96, c.isKey, c.mode, c.answer, &seen), c.result);
    EXPECT_EQ(seen.title, c.wantTitle);
    EXPECT_EQ(seen.text, c.wantText);
    EXPECT_EQ(seen.key, c.isKey);
    EXPECT_EQ(seen.confirm, c.confirm);
    EXPECT_EQ(seen.cancel, c.cancel);
  }
  // Every box freed itself with its window.
  for (HWND w : qova::LocalTopLevelWindows()) {
    wchar_t cls[32] = {};
    GetClassNameW(w, cls, 32);
    EXPECT_NE(std::wstring(cls), L"MsgWnd");
  }
}

TEST_F(MsgWndTest, TakesTheDpisOfItsStepsAndFallsBackToNinetySix) {
  std::mutex mutex;
  std::vector<std::string> lines;
  qova::SetDebugSink([&](const std::string& line) {
    std::lock_guard<std::mutex> g(mutex);
    lines.push_back(line);
  });
  struct Case {
    int dpi;
    int want;
    bool logged;
  };
  for (const Case& c : {Case{100, 96, true}, Case{144, 144, false}, Case{96, 96, false}, Case{216, 96, true}}) {
    SCOPED_TRACE(c.dpi);
    {
      std::lock_guard<std::mutex> g(mutex);
      lines.clear();
    }
    Seen seen;
    EXPECT_EQ(ShowAndAnswer(L"", L"message_text_6", c.dpi, true, 0, "confirm_btn", &seen), 1);
    EXPECT_EQ(seen.dpi, c.want);
    qova::FlushDebugOutput();
    std::lock_guard<std::mutex> g(mutex);
    bool logged = false;
    for (const std::string& l : lines) logged |= l.find("MSG_WND DPI SET ERROR") != std::string::npos;
    EXPECT_EQ(logged, c.logged);
  }
}

TEST_F(MsgWndTest, AScriptAnswersWithoutAWindow) {
  std::vector<MessageBoxRequest> asked;
  SetMessageBoxScript([&](const MessageBoxRequest& r) {
    asked.push_back(r);
    return r.buttonMode == 1 ? 1 : 0;
  });
  EXPECT_EQ(ShowMessageBox(nullptr, L"", L"message_text_22", 144, true, 1), 1);
  EXPECT_EQ(ShowMessageBox(nullptr, L"T", L"plain", 96, false, 0), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, CDuiString(L"message_text_22"));
  EXPECT_TRUE(asked[0].textIsKey);
  EXPECT_EQ(asked[0].dpi, 144);
  EXPECT_EQ(asked[1].title, CDuiString(L"T"));
  EXPECT_FALSE(asked[1].textIsKey);
  EXPECT_TRUE(qova::LocalTopLevelWindows().empty());
}

}  // namespace
