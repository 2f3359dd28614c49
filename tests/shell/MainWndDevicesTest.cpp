// Devices in the main window, end to end: the virtual devices are plugged
// into the HID layer, the discovery thread finds them and the window
// (offscreen, on a copy of the skin) builds, shows, selects and hides their
// entries. Keyboard, mouse and headset are plain base pages there, so the bar
// is tested whatever those pages do; the mouse pad is its real page.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "ShellTestSupport.h"
#include "core/MainWindowMessages.h"
#include "pages/base/DeviceOptionUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/Registry.h"
#include "platform/base/Autostart.h"
#include "platform/dui/UIlib.h"
#include "platform/hid/VirtualHid.h"
#include "platform/msg/MessageQueue.h"
#include "shell/Application.h"
#include "shell/DeviceGrabThread.h"
#include "shell/MainWnd.h"
#include "platform/msg/PeerProcess.h"
#include "sim/TrafficLog.h"
#include "sim/VirtualDevices.h"
#include "support/ScratchDir.h"

namespace {

using qova::sim::VirtualDevices;

// The real skin with every device page a plain base page, so the bar can be
// tested whatever pages exist.
class DeviceSkin {
 public:
  DeviceSkin() {
    namespace fs = std::filesystem;
    fs::copy(std::string(QOVA_SOURCE_DIR) + "/resources/skin", dir_.path(), fs::copy_options::recursive);
    for (const char* f : {"mousedevice", "keyboarddevice", "hs6533device"})
      dir_.Write(std::string("XML/DeviceXml/") + f + ".xml", "<Window><CZarvikUSBDevice/></Window>");
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(dir_.path()));
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
    CResourceManager::GetInstance()->LoadLanguage(L"lan_cn.xml");
  }
  ~DeviceSkin() {
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }

 private:
  qova::test::ScratchDir dir_;
};

class MainWndDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the virtual devices: a real one on this machine stays out of it.
    qova::hid::SetDefaultHidBackend(&qova::hid::GlobalVirtualHidBackend());
    VirtualDevices::Instance().UnplugAll();
    qova::shell::RegisterControlClasses();
    // A title of its own: tests that find the program by its title run beside it.
    ASSERT_NE(wnd_.Create(nullptr, L"MainWndDevices test", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return wnd_.IsInitialised(); }));
  }
  void TearDown() override {
    if (wnd_.GetHWND()) DestroyWindow(wnd_.GetHWND());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    VirtualDevices::Instance().UnplugAll();
    qova::hid::SetDefaultHidBackend(nullptr);
    MainWindowShowFlag = 0;
  }
  // Runs the window's messages until `done` holds (the discovery thread
  // passes every 100 ms); false after five seconds.
  bool PumpUntil(const std::function<bool()>& done) { return qova::test::PumpWindowsUntil(done); }
  CContainerUI* Bar() { return static_cast<CContainerUI*>(wnd_.GetPaintManager().FindControl(L"device_select_layout")); }
  CDeviceOptionUI* EntryOf(const std::vector<CZarvikUSBDevice*>& pages) {
    return pages.empty() ? nullptr : pages[0]->GetDeviceOptionUI();
  }
  bool Shown(CDeviceOptionUI* e) { return e && e->IsShown(); }
  bool Current(CDeviceOptionUI* e) { return e && e->IsShown() && e->IsSelected(); }
  bool NoDeviceLayer() { return wnd_.GetPaintManager().FindControl(L"No_device_Link")->IsVisible(); }

  DeviceSkin skin_;
  CMainWnd wnd_;
};

TEST_F(MainWndDevices, EntriesComeSelectedFirstThenShownAndGoWithTheirDevices) {
  // Mouse and keyboard pages exist from the start, hidden.
  ASSERT_EQ(wnd_.MousePages().size(), 1u);
  ASSERT_EQ(wnd_.KeyboardPages().size(), 1u);
  CDeviceOptionUI* mouse = EntryOf(wnd_.MousePages());
  CDeviceOptionUI* keyboard = EntryOf(wnd_.KeyboardPages());
  EXPECT_FALSE(Shown(mouse));
  EXPECT_EQ(wnd_.GetCurrentDevice(), nullptr);
  EXPECT_TRUE(NoDeviceLayer());

  ASSERT_TRUE(VirtualDevices::Instance().Plug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return Current(mouse); }));
  EXPECT_EQ(wnd_.GetCurrentDevice(), wnd_.MousePages()[0]);
  EXPECT_TRUE(wnd_.MousePages()[0]->GetCommandChannel().IsOpen());
  EXPECT_FALSE(NoDeviceLayer());

  ASSERT_TRUE(VirtualDevices::Instance().Plug("keyboard"));
  ASSERT_TRUE(PumpUntil([&] { return Shown(keyboard); }));
  EXPECT_FALSE(keyboard->IsSelected());
  EXPECT_TRUE(Current(mouse));

  // The selected one goes: the other is selected.
  ASSERT_TRUE(VirtualDevices::Instance().Unplug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return !Shown(mouse); }));
  EXPECT_TRUE(Current(keyboard));
  EXPECT_FALSE(wnd_.MousePages()[0]->GetCommandChannel().IsOpen());

  // The last one goes: the no-device layer, and nothing is current.
  ASSERT_TRUE(VirtualDevices::Instance().Unplug("keyboard"));
  ASSERT_TRUE(PumpUntil([&] { return !Shown(keyboard); }));
  EXPECT_TRUE(NoDeviceLayer());
  EXPECT_EQ(wnd_.GetCurrentDevice(), nullptr);
  EXPECT_EQ(MainWindowShowFlag, 0);
}

TEST_F(MainWndDevices, APadBuildsOnePageOnItsFirstArrivalAndFindsItAgain) {
  EXPECT_TRUE(wnd_.MousePadPages().empty());
  ASSERT_TRUE(VirtualDevices::Instance().Plug("mousepad"));
  // Its consumer collection is listed first: that arrival builds the page.
  ASSERT_TRUE(PumpUntil([&] { return Current(EntryOf(wnd_.MousePadPages())); }));
  ASSERT_EQ(wnd_.MousePadPages().size(), 1u);
  CZarvikUSBDevice* page = wnd_.MousePadPages()[0];
  EXPECT_TRUE(page->GetCommandChannel().IsOpen());
  EXPECT_TRUE(page->IsInputInterfaceOpen(DEVICE_KIND_MOUSEPAD));  // its consumer collection
  const int entries = Bar()->GetCount();
  ASSERT_TRUE(VirtualDevices::Instance().Unplug("mousepad"));
  // One removal per slot: the vendor collection's, then the consumer's.
  ASSERT_TRUE(PumpUntil([&] {
    return !Shown(page->GetDeviceOptionUI()) && !page->IsInputInterfaceOpen(DEVICE_KIND_MOUSEPAD);
  }));
  EXPECT_FALSE(page->GetCommandChannel().IsOpen());
  // Back while the computer is asleep: arrivals still pass.
  SystemAwake = 0;
  ASSERT_TRUE(VirtualDevices::Instance().Plug("mousepad"));
  ASSERT_TRUE(PumpUntil([&] { return Shown(page->GetDeviceOptionUI()); }));
  SystemAwake = 1;
  EXPECT_EQ(wnd_.MousePadPages().size(), 1u);
  EXPECT_EQ(wnd_.MousePadPages()[0], page);
  EXPECT_EQ(Bar()->GetCount(), entries);
}

TEST_F(MainWndDevices, LinkChangesShowAndHideEntries) {
  ASSERT_TRUE(VirtualDevices::Instance().Plug("mouse"));
  CDeviceOptionUI* mouse = EntryOf(wnd_.MousePages());
  CDeviceOptionUI* keyboard = EntryOf(wnd_.KeyboardPages());
  ASSERT_TRUE(PumpUntil([&] { return Current(mouse); }));
  const int k = Bar()->GetItemIndex(keyboard);
  const int m = Bar()->GetItemIndex(mouse);
  struct Case {
    int entry;
    LPARAM state;
    bool mouseShown, mouseSelected, keyboardShown, keyboardSelected;
  } cases[] = {
      {k, 1, true, true, true, false},   // a second device: shown, not selected
      {k, 1, true, true, true, false},   // shown already: nothing changes
      {m, 0, false, false, true, true},  // the current one's link goes: the other is selected
      {m, 7, false, false, true, true},  // another state: nothing
      {99, 1, false, false, true, true},  // no such entry: nothing
      {k, 0, false, false, false, false},
      {m, 1, true, true, false, false},  // the only one: shown and selected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entry) + "/" + std::to_string(c.state));
    SendMessageW(wnd_.GetHWND(), WM_DEVICE_ENTRY_VISIBLE, c.entry, c.state);
    EXPECT_EQ(Shown(mouse), c.mouseShown);
    EXPECT_EQ(Current(mouse), c.mouseShown && c.mouseSelected);
    EXPECT_EQ(Shown(keyboard), c.keyboardShown);
    EXPECT_EQ(Current(keyboard), c.keyboardShown && c.keyboardSelected);
  }
}

TEST_F(MainWndDevices, ADeviceThatMayNotBeOpenedIsNamedOnTheNoDeviceLayer) {
  CControlUI* hint = wnd_.GetPaintManager().FindControl(L"no_device_hint");
  ASSERT_NE(hint, nullptr);
  for (int denied : {1, 0}) {
    SendMessageW(wnd_.GetHWND(), WM_DEVICE_NO_ACCESS, denied, 0);
    EXPECT_EQ(wnd_.IsDeviceNoAccess(), denied != 0);
    // The text names the udev rule that grants access.
    EXPECT_EQ(hint->GetText().Find(L"70-qova-t318.rules") >= 0, denied != 0) << hint->GetText().ToUtf8();
  }
}

TEST_F(MainWndDevices, AutostartIsTheQuotedProgramPath) {
  const std::string file = qova::AutostartFilePath("Mirel 26");
  std::filesystem::remove(file);
  wnd_.SetAutoStart(false);  // none there: nothing happens
  EXPECT_FALSE(std::filesystem::exists(file));
  wnd_.SetAutoStart(true);
  wnd_.SetAutoStart(true);
  const std::string expected = "\"" + CPaintManagerUI::GetInstancePath().ToUtf8() + "Mirel 26\"";
  EXPECT_EQ(qova::GetAutostart("Mirel 26").value_or(""), expected);
  const auto argv = qova::SplitCommandLine(expected);
  ASSERT_EQ(argv.size(), 1u);  // the space stays inside the one argument
  EXPECT_EQ(argv[0], CPaintManagerUI::GetInstancePath().ToUtf8() + "Mirel 26");
  wnd_.SetAutoStart(false);
  EXPECT_FALSE(qova::GetAutostart("Mirel 26").has_value());
}

}  // namespace

namespace {

TEST_F(MainWndDevices, TheServiceToolGetsTheDeviceTable) {
  qova::test::PeerProcess tool({"listen", "--title", "WorkTool", "--count", "1", "--dump", "--timeout-ms", "20000"});
  ASSERT_TRUE(tool.started());
  ASSERT_EQ(tool.ReadLine().rfind("ready", 0), 0u);
  wnd_.SendToWorkTool();
  // 256 little-endian int32: 2, 3, 0, 2, the row count, then vendor id,
  // product id and model id of mouse, keyboard, mouse pad and headset.
  const std::uint32_t head[] = {2, 3, 0, 2, 4, 0x320F, 0x221C, 2, 0x320F, 0x5055, 1, 0x320F, 0x1004, 3, 0x0C76, 0x1630, 7};
  std::string hex;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t v = i < static_cast<int>(std::size(head)) ? head[i] : 0;
    char b[9];
    std::snprintf(b, sizeof b, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    hex += b;
  }
  const std::string line = tool.ReadLine();
  EXPECT_EQ(line.rfind("copydata kind=5 size=1024 ", 0), 0u) << line;
  EXPECT_NE(line.find("bytes=" + hex), std::string::npos) << line;
  EXPECT_EQ(tool.Wait(), 0);
}

}  // namespace

namespace {

using qova::sim::TrafficLog;

int LinkQueries(const std::string& device) {
  int n = 0;
  for (const auto& e : TrafficLog::Global().Entries(device))
    if (e.IsOut() && e.At(3) == 0xAA) ++n;
  return n;
}

TEST_F(MainWndDevices, TheMouseMovesBetweenReceiverAndCable) {
  CDeviceOptionUI* mouse = EntryOf(wnd_.MousePages());
  CZarvikUSBDevice* page = wnd_.MousePages()[0];
  HidTransportChannel& channel = page->GetCommandChannel();
  VirtualDevices::Instance().SetLinked("mouse-receiver", true);
  ASSERT_TRUE(VirtualDevices::Instance().Plug("mouse-receiver"));
  // Through the receiver the entry waits for the link check.
  ASSERT_TRUE(PumpUntil([&] { return channel.IsOpen(); }));
  EXPECT_TRUE(channel.IsReceiverMode());
  EXPECT_EQ(channel.GetChunkSize(), HidTransportChannel::kReceiverChunkSize);

  // The cable comes: the channel moves to it and the entry shows (3331).
  ASSERT_TRUE(VirtualDevices::Instance().Plug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return !channel.IsReceiverMode() && Shown(mouse); }));
  EXPECT_TRUE(channel.IsOpen());
  EXPECT_EQ(channel.GetChunkSize(), HidTransportChannel::kCableChunkSize);

  // The cable goes, the receiver stays: back to it, with a link query.
  TrafficLog::Global().Clear();
  ASSERT_TRUE(VirtualDevices::Instance().Unplug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return channel.IsReceiverMode() && LinkQueries("mouse-receiver") >= 1; }));
  EXPECT_TRUE(channel.IsOpen());

  // A receiver that never reports its link: 26 queries 50 ms apart, from a
  // timer (the window answers meanwhile), then the status poll.
  ASSERT_TRUE(VirtualDevices::Instance().Plug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return !channel.IsReceiverMode(); }));
  VirtualDevices::Instance().SetLinked("mouse-receiver", false);
  TrafficLog::Global().Clear();
  ASSERT_TRUE(VirtualDevices::Instance().Unplug("mouse"));
  ASSERT_TRUE(PumpUntil([&] { return channel.IsReceiverMode(); }));
  EXPECT_LT(LinkQueries("mouse-receiver"), CMainWnd::kReceiverLinkQueries);  // not all at once
  ASSERT_TRUE(PumpUntil([&] { return LinkQueries("mouse-receiver") >= CMainWnd::kReceiverLinkQueries; }));
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(LinkQueries("mouse-receiver"), CMainWnd::kReceiverLinkQueries);
}

}  // namespace
