// The device-bar entry: icons, tool tips, tab binding and the one-shot
// timers that drive a page, against virtual devices on the injected clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <thread>

#include "DeviceTestBench.h"
#include "platform/dui/render/Canvas.h"

using namespace devicetest;
using channeltest::SentRequests;
using qova::sim::VirtualDevices;

namespace {

int LinkQueriesOnWire(const std::string& device) {
  int n = 0;
  for (const auto& r : SentRequests(device))
    if (r.command == CMD_LINK_QUERY) ++n;
  return n;
}

}  // namespace

TEST(DeviceEntryTimers, CableKeyboardConnectsAfterHalfASecondThenSendsChangedFrames) {
  qova::ScopedManualClock clock;
  DeviceBench b({"keyboard"});
  b.page().SetLedCount(4);
  ASSERT_TRUE(b.Attach("keyboard"));
  b.entry().StartConnectTimer();
  Pump();

  AdvanceTicks(*clock, TicksFor(500) - 1);
  EXPECT_EQ(b.page().connected, 0);
  EXPECT_TRUE(LightFrames("keyboard").empty());
  AdvanceTicks(*clock, 1);
  EXPECT_EQ(b.page().connected, 1);

  // 5 ms rounds up to one tick: the first frame. Then colours that stay
  // the same are sent again once a second, not on every tick.
  AdvanceTicks(*clock, 1);
  ASSERT_EQ(LightFrames("keyboard").size(), 1u);
  EXPECT_EQ(LightFrames("keyboard")[0].At(4), 12) << "3 bytes for each of 4 LEDs";
  AdvanceTicks(*clock, TicksFor(1000) - 1);
  EXPECT_EQ(LightFrames("keyboard").size(), 1u);
  AdvanceTicks(*clock, 1);
  ASSERT_EQ(LightFrames("keyboard").size(), 2u);
  EXPECT_EQ(LightFrames("keyboard")[1].timeUs - LightFrames("keyboard")[0].timeUs, TicksFor(1000) * qova::kTickUs);

  // Another thread changes a colour and asks: the frame goes out at the UI
  // thread's next turn, without waiting for a tick. Asking again with
  // nothing changed sends nothing.
  struct Ask {
    LedColor colour;
    std::size_t frames;
  };
  for (const Ask& ask : {Ask{{9, 8, 7, 4}, 3u}, Ask{{9, 8, 7, 4}, 3u}, Ask{{1, 2, 3, 4}, 4u}}) {
    std::thread worker([&] {
      b.page().SetLedColor(2, ask.colour);
      b.page().RequestLightFrame();
    });
    worker.join();
    Pump();
    const auto frames = LightFrames("keyboard");
    ASSERT_EQ(frames.size(), ask.frames);
    EXPECT_EQ(frames.back().At(5 + 6), qova::light::Scale(ask.colour.red, ask.colour.level)) << "LED 2's red";
  }
  // A forced request sends the frame as it stands.
  b.page().RequestLightFrame(true);
  Pump();
  EXPECT_EQ(LightFrames("keyboard").size(), 5u);

  // A cable device has no link check and, without the mode-switch flag, no
  // status poll.
  AdvanceTicks(*clock, TicksFor(6000));
  EXPECT_EQ(b.page().linkQueries, 0);
  EXPECT_EQ(b.page().polled, 0);
  EXPECT_EQ(b.page().connected, 1);
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_LINK));
  EXPECT_TRUE(b.host().visibility.empty());
}

// The frame timer follows the lighting thread: a frame a tick after each
// pass that changed the colours, nothing on the ticks between.
TEST(DeviceEntryTimers, FramesFollowTheLightingThreadsPasses) {
  qova::ScopedManualClock clock;
  DeviceBench b({"keyboard"});
  b.page().SetLedCount(2);
  ASSERT_TRUE(b.Attach("keyboard"));
  b.entry().StartConnectTimer();
  AdvanceTicks(*clock, TicksFor(500) + 1);
  ASSERT_EQ(LightFrames("keyboard").size(), 1u);

  constexpr int kPassTicks = 3;
  qova::light::LightEngine& engine = b.page().GetLightEngine();
  qova::Event stop(true, false);
  std::atomic<int> passes{0};
  std::thread lighting([&] {
    for (std::uint8_t red = 10; engine.SleepTicks(stop, kPassTicks) >= 0; red += 10) {
      b.page().SetLedColor(0, LedColor{red, 0, 0, 4});
      b.page().LightPassDone();  // as the pages' lighting threads do
      ++passes;
    }
  });
  // Tick by tick, each time once the thread sleeps for its next pass.
  auto asleep = [&] {
    for (int spin = 0; spin < 100000 && engine.NextPassUs() <= clock->NowUs(); ++spin)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  asleep();
  Pump();  // the frame timer takes the thread's first due time at its next frame
  AdvanceTicks(*clock, TicksFor(1000));  // the repeat: from here the timer follows the passes
  asleep();
  std::vector<int> frameTicks, passTicks;
  std::size_t seen = LightFrames("keyboard").size();
  int passesSeen = passes.load();
  for (int tick = 1; tick <= 8 * kPassTicks; ++tick) {
    clock->AdvanceUs(qova::kTickUs);
    asleep();
    if (passes.load() != passesSeen) passTicks.push_back(tick);
    passesSeen = passes.load();
    Pump();
    const std::size_t now = LightFrames("keyboard").size();
    if (now != seen) frameTicks.push_back(tick);
    EXPECT_LE(now, seen + 1) << tick;
    seen = now;
  }
  stop.Set();
  lighting.join();
  // A frame one tick after each pass, by the frame timer's own clock: the
  // thread did not have to ask.
  // (A frame at tick 1 is that of the pass just before the loop, unless a
  // slow thread's pass was framed before the loop began.)
  if (!frameTicks.empty() && frameTicks.front() == 1) frameTicks.erase(frameTicks.begin());
  ASSERT_EQ(passTicks.size(), 8u);
  ASSERT_EQ(frameTicks.size(), 7u) << "the last pass's frame falls after the loop";
  for (std::size_t i = 0; i < frameTicks.size(); ++i) EXPECT_EQ(frameTicks[i], passTicks[i] + 1) << i;
  EXPECT_GE(passes.load(), 8);
}

// Frames that neither reach the device nor repaint the page do not follow
// the lighting thread; a preview refresh turned on brings them back at once.
TEST(DeviceEntryTimers, FramesFollowThePassesOnlyWhileSomebodyWantsThem) {
  qova::ScopedManualClock clock;
  DeviceBench b({"keyboard"});
  b.page().SetLedCount(2);
  ASSERT_TRUE(b.Attach("keyboard"));
  CControlUI* panel = b.AddPagePanel();
  b.entry().SetSelected(true);
  b.entry().StartConnectTimer();
  AdvanceTicks(*clock, TicksFor(500) + 1);
  struct Case {
    int streaming, refresh;
    bool follows;
  };
  for (const Case& c : {Case{1, 0, true}, Case{0, 1, true}, Case{0, 0, false}, Case{0, 1, true}}) {
    b.page().SetLightStreaming(c.streaming);
    b.page().SetPreviewRefresh(c.refresh);
    Pump();  // both ask for a frame, which decides
    EXPECT_EQ(b.page().GetFrameTimerDue() != 0, c.follows) << c.streaming << " " << c.refresh;
  }
  // Out of sight, refreshing alone wants nothing either.
  panel->SetVisible(false);
  b.page().RequestLightFrame();
  Pump();
  EXPECT_EQ(b.page().GetFrameTimerDue(), 0u);
}

TEST(DeviceEntryTimers, ReceiverMouseStaysHiddenUntilItsLinkIsUp) {
  qova::ScopedManualClock clock;
  DeviceBench b({"mouse-receiver"});
  VirtualDevices::Instance().SetLinked("mouse-receiver", false);
  b.page().SetLedCount(2);
  b.page().SetModeSwitchFlag(1);
  ASSERT_TRUE(b.Attach("mouse-receiver"));
  b.entry().StartConnectTimer();
  Pump();

  AdvanceTicks(*clock, TicksFor(500));
  EXPECT_EQ(b.page().linkQueries, 1);
  EXPECT_EQ(b.page().connected, 0);
  EXPECT_FALSE(b.entry().IsShown());
  ASSERT_EQ(b.host().visibility.size(), 1u);
  EXPECT_EQ(b.host().visibility[0], (std::pair<WPARAM, LPARAM>{1, 0}));

  // Retried every 3 s while the mouse is out of reach; hidden once is enough.
  for (int retry = 2; retry <= 4; ++retry) {
    AdvanceTicks(*clock, TicksFor(3000) - 1);
    EXPECT_EQ(b.page().linkQueries, retry - 1);
    AdvanceTicks(*clock, 1);
    EXPECT_EQ(b.page().linkQueries, retry);
    EXPECT_EQ(b.page().connected, 0);
  }
  EXPECT_EQ(b.host().visibility.size(), 1u);
  EXPECT_EQ(LinkQueriesOnWire("mouse-receiver"), 4);
  EXPECT_EQ(b.page().polled, 0);

  // The mouse comes back: shown, connected, its status read 50 ms later.
  VirtualDevices::Instance().SetLinked("mouse-receiver", true);
  AdvanceTicks(*clock, TicksFor(3000));
  EXPECT_EQ(b.page().connected, 1);
  EXPECT_TRUE(b.entry().IsShown());
  ASSERT_EQ(b.host().visibility.size(), 2u);
  EXPECT_EQ(b.host().visibility[1], (std::pair<WPARAM, LPARAM>{1, 1}));
  AdvanceTicks(*clock, TicksFor(50));
  EXPECT_EQ(b.page().polled, 1);
  // Over the receiver the mouse runs its own light: no frame goes out.
  AdvanceTicks(*clock, 20);
  EXPECT_TRUE(LightFrames("mouse-receiver").empty());
}

TEST(DeviceEntryTimers, ReceiverMouseThatLosesItsLinkIsHiddenAndPolledAtOnceOnReturn) {
  qova::ScopedManualClock clock;
  DeviceBench b({"mouse-receiver"});
  b.page().SetModeSwitchFlag(1);
  ASSERT_TRUE(b.Attach("mouse-receiver"));
  b.entry().StartConnectTimer();
  AdvanceTicks(*clock, TicksFor(500));
  ASSERT_EQ(b.page().connected, 1);
  ASSERT_EQ(b.host().visibility.size(), 1u);  // shown
  AdvanceTicks(*clock, TicksFor(50));
  ASSERT_EQ(b.page().polled, 1);
  const int queriesAtConnect = b.page().linkQueries;

  // The first link check comes 2 s after the connection, then every 3 s.
  VirtualDevices::Instance().SetLinked("mouse-receiver", false);
  AdvanceTicks(*clock, TicksFor(2000) - TicksFor(50));
  EXPECT_EQ(b.page().linkQueries, queriesAtConnect + 1);
  EXPECT_FALSE(b.entry().IsShown());
  ASSERT_EQ(b.host().visibility.size(), 2u);
  EXPECT_EQ(b.host().visibility[1].second, 0);

  VirtualDevices::Instance().SetLinked("mouse-receiver", true);
  const int polledBefore = b.page().polled;
  AdvanceTicks(*clock, TicksFor(3000));
  EXPECT_EQ(b.page().linkQueries, queriesAtConnect + 2);
  EXPECT_TRUE(b.entry().IsShown());
  ASSERT_EQ(b.host().visibility.size(), 3u);
  EXPECT_EQ(b.host().visibility[2].second, 1);
  EXPECT_EQ(b.page().polled, polledBefore + 1) << "read at once, not at the next 5 s poll";
  EXPECT_EQ(b.page().connected, 1) << "the connection is not finished twice";
}

TEST(DeviceEntryTimers, AClosedChannelStopsTheFrameAndLinkTimers) {
  qova::ScopedManualClock clock;
  DeviceBench b({"mouse-receiver"});
  ASSERT_TRUE(b.Attach("mouse-receiver"));
  b.entry().StartConnectTimer();
  AdvanceTicks(*clock, TicksFor(500));
  ASSERT_EQ(b.page().connected, 1);
  ASSERT_TRUE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_FRAME));
  ASSERT_TRUE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_LINK));

  b.page().GetCommandChannel().SetOpen(false);
  AdvanceTicks(*clock, TicksFor(50));  // the next frame tick
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_FRAME));
  AdvanceTicks(*clock, TicksFor(2000));  // the next link check
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_LINK));
  const int queries = b.page().linkQueries;
  AdvanceTicks(*clock, TicksFor(10000));
  EXPECT_EQ(b.page().linkQueries, queries);
  // And a link check asked for now is refused.
  b.entry().StartLinkCheckTimer(CDeviceOptionUI::kLinkCheckMs);
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_LINK));
}

TEST(DeviceEntryTimers, StatusPollFollowsTheModeSwitchFlag) {
  qova::ScopedManualClock clock;
  DeviceBench b({"mouse"});
  b.page().SetModeSwitchFlag(1);
  ASSERT_TRUE(b.Attach("mouse"));
  b.entry().StartConnectTimer();
  AdvanceTicks(*clock, TicksFor(500) + TicksFor(50));
  EXPECT_EQ(b.page().polled, 1);
  AdvanceTicks(*clock, TicksFor(5000));
  EXPECT_EQ(b.page().polled, 2);
  b.page().SetModeSwitchFlag(0);
  AdvanceTicks(*clock, TicksFor(5000));
  EXPECT_EQ(b.page().polled, 3) << "the armed poll still runs once";
  AdvanceTicks(*clock, TicksFor(15000));
  EXPECT_EQ(b.page().polled, 3);
}

// A listener thread asks for a profile sync; the timer is armed on the UI
// thread and fires once.
TEST(DeviceEntryTimers, SyncTimerArmedFromAWorkerFiresOnceOnTheUiThread) {
  qova::ScopedManualClock clock;
  DeviceBench b({"keyboard"});
  ASSERT_TRUE(b.Attach("keyboard"));
  std::thread listener([&] { b.entry().StartSyncTimer(CDeviceOptionUI::kSyncDelayMs); });
  listener.join();
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC)) << "not touched from the worker";
  Pump();
  EXPECT_TRUE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC));
  AdvanceTicks(*clock, TicksFor(50));
  EXPECT_EQ(b.page().synced, 1);
  AdvanceTicks(*clock, TicksFor(1000));
  EXPECT_EQ(b.page().synced, 1);
  EXPECT_FALSE(b.pm().HasTimer(&b.entry(), TIMER_DEVICE_SYNC));
}

TEST(DeviceEntryTimers, FramesRepaintThePageOnlyWhenShownAndRefreshing) {
  qova::ScopedManualClock clock;
  DeviceBench b({"keyboard"});
  b.page().SetLedCount(1);
  ASSERT_TRUE(b.Attach("keyboard"));
  b.AddPagePanel();
  b.entry().StartConnectTimer();
  AdvanceTicks(*clock, TicksFor(500));
  struct Case {
    bool selected;
    int refresh;
    bool repaints;
  };
  std::uint8_t red = 0;
  for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
    b.entry().SetSelected(c.selected);
    b.page().SetPreviewRefresh(c.refresh);
    Pump();
    b.pm().Paint(nullptr);  // takes what is invalid now
    const int before = b.host().invalidations;
    // A changed frame repaints; so does the repeat of an unchanged one.
    b.page().SetLedColor(0, LedColor{red += 20, 0, 0, 4});
    b.page().RequestLightFrame();
    Pump();
    EXPECT_EQ(b.host().invalidations > before, c.repaints) << c.selected << " " << c.refresh;
    b.pm().Paint(nullptr);
    const int repeated = b.host().invalidations;
    AdvanceTicks(*clock, TicksFor(1000));
    EXPECT_EQ(b.host().invalidations > repeated, c.repaints) << c.selected << " " << c.refresh;
  }
}

TEST(DeviceEntryLook, IconsAndToolTipsByKind) {
  qova::ScopedManualClock clock;
  DeviceBench b({});
  struct Case {
    int kind, subKind;
    const wchar_t* prefix;
    const wchar_t* tip;
  };
  const Case cases[] = {
      {1, 0, L"kb", L"kb_device_name_text"},          {1, 0xFF, L"kb", L"kb_device_name_text"},
      {2, 0, L"ms", L"ms_device_name_text"},          {3, 0, L"hard_mp", L"hard_mp_device_name_text"},
      {3, 1, L"soft_mp", L"soft_mp_device_name_text"}, {4, 0, L"hd", L"hd_device_name_text"},
      {7, 0, L"hd", L"hd_device_name_text"},          {5, 0, L"hub", L"hub_device_name_text"},
      {9, 0, L"unknow", L"unknow_device_name_text"},  {0, 0, L"unknow", L"unknow_device_name_text"},
  };
  auto* option = static_cast<COptionUI*>(b.entry().FindSubControl(L"device_select"));
  ASSERT_NE(option, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(CDuiString(c.prefix).ToUtf8());
    b.entry().SetKind(c.kind, c.subKind);
    const CDuiString base = CDuiString(L"common/device_ico/") + c.prefix;
    EXPECT_EQ(CDuiString(option->GetNormalImage()), base + L"_device_normal.png");
    EXPECT_EQ(CDuiString(option->GetSelectedImage()), base + L"_device_selected.png");
    EXPECT_EQ(CDuiString(option->GetDisabledImage()), base + L"_device_normal.png");
    EXPECT_EQ(b.entry().GetSynchroSelectedImage(), base + L"_device_synchro_selected.png");
    EXPECT_EQ(option->GetToolTip(), CDuiString(c.tip)) << "untranslated, no language loaded";
    EXPECT_EQ(b.entry().GetKind(), c.kind);
    // Every icon the entry can name is in the skin.
    for (const CDuiString& f : {b.entry().GetNormalImage(), b.entry().GetSelectedImage(),
                                b.entry().GetSynchroNormalImage(), b.entry().GetSynchroSelectedImage()})
      EXPECT_TRUE(std::filesystem::exists(SkinDir() + "/" + f.ToUtf8())) << f.ToUtf8();
  }
  // A mouse pad of a sub-kind it does not know keeps the icons it had.
  b.entry().SetKind(3, 1);
  b.entry().SetKind(3, 2);
  EXPECT_EQ(CDuiString(option->GetNormalImage()), CDuiString(L"common/device_ico/soft_mp_device_normal.png"));
  EXPECT_EQ(b.entry().GetSubKind(), 2);
}

TEST(DeviceEntryLook, SynchroMarkSwapsTheIcons) {
  qova::ScopedManualClock clock;
  DeviceBench b({});
  auto* option = static_cast<COptionUI*>(b.entry().FindSubControl(L"device_select"));
  CControlUI* synchro = b.entry().FindSubControl(L"synchro_device_select");
  ASSERT_NE(option, nullptr);
  ASSERT_NE(synchro, nullptr);
  b.entry().SetKind(1, 0);
  b.entry().ShowSynchroOption(true);
  EXPECT_TRUE(synchro->IsVisible());
  EXPECT_FALSE(b.entry().IsSynchroSelected());
  b.entry().SetSynchroSelected(true);
  EXPECT_TRUE(b.entry().IsSynchroSelected());
  EXPECT_EQ(CDuiString(option->GetNormalImage()), CDuiString(L"common/device_ico/kb_device_synchro_normal.png"));
  EXPECT_EQ(CDuiString(option->GetSelectedImage()), CDuiString(L"common/device_ico/kb_device_synchro_selected.png"));
  b.entry().ShowSynchroOption(false);
  EXPECT_FALSE(synchro->IsVisible());
  b.entry().SetSynchroSelected(false);
  EXPECT_EQ(CDuiString(option->GetNormalImage()), CDuiString(L"common/device_ico/kb_device_normal.png"));
}

TEST(DeviceEntryLook, BuildingOrderOfTheMainWindow) {
  qova::ScopedManualClock clock;
  DeviceBench b({});
  CDeviceOptionUI& e = b.entry();
  EXPECT_EQ(e.GetDeviceIndex(), -1);
  EXPECT_TRUE(e.IsShown());
  e.SetGroup(L"tab_header_device");
  e.BindTab(L"device_switch", 2);
  e.SetDeviceName(L"device_power_switch", 1);
  e.SetKind(2, 0);
  e.SetVisible(false);
  e.SetNameText(L"ms_device_name_text");
  e.SetDevice(&b.page());
  e.ShowSynchroOption(false);
  EXPECT_EQ(e.GetBindTabName(), CDuiString(L"device_switch"));
  EXPECT_EQ(e.GetBindTabIndex(), 2);
  EXPECT_EQ(e.GetDeviceName(), CDuiString(L"device_power_switch"));
  EXPECT_EQ(e.GetDeviceIndex(), 1);
  e.SetDeviceName(nullptr, -1);  // neither is given: both stay
  EXPECT_EQ(e.GetDeviceName(), CDuiString(L"device_power_switch"));
  EXPECT_EQ(e.GetDeviceIndex(), 1);
  EXPECT_FALSE(e.IsShown());
  EXPECT_EQ(b.page().GetDeviceOptionUI(), &e);
  EXPECT_EQ(e.FindSubControl(L"device_select_name")->GetTextRaw(), CDuiString(L"ms_device_name_text"));
  auto* option = static_cast<COptionUI*>(e.FindSubControl(L"device_select"));
  EXPECT_EQ(CDuiString(option->GetGroup()), CDuiString(L"tab_header_device"));
  e.SetSelected(true);
  EXPECT_TRUE(e.IsSelected());
}

// An entry without its layout's controls answers as the Part's getters do.
TEST(DeviceEntryLook, AnEntryWithoutItsControls) {
  CDeviceOptionUI e;
  EXPECT_EQ(e.GetBindTabIndex(), -1);
  EXPECT_FALSE(e.IsSynchroSelected());
  EXPECT_FALSE(e.IsSelected());
  e.SetKind(1, 0);
  EXPECT_EQ(e.GetNormalImage(), CDuiString(L"common/device_ico/kb_device_normal.png"));
  e.StartConnectTimer();  // no window: logged, nothing armed
  EXPECT_EQ(CDuiString(e.GetClass()), CDuiString(L"DeviceOption"));
}

// The entry and the power widget as they are drawn from the skin.
TEST(DeviceEntryLook, EntryAndPowerWidgetPaintFromTheSkin) {
  qova::ScopedManualClock clock;
  DeviceBench b({});
  CDialogBuilder builder;
  auto* power = static_cast<CMpDevicePowerUI*>(
      builder.Create(L"XML\\CustomControlXML\\MpDevicePower.xml", nullptr, nullptr, &b.pm()));
  ASSERT_NE(power, nullptr);
  auto* bar = new CHorizontalLayoutUI;
  bar->SetBkColor(0xFF101216);
  bar->SetFixedHeight(80);
  CControlUI* root = b.pm().GetRoot();
  auto* rootBox = static_cast<CContainerUI*>(root->GetInterface(DUI_CTR_CONTAINER));
  rootBox->Remove(&b.entry(), true);
  bar->Add(&b.entry());
  bar->Add(power);
  rootBox->Add(bar);
  root->SetBkColor(0xFF15171C);
  b.entry().SetKind(1, 0);
  b.entry().SetNameText(L"kb_device_name_text");
  b.entry().SetSelected(true);
  power->SetDeviceKind(2, 0);
  b.page().SetPowerWidget(power);
  b.page().SetModeSwitchFlag(1);
  const BYTE report[6] = {75, 2, 0, 1, 0, 0};
  power->UpdatePowerInfo(report, 6);
  b.pm().UpdateLayout();

  CCanvas canvas(800, 572);
  canvas.Clear(0xFF000000);
  root->Paint(&canvas, RECT{0, 0, 800, 572});
  if (const char* dir = std::getenv("QOVA_SCREENSHOT_DIR")) canvas.WritePng(std::string(dir) + "/device_entry.png");

  const RECT icon = b.entry().FindSubControl(L"device_select")->GetPos();
  ASSERT_EQ(icon.right - icon.left, 48);
  // The selected keyboard icon: accent frame, dark blue card, white keys.
  const DWORD frame = canvas.GetPixel(icon.left + 2, (icon.top + icon.bottom) / 2);
  EXPECT_GT(frame & 0xFF, 0xC0u) << std::hex << frame;
  EXPECT_EQ(canvas.GetPixel(icon.left + 6, icon.top + 40) & 0xFFFFFF, 0x23395Au);
  // The battery bar: 25 % drained on the terminal side, the rest green.
  const RECT progress = power->FindSubControl(L"device_Power_progress")->GetPos();
  const int y = (progress.top + progress.bottom) / 2;
  EXPECT_EQ(canvas.GetPixel(progress.left + 4, y) & 0xFFFFFF, 0x30343Du);
  EXPECT_EQ(canvas.GetPixel(progress.right - 4, y) & 0xFFFFFF, 0x30A46Cu);
  EXPECT_TRUE(power->FindSubControl(L"device_wuxian_logo")->IsVisible());
}
