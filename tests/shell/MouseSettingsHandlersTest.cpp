// The mouse settings handlers on the mouse page built from its layout and
// the virtual mouse: what each control's notification stores, saves and
// writes, the stand-alone DPI editor, the colour seam and its guard.
#include <gtest/gtest.h>

#include <json/json.h>

#include "pages/MouseTestBench.h"
#include "shell/MouseSettingsHandlers.h"

using namespace mousetest;

namespace {

TNotifyUI Notify(CControlUI* sender, const wchar_t* type) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = sender;
  return msg;
}

std::vector<BYTE> Commands(const std::string& device) {
  std::vector<BYTE> out;
  for (const Request& r : Requests(device)) out.push_back(r.command);
  return out;
}

struct HandlerBench {
  explicit HandlerBench(const std::string& device = "mouse") : bench(device) {
    bench.Connect();
    bench.ClearLog();
  }
  CControlUI* Control(const std::string& name) {
    CControlUI* c = bench.pm().FindSubControlByName(&bench.page(), CDuiString::FromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  Json::Value SavedEntry() {
    Json::Value root;
    std::istringstream(qova::test::ScratchDir::Read(bench.page().GetProfileName().ToUtf8())) >> root;
    return root["Device"][0];
  }
  MouseBench bench;
  HWND colorDialog = nullptr;
  MouseSettingsHandlers handlers{[this] { return static_cast<CZarvikUSBDevice*>(&bench.page()); }, nullptr, 1920, 1080,
                                 &colorDialog};
};

}  // namespace

TEST(MouseHandlers, DraggingShowsTheValueAndOnlyTheReleaseWrites) {
  HandlerBench h;
  auto* slider = static_cast<CSliderUI*>(h.Control("DPI_slider_1")->GetInterface(DUI_CTR_SLIDER));
  ASSERT_NE(slider, nullptr);
  slider->SetValue(40);
  TNotifyUI move = Notify(slider, DUI_MSGTYPE_MOVEVALUECHANGED);
  EXPECT_TRUE(h.handlers.OnMoveValueChanged(move));
  EXPECT_EQ(h.Control("DPI_edit_1")->GetText().ToUtf8(), std::to_string(50 + 50 * 40));
  EXPECT_TRUE(Requests("mouse").empty());
  EXPECT_NE(h.bench.page().GetDpiStages()[1].DpiX(), 40);
  TNotifyUI release = Notify(slider, DUI_MSGTYPE_VALUECHANGED);
  EXPECT_TRUE(h.handlers.OnValueChanged(release));
  EXPECT_EQ(Commands("mouse"), (std::vector<BYTE>{CMD_BEGIN, CMD_WRITE_MEMORY, CMD_WRITE_MEMORY, CMD_END}));
  EXPECT_EQ(h.bench.page().GetDpiStages()[1].DpiX(), 40);
  EXPECT_EQ(h.SavedEntry()["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt(), 40);
  // Stage 1's X value in the block the mouse got (bytes 14 + 9 + 2, 3).
  const Bytes block = WrittenData("mouse", CMD_WRITE_MEMORY);
  EXPECT_EQ(block.at(25), 40);
  EXPECT_EQ(block.at(26), 0);
}

TEST(MouseHandlers, TypedDpiAndStageChoicesAreStoredAndWritten) {
  HandlerBench h("mouse-receiver");
  auto* edit = h.Control("DPI_edit_2");
  edit->SetText(L"2000");
  TNotifyUI leave = Notify(edit, DUI_MSGTYPE_KILLFOCUS);
  EXPECT_TRUE(h.handlers.OnKillFocus(leave));
  EXPECT_EQ(h.bench.page().GetDpiStages()[2].DpiX(), (2000 - 50) / 50);
  // Through the receiver: a link query before each step, 24-byte chunks.
  EXPECT_EQ(Commands("mouse-receiver"),
            (std::vector<BYTE>{CMD_LINK_QUERY, CMD_BEGIN, CMD_LINK_QUERY, CMD_WRITE_MEMORY, CMD_WRITE_MEMORY,
                               CMD_WRITE_MEMORY, CMD_LINK_QUERY, CMD_END}));
  // Choosing stage 3 takes every slider's value into the list.
  h.bench.ClearLog();
  static_cast<CSliderUI*>(h.Control("DPI_slider_4")->GetInterface(DUI_CTR_SLIDER))->SetValue(77);
  auto* select = static_cast<COptionUI*>(h.Control("DPI_select_check_3")->GetInterface(DUI_CTR_OPTION));
  select->Selected(true, false);
  TNotifyUI chosen = Notify(select, DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_TRUE(h.handlers.OnSelectChanged(chosen));
  EXPECT_EQ(h.bench.page().GetDpiStages()[4].DpiX(), 77);
  EXPECT_EQ(h.bench.page().GetProfileData().GetCachedDpiStage(), 3);
  EXPECT_EQ(WrittenData("mouse-receiver", CMD_WRITE_MEMORY).at(12), 3);
  // A stage switched off leaves the cycle.
  h.bench.ClearLog();
  auto* enable = static_cast<COptionUI*>(h.Control("DPI_enable_check_0")->GetInterface(DUI_CTR_OPTION));
  enable->Selected(false, false);
  TNotifyUI off = Notify(enable, DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_TRUE(h.handlers.OnSelectChanged(off));
  EXPECT_EQ(h.bench.page().GetDpiStages()[0].active, 0);
  EXPECT_EQ(WrittenData("mouse-receiver", CMD_WRITE_MEMORY).at(14), 0);
}

TEST(MouseHandlers, HandlersGrowAShortStageList) {
  HandlerBench h;
  h.bench.page().SetDpiStages({DpiStage{}});  // one stage only
  struct Case {
    const char* what;
    std::function<void()> run;
    std::size_t size;
  };
  const Case cases[] = {
      {"edit box of stage 2", [&] { h.handlers.DpiEdit(2); }, 3},
      {"enable check of stage 3", [&] { h.handlers.StageEnable(3); }, 4},
      {"slider of stage 4", [&] { h.handlers.DpiSliderReleased(4); }, 5},
  };
  for (const Case& c : cases) {
    c.run();
    EXPECT_EQ(h.bench.page().GetDpiStages().size(), c.size) << c.what;
  }
}

TEST(MouseHandlers, StageColourComesFromTheColourSeamOnce) {
  HandlerBench h;
  int asked = 0;
  std::optional<DWORD> answer = 0xFFFF8000u;
  SetColorPicker([&](HWND, DWORD, bool allow7) -> std::optional<DWORD> {
    ++asked;
    EXPECT_FALSE(allow7);
    EXPECT_NE(h.colorDialog, nullptr);  // guarded while it runs
    // A second click while the dialog is open is ignored.
    h.handlers.OnDpiColorOption(0);
    return answer;
  });
  h.handlers.OnDpiColorOption(2);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(h.colorDialog, nullptr);
  const DpiStage s = h.bench.page().GetDpiStages()[2];
  EXPECT_EQ((std::array<BYTE, 3>{s.colorR, s.colorG, s.colorB}), (std::array<BYTE, 3>{255, 128, 0}));
  EXPECT_EQ(h.bench.page().GetDpiStageColor(2), 0xFFFF8000u);
  const Bytes block = WrittenData("mouse", CMD_WRITE_MEMORY);
  EXPECT_EQ(Bytes(block.begin() + 14 + 18 + 6, block.begin() + 14 + 18 + 9), (Bytes{255, 128, 0}));
  // Cancelled: nothing changes, nothing is written.
  h.bench.ClearLog();
  answer.reset();
  h.handlers.OnDpiColorOption(3);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(Requests("mouse").empty());
  SetColorPicker(nullptr);
  // No dialog plugged in: the seam answers none.
  EXPECT_FALSE(PickColor(nullptr, 0xFF000000u, false).has_value());
}

TEST(MouseHandlers, PointerScrollAndDoubleClickGoToTheProfileOnly) {
  HandlerBench h;
  static_cast<CSliderUI*>(h.Control("pointer_speed_slider")->GetInterface(DUI_CTR_SLIDER))->SetValue(14);
  static_cast<CSliderUI*>(h.Control("scroll_speed_slider")->GetInterface(DUI_CTR_SLIDER))->SetValue(7);
  static_cast<CSliderUI*>(h.Control("double_click_slider")->GetInterface(DUI_CTR_SLIDER))->SetValue(640);
  static_cast<COptionUI*>(h.Control("pointer_precision_check")->GetInterface(DUI_CTR_OPTION))->Selected(false, false);
  for (const char* name : {"pointer_speed_slider", "scroll_speed_slider", "double_click_slider"}) {
    TNotifyUI msg = Notify(h.Control(name), DUI_MSGTYPE_VALUECHANGED);
    EXPECT_TRUE(h.handlers.OnValueChanged(msg)) << name;
  }
  TNotifyUI precision = Notify(h.Control("pointer_precision_check"), DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_TRUE(h.handlers.OnSelectChanged(precision));
  EXPECT_TRUE(Requests("mouse").empty());
  const Json::Value saved = h.SavedEntry()["SystemStages"];
  EXPECT_EQ(saved["MouseSpeed"].asInt(), 14);
  EXPECT_EQ(saved["WheelScorlllinse"].asInt(), 7);
  EXPECT_EQ(saved["ScorllPage"].asInt(), 0);
  EXPECT_EQ(saved["DoubleClickTime"].asInt(), 640);
  EXPECT_EQ(saved["PointerPrecision"].asInt(), 0);
  // The report rate reaches the mouse.
  auto* rate = h.Control("polling_rate_option_2");
  TNotifyUI msg = Notify(rate, DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_TRUE(h.handlers.OnSelectChanged(msg));
  EXPECT_EQ(WrittenData("mouse", CMD_WRITE_MEMORY).at(11), 2);
  EXPECT_EQ(h.SavedEntry()["ReportStages"]["StageActive"].asInt(), 2);
}

TEST(MouseHandlers, OtherPagesAndNoPageAreLeftAlone) {
  HandlerBench h;
  CZarvikUSBDevice other;
  other.SetDeviceKind(DEVICE_KIND_KEYBOARD, 0);
  CZarvikUSBDevice* current = &other;
  MouseSettingsHandlers onOther([&] { return current; }, nullptr, 1920, 1080, nullptr);
  TNotifyUI rate = Notify(h.Control("polling_rate_option_1"), DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_FALSE(onOther.OnSelectChanged(rate));  // the keyboard's handler takes it
  onOther.DpiSliderReleased(1);
  current = nullptr;
  onOther.StageEnable(0);
  EXPECT_TRUE(Requests("mouse").empty());
}

TEST(MouseHandlers, StandaloneDpiEditorClampsWithoutAPage) {
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      L"<VerticalLayout><Slider name='velmo_DPI_slider_2' min='200' max='6500'/><Edit name='velmo_DPI_edit_2'/></VerticalLayout>",
      nullptr, nullptr, &pm);
  ASSERT_NE(root, nullptr);
  pm.AttachDialog(root);
  auto* slider = static_cast<CSliderUI*>(pm.FindControl(L"velmo_DPI_slider_2")->GetInterface(DUI_CTR_SLIDER));
  CControlUI* edit = pm.FindControl(L"velmo_DPI_edit_2");
  MouseSettingsHandlers handlers([] { return nullptr; }, nullptr, 1920, 1080, nullptr);
  struct Case {
    const wchar_t* typed;
    const char* shown;
    int slider;
  };
  for (const Case& c : {Case{L"150", "200", 200}, Case{L"7000", "6500", 6500}, Case{L"abc", "200", 200},
                        Case{L"1600dpi", "1600", 1600}, Case{L"", "200", 200}}) {
    edit->SetText(c.typed);
    TNotifyUI msg = Notify(edit, DUI_MSGTYPE_KILLFOCUS);
    EXPECT_TRUE(handlers.OnKillFocus(msg));
    EXPECT_EQ(edit->GetText().ToUtf8(), c.shown);
    EXPECT_EQ(slider->GetValue(), c.slider);
  }
  slider->SetValue(3200);
  TNotifyUI drag = Notify(slider, DUI_MSGTYPE_MOVEVALUECHANGED);
  EXPECT_TRUE(handlers.OnMoveValueChanged(drag));
  EXPECT_EQ(edit->GetText().ToUtf8(), "3200");
}
