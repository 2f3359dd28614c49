// The device base class: binding the page's buttons, the accessors that do
// more than store, the feature tabs, notifications and the panel links.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceTestBench.h"
#include "panels/DeviceKeyButton.h"
#include "panels/LightControlUI.h"
#include "panels/ProgramControls.h"
#include "support/ScratchDir.h"

using namespace devicetest;

namespace {

// Builds a page from XML with the fake controls and attaches it.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDeviceCoreControls(); }

  CZarvikUSBDevice* Build(const std::string& xml) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(CDuiString::FromUtf8(xml), nullptr, &controls_, &pm_);
    EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    pm_.SetClientSize(SIZE{800, 572});
    pm_.AttachDialog(root);
    return static_cast<CZarvikUSBDevice*>(root);
  }
  FakeKeyButton* Button(const wchar_t* name) { return static_cast<FakeKeyButton*>(pm_.FindControl(name)); }

  FakeControls controls_;
  CPaintManagerUI pm_;
};

}  // namespace

TEST_F(PageTest, InitPageBindsKeyAndLightButtonsByNameAndUserData) {
  CZarvikUSBDevice* page = Build(
      "<ZarvikUSBDevice>"
      "  <HorizontalLayout><SelectPanel><DeviceKeyButton name='key_7'/></SelectPanel></HorizontalLayout>"
      "  <SelectPanel name='panel'>"
      "    <DeviceKeyButton name='key_0' userdata='light_3'/>"
      "    <DeviceKeyButton name='KEY_5' userdata='LIGHT_2'/>"
      "    <DeviceKeyButton name='key_8' userdata='light_4'/>"
      "    <DeviceKeyButton name='key_-1' userdata='light_-1'/>"
      "    <DeviceKeyButton name='keys_1' userdata='light_0_1'/>"
      "    <DeviceKeyButton name='key1' userdata='light1'/>"
      "    <DeviceKeyButton name='key_6'/>"
      "    <Button name='key_2' userdata='light_0'/>"
      "    <HorizontalLayout><DeviceKeyButton name='key_3' userdata='light_1'/></HorizontalLayout>"
      "  </SelectPanel>"
      "  <SelectPanel name='second'><DeviceKeyButton name='key_4' userdata='light_0'/></SelectPanel>"
      "</ZarvikUSBDevice>");
  ASSERT_NE(page, nullptr);
  page->SetDeviceTableName(L"XML\\DeviceXml\\test.xml");
  page->SetKeyCount(8);
  page->SetLedCount(4);
  page->InitPage();
  EXPECT_EQ(page->GetSelectPanel(), pm_.FindControl(L"panel")) << "the first direct child of that class";

  struct Case {
    int index;
    const wchar_t* key;    // bound to key entry `index`, or null
    const wchar_t* light;  // bound to LED entry `index`, or null
  };
  const Case cases[] = {
      {0, L"key_0", nullptr},  {1, nullptr, nullptr}, {2, nullptr, L"KEY_5"}, {3, nullptr, L"key_0"},
      {4, nullptr, nullptr},   {5, L"KEY_5", nullptr}, {6, L"key_6", nullptr}, {7, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(page->GetKeyButton(c.index), c.key ? pm_.FindControl(c.key) : nullptr);
    if (c.index < 4) {
      EXPECT_EQ(page->GetLightButton(c.index), c.light ? pm_.FindControl(c.light) : nullptr);
    }
  }
  EXPECT_EQ(page->GetKeyButton(8), nullptr);
  EXPECT_EQ(page->GetLightButton(4), nullptr);
  // Bound LED buttons start white at full level; the others are untouched.
  FakeKeyButton* lit = Button(L"key_0");
  EXPECT_TRUE(lit->overlayOn);
  EXPECT_EQ(lit->overlayColour, 0xFFFFFFu);
  EXPECT_EQ(lit->overlayValue, 255);
  EXPECT_EQ(Button(L"key_6")->overlays, 0);
  EXPECT_EQ(Button(L"key_8")->overlays, 0) << "LED 4 is beyond the LED count";
}

TEST_F(PageTest, APageWithoutALayoutBindsNothing) {
  CZarvikUSBDevice* page =
      Build("<ZarvikUSBDevice><SelectPanel><DeviceKeyButton name='key_0' userdata='light_0'/></SelectPanel>"
            "</ZarvikUSBDevice>");
  page->SetKeyCount(4);
  page->SetLedCount(4);
  page->InitPage();
  EXPECT_EQ(page->GetKeyCount(), 0);
  EXPECT_EQ(page->GetLedCount(), 0);
  EXPECT_EQ(page->GetSelectPanel(), nullptr);
  EXPECT_EQ(page->GetKeyButton(0), nullptr);
  EXPECT_EQ(Button(L"key_0")->overlays, 0);
}

TEST(DeviceBase, ConstructionState) {
  CZarvikUSBDevice page;
  EXPECT_EQ(CDuiString(page.GetClass()), CDuiString(L"ZarvikUSBDevice"));
  EXPECT_NE(page.GetInterface(DUI_CTR_HORIZONTALLAYOUT), nullptr);
  EXPECT_EQ(page.GetDeviceKind(), 0);
  EXPECT_EQ(page.GetDeviceTableIndex(), -1);
  EXPECT_EQ(page.GetFunctionSwitchState(), 1);
  EXPECT_EQ(page.IsLightStreaming(), 1);
  EXPECT_EQ(page.IsPreviewRefresh(), 1);
  EXPECT_EQ(page.GetModeSwitchFlag(), 0);
  EXPECT_EQ(page.GetLightListIndex(), 0);
  EXPECT_EQ(page.GetLightParams(), LightParams{});
  EXPECT_EQ(page.IsLinkUp(), 1);
  EXPECT_TRUE(page.GetAssignedMacros().empty());
  EXPECT_TRUE(page.GetProfileName().IsEmpty());
  EXPECT_EQ(page.WriteMacro({1, 2}), 0);
}

TEST(DeviceBase, LedCountClearsColoursAndIsCapped) {
  CZarvikUSBDevice page;
  page.SetLedCount(3);
  page.SetLedColor(2, LedColor{1, 2, 3, 4});
  page.GetLightEngine().SetAreaRecords(std::vector<LightListEntry>(3, LightListEntry{1, 4, 0, 0, 0, 9, 9, 9}));
  page.SetLedCount(3);  // the same count still clears
  EXPECT_EQ(page.GetLedColor(2), LedColor{});
  for (const LightListEntry& e : page.GetLightEngine().GetAreaRecords()) EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(page.GetLedColor(-1), LedColor{});
  EXPECT_EQ(page.GetLedColor(3), LedColor{});
  page.SetLedColor(3, LedColor{1, 1, 1, 1});
  EXPECT_EQ(page.GetLedColor(3), LedColor{});
  page.SetLedCount(1000);
  EXPECT_EQ(page.GetLedCount(), 170) << "a frame never overruns its 512 bytes";
  EXPECT_EQ(page.GetLightEngine().GetAreaRecords().size(), 170u);
  page.SetLedCount(-5);
  EXPECT_EQ(page.GetLedCount(), 0);
}

TEST(DeviceBase, IdentityModeSwitchAndModeValue) {
  CZarvikUSBDevice page;
  DeviceIdentity id(0x320F, 0x221D, 1, 4, DEVICE_KIND_MOUSE_RECEIVER, DEVICE_ROLE_COMMAND, 1, 0xFF1C, 0x92, 1, 3);
  id.path = L"hid#vid_320f&pid_221d&mi_01&col04#x";
  page.SetDeviceKind(2, 5);
  page.SetDeviceIdentity(id);
  EXPECT_EQ(page.GetDeviceKind(), DEVICE_KIND_MOUSE_RECEIVER);
  EXPECT_EQ(page.GetSubKind(), 0);
  EXPECT_EQ(page.GetDeviceIdentity().path, id.path);
  page.SetModeValue(3);
  EXPECT_EQ(page.GetModeValue(), 0) << "not stored without the mode-switch flag";
  page.SetModeSwitchFlag(1);
  page.SetModeValue(3);
  EXPECT_EQ(page.GetModeValue(), 3);
}

TEST(DeviceBase, FeatureTabsSelectTheirPages) {
  struct Case {
    int page, kind;
    int function, keyFunction;  // -1: the key function tab is left as it was
  };
  const Case cases[] = {
      {1, 1, 0, 0}, {2, 1, 0, 1}, {3, 1, 1, -1}, {4, 1, 3, -1}, {4, 2, 3, -1}, {4, 3, 0, 2}, {4, 7, 0, 2},
      {4, 9, 0, 2}, {4, 6, 0, 2}, {5, 2, 2, -1}, {6, 7, 0, 1}, {7, 7, 0, 2}, {8, 7, 1, -1}, {9, 1, 4, -1},
      {0, 1, 0, 0}, {12, 1, 0, 0},
  };
  RegisterDeviceCoreControls();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " kind " + std::to_string(c.kind));
    CPaintManagerUI pm;
    CDialogBuilder builder;
    auto* page = static_cast<CZarvikUSBDevice*>(builder.Create(
        L"<CZarvikUSBDevice><TabLayout name='device_function_switch'><Control/><Control/><Control/><Control/>"
        L"<Control/></TabLayout><TabLayout name='device_key_function_switch' selectedid='2'><Control/><Control/>"
        L"<Control/></TabLayout></CZarvikUSBDevice>",
        nullptr, nullptr, &pm));
    ASSERT_NE(page, nullptr);
    pm.AttachDialog(page);
    page->SetDeviceKind(c.kind, 0);
    page->SetFunctionSwitchState(c.page);
    EXPECT_EQ(page->GetFunctionSwitchState(), c.page);
    EXPECT_EQ(static_cast<CTabLayoutUI*>(pm.FindControl(L"device_function_switch"))->GetCurSel(), c.function);
    EXPECT_EQ(static_cast<CTabLayoutUI*>(pm.FindControl(L"device_key_function_switch"))->GetCurSel(),
              c.keyFunction < 0 ? 2 : c.keyFunction);
  }
  // Without the tabs the page is only remembered.
  CZarvikUSBDevice bare;
  bare.SetFunctionSwitchState(5);
  EXPECT_EQ(bare.GetFunctionSwitchState(), 5);
}

namespace {

// A page that records what reaches its notification map.
class PumpedPage : public CZarvikUSBDevice {
 public:
  std::vector<std::string> clicks;
  void OnClick(TNotifyUI& msg) { clicks.push_back(msg.pSender->GetName().ToUtf8()); }
  DUI_DECLARE_MESSAGE_MAP()
};
DUI_BEGIN_MESSAGE_MAP(PumpedPage, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

}  // namespace

TEST(DeviceBase, NotificationsOfThePagesOwnControlsReachItsPump) {
  CPaintManagerUI pm;
  auto* root = new CVerticalLayoutUI;
  auto* page = new PumpedPage;
  auto* inside = new CButtonUI;
  inside->SetName(L"apply_btn");
  auto* twin = new CButtonUI;
  twin->SetName(L"apply_btn");  // the same name met second
  auto* outside = new CButtonUI;
  outside->SetName(L"close_btn");
  page->Add(inside);
  page->Add(twin);
  root->Add(page);
  root->Add(outside);
  pm.AttachDialog(root);
  pm.AddNotifier(page);
  for (CControlUI* c : {static_cast<CControlUI*>(inside), static_cast<CControlUI*>(twin),
                        static_cast<CControlUI*>(outside)})
    pm.SendNotify(c, DUI_MSGTYPE_CLICK);
  EXPECT_EQ(page->clicks, (std::vector<std::string>{"apply_btn"}));
  pm.RemoveNotifier(page);
}

namespace {

class FakeLightPanel : public CContainerUI, public IAudioLightPanel {
 public:
  void* GetInterface(LPCTSTR name) override {
    if (name && std::wstring(name) == kAudioLightPanelInterface) return static_cast<IAudioLightPanel*>(this);
    return CContainerUI::GetInterface(name);
  }
  void SetAudioLightInfo(DWORD a, DWORD b, DWORD c) override { shown = AudioLightRecord::FromValues(a, b, c); }
  AudioLightRecord GetAudioLightInfo(bool take) override {
    lastTake = take;
    return edited;
  }
  AudioLightRecord shown, edited;
  bool lastTake = false;
};

}  // namespace

TEST(DeviceBase, MusicLightingGoesThroughTheLightingPanel) {
  CZarvikUSBDevice page;
  AudioLightRecord r;
  r.audioMode = 2;
  r.bkRed = 10;
  r.fgBlue = 200;
  r.colorType = 1;
  page.SetAudioLightInfo(r);  // no panel: stored only
  EXPECT_EQ(page.GetAudioLightInfo(), r);
  FakeLightPanel panel;
  page.SetLightPanel(&panel);
  page.SetAudioLightInfo(r);
  EXPECT_EQ(panel.shown, r);
  panel.edited.audioMode = 5;
  EXPECT_EQ(page.GetAudioLightInfo(1).audioMode, 5);
  EXPECT_TRUE(panel.lastTake);
  page.SetLightPanel(nullptr);
  EXPECT_EQ(page.GetAudioLightInfo().audioMode, 5) << "the page keeps what it read";
  // A control that is no lighting panel is left alone.
  CContainerUI other;
  page.SetLightPanel(&other);
  EXPECT_EQ(page.GetAudioLightInfo().audioMode, 5);
}

TEST(DeviceBase, LightParamsKeepFourteenBytes) {
  CZarvikUSBDevice page;
  std::array<BYTE, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i + 1);
  page.SetLightParams(LightParams::FromBytes(bytes));
  const std::array<BYTE, 16> kept = page.GetLightParams().ToBytes();
  for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(kept[i], bytes[i]) << i;
  EXPECT_EQ(kept[14], 0);
  EXPECT_EQ(kept[15], 0);
}

TEST(DeviceBase, PowerWidgetFollowsTheModeSwitchFlag) {
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(SkinDir()));
  RegisterDeviceCoreControls();
  auto* widget =
      static_cast<CMpDevicePowerUI*>(builder.Create(L"XML\\CustomControlXML\\MpDevicePower.xml", nullptr, nullptr, &pm));
  CPaintManagerUI::SetResourcePath(L"");
  ASSERT_NE(widget, nullptr) << builder.GetLastErrorMessage().ToUtf8();
  pm.AttachDialog(widget);
  CControlUI* layout = pm.FindControl(L"device_power_Layout");
  CZarvikUSBDevice page;
  page.SetPowerWidget(widget);
  EXPECT_FALSE(layout->IsVisible());
  page.SetModeSwitchFlag(1);
  EXPECT_TRUE(layout->IsVisible());
  page.SetModeSwitchFlag(0);
  EXPECT_FALSE(layout->IsVisible());
  page.SetModeSwitchFlag(1);
  page.SetPowerWidget(nullptr);
  EXPECT_EQ(page.GetPowerWidget(), nullptr);
}

TEST(DeviceBase, PageAndEntryForgetEachOtherInEitherOrder) {
  {
    auto page = std::make_unique<CZarvikUSBDevice>();
    auto entry = std::make_unique<CDeviceOptionUI>();
    entry->SetDevice(page.get());
    EXPECT_EQ(page->GetDeviceOptionUI(), entry.get());
    page.reset();
    EXPECT_EQ(entry->GetDevice(), nullptr);
  }
  {
    auto page = std::make_unique<CZarvikUSBDevice>();
    auto entry = std::make_unique<CDeviceOptionUI>();
    entry->SetDevice(page.get());
    entry.reset();
    EXPECT_EQ(page->GetDeviceOptionUI(), nullptr);
  }
}

TEST(DeviceBase, DataFoldersOfThePage) {
  qova::test::ScratchDir dir;
  qova::test::ScopedEnv data("XDG_DATA_HOME", dir.path());
  qova::test::ScopedEnv app("QOVA_APP_DIR", dir / "app");
  CZarvikUSBDevice page;
  page.SetDeviceFolderName(L"keyboard");
  EXPECT_EQ(page.GetUserDataDir(), CDuiString::FromUtf8(dir / "QOVA T318 Pro Device/keyboard/"));
  EXPECT_EQ(page.GetDefaultDataDir(), CDuiString::FromUtf8(dir / "app/DefaultData/"));
  EXPECT_EQ(page.GetDefaultProfilePath(), CDuiString::FromUtf8(dir / "app/DefaultData/keyboard.Json"));
}

// With the program's own selection panel and key buttons.
TEST_F(PageTest, TheProgramsKeyButtonsTakeTheFrames) {
  RegisterProgramControls();
  CZarvikUSBDevice* page = Build(
      "<ZarvikUSBDevice><CSelectPanelUI><CDeviceKeyButtonUI name='key_0' userdata='light_1'/>"
      "<CDeviceKeyButtonUI name='key_1' userdata='light_0'/></CSelectPanelUI></ZarvikUSBDevice>");
  ASSERT_NE(page, nullptr);
  page->SetDeviceTableName(L"XML\\DeviceXml\\mousedevice.xml");
  page->SetKeyCount(2);
  page->SetLedCount(2);
  page->InitPage();
  auto* red = static_cast<CDeviceKeyButtonUI*>(pm_.FindControl(L"key_0"));
  ASSERT_EQ(page->GetLightButton(1), red);
  EXPECT_TRUE(red->IsLightOverlayOn());
  EXPECT_EQ(red->GetOverlayColor(), 0xFFFFFFu);
  page->SetLedColor(1, LedColor{255, 0, 0, 128});
  page->SetLightStreaming(0);
  page->SetLightStreaming(1);  // kind 0: nothing is sent
  page->SendLightFrame();      // no channel: the write fails, the buttons still follow
  EXPECT_EQ(red->GetOverlayArgb(), 0xFFFF0000u) << "a red LED shows a red key";
  EXPECT_EQ(red->GetOverlayValue(), 128);
}

// With the program's lighting panel built from the skin.
TEST(DeviceBase, TheProgramsLightingPanelShowsTheMusicColours) {
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(SkinDir()));
  CPaintManagerUI pm;
  auto* panel = new CLightControlUI;
  CDialogBuilder builder;
  CControlUI* content =
      builder.Create(L"XML\\CustomControlXML\\LightControl.xml", nullptr, nullptr, &pm, panel);
  CPaintManagerUI::SetResourcePath(L"");
  if (content && content != panel) panel->Add(content);
  pm.AttachDialog(panel);
  CZarvikUSBDevice page;
  page.SetLightPanel(panel);
  AudioLightRecord r;
  r.audioMode = 1;
  r.fgRed = 12;
  r.fgGreen = 34;
  r.fgBlue = 56;
  r.colorType = 1;
  page.SetAudioLightInfo(r);
  EXPECT_EQ(panel->GetStoredAudioLightInfo(), r);
  EXPECT_EQ(page.GetAudioLightInfo(0).fgGreen, 34);
}

TEST(DeviceBase, CyclicIndexTable) {
  struct Case {
    int direction, limit, index, step, want;
  };
  const Case cases[] = {{1, 128, 127, 1, 0}, {0, 128, 0, 1, 127}, {1, 192, 190, 16, 0}, {0, 192, 5, 16, 176},
                        {1, 4, 2, 1, 3},     {0, 96, 1, 3, 93}};
  for (const Case& c : cases)
    EXPECT_EQ(CZarvikUSBDevice::StepLightIndex(c.direction, c.limit, static_cast<BYTE>(c.index), c.step), c.want)
        << c.direction << " " << c.limit << " " << c.index << " " << c.step;
  BYTE bytes[4] = {1, 2, 3, 4};
  CZarvikUSBDevice::ZeroBytes(bytes, 3);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 4);
}
