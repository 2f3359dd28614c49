// The music lighting window offscreen: it shows the styles of
// "AudioFile.json", edits them, and on confirm sends the chosen colour to
// the capture window (a qova-msg-peer) and writes the file; cancel and
// Alt+F4 change nothing, Alt+F4 then ends the program in order.
#include <gtest/gtest.h>

#include <json/json.h>

#include <sstream>
#include <string>

#include "MainWndFixture.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/PeerProcess.h"
#include "shell/MusicWnd.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScopedEnv;
using qova::test::ScratchDir;

const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";
const std::string kFile = "data/QOVA T318 Pro Device/AudioFile.json";
const std::string kStyles =
    R"({"Device": {"AudioLightInfo": {"nAudioStyle": 2, "nStyleName1": "a", "nStyleName2": "b", "nStyleName3": "c",
        "nStyleName4": "d", "nStyleR2": 4, "nStyleG2": 0, "nStyleB2": 7, "nStyleR3": 1, "nStyleG3": 2, "nStyleB3": 3}}})";

class MusicWndTest : public qova::test::MainWndFixture {
 protected:
  void SetUp() override {
    scratch_.Write(kFile, kStyles);
    MainWndFixture::SetUp();
  }
  void TearDown() override {
    SetMusicWndWatcher(nullptr);
    MainWndFixture::TearDown();
  }
  // Opens the window from its button; `act` runs inside its modal loop.
  void Open(std::function<void(MusicWnd&)> act) {
    SetMusicWndWatcher([act](MusicWnd& w) { qova::PostTask(w.GetHWND(), [&w, act] { act(w); }); });
    CControlUI button;
    button.SetName(L"music_setting_btn");
    Send(L"click", &button);
  }
  static CControlUI* Find(MusicWnd& w, const wchar_t* name) { return w.GetPaintManager().FindControl(name); }
  static void Notify(MusicWnd& w, const wchar_t* type, const wchar_t* name) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = Find(w, name);
    ASSERT_NE(msg.pSender, nullptr) << CDuiString(name).ToUtf8();
    w.Notify(msg);
  }
  static int Slider(MusicWnd& w, const wchar_t* name) {
    return static_cast<CSliderUI*>(Find(w, name)->GetInterface(DUI_CTR_SLIDER))->GetValue();
  }
  static std::vector<int> Sliders(MusicWnd& w) {
    return {Slider(w, L"audio_r_slider"), Slider(w, L"audio_g_slider"), Slider(w, L"audio_b_slider")};
  }
  std::string FileText() { return ScratchDir::Read(scratch_ / kFile); }
  static std::vector<std::string> Capture(int count, int timeoutMs) {
    return {"listen", "--title", "QOVA T318 Pro DeviceAUDIORECORD", "--class", "QOVA T318 Pro DeviceAudioRecord",
            "--dump", "--count", std::to_string(count), "--timeout-ms", std::to_string(timeoutMs)};
  }

  ScratchDir scratch_;
  ScopedEnv data_{"XDG_DATA_HOME", scratch_ / "data"};
  ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
};

TEST_F(MusicWndTest, ChoosingNamingAndConfirmingStoresTheStylesAndSendsTheColour) {
  qova::test::PeerProcess capture(Capture(1, 20000));
  ASSERT_EQ(capture.ReadLine().rfind("ready", 0), 0u);
  bool ran = false;
  Open([&](MusicWnd& w) {
    ran = true;
    wnd_.OpenMusicWnd();  // one is open: nothing
    // It opens on style 2 with its colour; the sliders go to 9.
    EXPECT_TRUE(static_cast<COptionUI*>(Find(w, L"audio_select_tab3"))->IsSelected());
    EXPECT_EQ(Sliders(w), (std::vector<int>{4, 0, 7}));
    EXPECT_EQ(static_cast<CSliderUI*>(Find(w, L"audio_g_slider"))->GetMaxValue(), 9);
    EXPECT_EQ(Find(w, L"audio_edit_name2")->GetText(), CDuiString(L"b"));
    // Style 3 ("audio_select_tab4") shows its own colour.
    static_cast<COptionUI*>(Find(w, L"audio_select_tab4"))->Selected(true, false);
    Notify(w, L"selectchanged", L"audio_select_TAB4");
    EXPECT_EQ(Sliders(w), (std::vector<int>{1, 2, 3}));
    static_cast<CSliderUI*>(Find(w, L"audio_g_slider"))->SetValue(5);
    Notify(w, L"valuechanged", L"audio_g_slider");
    // Style 2's name box cleared: its default name.
    Find(w, L"audio_edit_name3")->SetText(L"");
    Notify(w, L"killfocus", L"audio_edit_name3");
    EXPECT_EQ(Find(w, L"audio_edit_name3")->GetText(), CDuiString(L"第三组"));
    Notify(w, L"click", L"okbtn");
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(wnd_.m_hMusicWnd, nullptr);
  Json::Value file;
  std::istringstream(FileText()) >> file;
  const Json::Value& styles = file["Device"]["AudioLightInfo"];
  EXPECT_EQ(styles["nAudioStyle"].asInt(), 3);
  EXPECT_EQ(styles["nStyleG3"].asInt(), 5);
  EXPECT_EQ(styles["nStyleName3"].asString(), "第三组");
  EXPECT_EQ(styles["nStyleName1"].asString(), "a");
  const std::string line = capture.ReadLine();
  EXPECT_NE(line.find("copydata kind=10 size=40 "), std::string::npos) << line;
  EXPECT_NE(line.find("bytes=010000000500000003000000" + std::string(56, '0')), std::string::npos) << line;
}

TEST_F(MusicWndTest, CancelLeavesTheFileAndTheCaptureWindowAlone) {
  qova::test::PeerProcess capture(Capture(1, 1500));
  ASSERT_EQ(capture.ReadLine().rfind("ready", 0), 0u);
  Open([&](MusicWnd& w) {
    static_cast<CSliderUI*>(Find(w, L"audio_r_slider"))->SetValue(9);
    Notify(w, L"valuechanged", L"audio_r_slider");
    Notify(w, L"click", L"closebtn");
  });
  EXPECT_EQ(FileText(), kStyles);
  EXPECT_EQ(capture.Wait(), 3);  // its own time-out: it heard nothing
  EXPECT_EQ(capture.ReadLine(1000), "<none>");
}

TEST_F(MusicWndTest, AltF4DropsTheEditsAndEndsTheProgramInOrder) {
  Open([&](MusicWnd& w) {
    w.SetDPI(100);  // not a DPI the window takes
    EXPECT_EQ(w.GetDPI(), 96);
    w.SetDPI(144);
    EXPECT_EQ(w.GetDPI(), 144);
    Find(w, L"audio_edit_name1")->SetText(L"");
    Notify(w, L"killfocus", L"audio_edit_name1");
    w.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_EQ(FileText(), kStyles);
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(wnd_.GetHWND(), nullptr);
}

}  // namespace
