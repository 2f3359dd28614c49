#pragma once
// A device page and its bar entry on a windowless paint manager whose
// control timers run on a message-layer window and the injected clock, a
// stand-in for the main window that shows and hides the entry, and a page
// that counts the calls its entry's timers make.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pages/base/DeviceOptionUI.h"
#include "pages/base/MpDevicePowerUI.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/ZarvikUSBDeviceLinks.h"
#include "core/channel/ChannelTestUtil.h"
#include "platform/base/Tick.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"

namespace devicetest {

// The first of the messages a page sends its main window about the device.
inline constexpr UINT kFirstDeviceMessage = 0xD00;

// A key button as the device pages use it: the class name InitPage binds
// and the light overlay the frames paint.
class FakeKeyButton : public CButtonUI, public ILightOverlayTarget {
 public:
  LPCTSTR GetClass() const override { return L"DeviceKeyButton"; }
  void* GetInterface(LPCTSTR name) override {
    if (name && std::wstring(name) == kLightOverlayTargetInterface) return static_cast<ILightOverlayTarget*>(this);
    return CButtonUI::GetInterface(name);
  }
  void SetLightOverlay(DWORD colour, int value, bool on) override {
    overlayColour = colour;
    overlayValue = value;
    overlayOn = on;
    ++overlays;
  }
  int IsBandSelected() const override { return 0; }

  DWORD overlayColour = 255;
  int overlayValue = 200;
  bool overlayOn = false;
  int overlays = 0;
};

// A container that answers to the select panel's class name.
class FakeSelectPanel : public CContainerUI {
 public:
  LPCTSTR GetClass() const override { return L"SelectPanel"; }
};

class FakeControls : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    const std::wstring c = pstrClass;
    if (c == L"DeviceKeyButton") return new FakeKeyButton;
    if (c == L"SelectPanel") return new FakeSelectPanel;
    if (c == L"ZarvikUSBDevice") return new CZarvikUSBDevice;
    return nullptr;
  }
};

// A page whose timer-driven operations are counted. IsLinkUp asks the
// receiver, as the pages do.
class CountingPage : public CZarvikUSBDevice {
 public:
  void OnDeviceConnected() override { ++connected; }
  void SyncCurrentProfile() override { ++synced; }
  void PollDeviceStatus() override { ++polled; }
  int IsLinkUp() override {
    ++linkQueries;
    return GetCommandChannel().IsWirelessLinkUp() ? 1 : 0;
  }
  int connected = 0, synced = 0, polled = 0, linkQueries = 0;
};

// The paint manager's window side on a message-layer window; the same
// window stands in for the main window's handling of entry visibility.
class Host : public IPaintManagerHost {
 public:
  explicit Host(CPaintManagerUI& pm) : pm_(pm) {
    hwnd_ = qova::CreateWindowHandle(
        {.class_name = L"",
         .title = L"",
         .parent = nullptr,
         .handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return Handle(h, m, w, l); },
         .bus_endpoint = false});
    pm_.SetHost(this);
  }
  ~Host() override {
    pm_.SetHost(nullptr);
    DestroyWindow(hwnd_);
  }

  HWND hwnd() const { return hwnd_; }
  // The entry the main window shows and hides for WM_DEVICE_ENTRY_VISIBLE.
  void SetEntry(CDeviceOptionUI* entry) { entry_ = entry; }
  // (wParam, lParam) of each WM_DEVICE_ENTRY_VISIBLE.
  std::vector<std::pair<WPARAM, LPARAM>> visibility;
  // (message, wParam) of every device message a page sent (0xD00-0xD03).
  std::vector<std::pair<UINT, WPARAM>> deviceMessages;
  int invalidations = 0;

  bool HostSetTimer(UINT_PTR id, UINT elapseMs) override { return SetTimer(hwnd_, id, elapseMs, nullptr) != 0; }
  void HostKillTimer(UINT_PTR id) override { KillTimer(hwnd_, id); }
  void HostWakeUp() override {
    qova::PostTask(hwnd_, [this] { pm_.ProcessPosted(); });
  }
  void HostInvalidate(const RECT&) override { ++invalidations; }
  void HostSetCapture(bool) override {}
  void HostResizeClient(int, int) override {}

 private:
  LRESULT Handle(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_TIMER) {
      pm_.OnHostTimer(w);
      return 0;
    }
    if (m >= kFirstDeviceMessage && m <= WM_DEVICE_ENTRY_VISIBLE) deviceMessages.emplace_back(m, w);
    if (m == WM_DEVICE_ENTRY_VISIBLE) {
      visibility.emplace_back(w, l);
      if (entry_ && l == 0) entry_->SetVisible(false);
      if (entry_ && l == 1 && !entry_->IsShown()) entry_->SetVisible(true);
      return 0;
    }
    return DefWindowProcW(h, m, w, l);
  }

  CPaintManagerUI& pm_;
  HWND hwnd_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

inline const std::string& SkinDir() {
  static const std::string dir = std::string(QOVA_SOURCE_DIR) + "/resources/skin";
  return dir;
}

// Runs what is due on this thread's queue.
inline void Pump() {
  for (int i = 0; i < 4 && qova::PumpMessages() > 0; ++i) {
  }
}

// Moves the injected clock forward tick by tick, handling what falls due.
inline void AdvanceTicks(qova::ManualClock& clock, int ticks) {
  for (int i = 0; i < ticks; ++i) {
    clock.AdvanceUs(qova::kTickUs);
    Pump();
  }
}

inline int TicksFor(int ms) { return static_cast<int>((static_cast<std::uint64_t>(ms) * 1000 + qova::kTickUs - 1) / qova::kTickUs); }

// Light frame chunks (command 0x12) the device received.
inline std::vector<qova::sim::TrafficEntry> LightFrames(const std::string& device) {
  std::vector<qova::sim::TrafficEntry> out;
  for (const auto& e : channeltest::Sent(device))
    if (e.At(3) == CMD_LIGHT_FRAME) out.push_back(e);
  return out;
}

// A page and its entry built from the skin's entry layout, on a paint
// manager with a host; the clock is the test's.
class DeviceBench {
 public:
  explicit DeviceBench(std::vector<std::string> devices) : bench_(std::move(devices)), host_(pm_) {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(SkinDir()));
    RegisterDeviceCoreControls();
    root_ = new CVerticalLayoutUI;
    page_ = new CountingPage;
    root_->Add(page_);
    CDialogBuilder builder;
    CControlUI* built = builder.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, nullptr, &pm_);
    EXPECT_NE(built, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    entry_ = built ? static_cast<CDeviceOptionUI*>(built) : new CDeviceOptionUI;
    root_->Add(entry_);
    pm_.SetClientSize(SIZE{800, 572});
    pm_.AttachDialog(root_);
    page_->SetMainHwnd(host_.hwnd());
    page_->SetDeviceTableIndex(1);
    entry_->SetDevice(page_);
    host_.SetEntry(entry_);
    Pump();
  }
  ~DeviceBench() {
    host_.SetEntry(nullptr);
    CPaintManagerUI::SetResourcePath(L"");
  }

  // A plain control in the page as the panel the entry's frames repaint.
  CControlUI* AddPagePanel() {
    CControlUI* panel = new CControlUI;
    page_->Add(panel);
    pm_.UpdateLayout();
    entry_->SetDevicePage(panel);
    return panel;
  }

  // Opens the page's command channel on a virtual device.
  bool Attach(const std::string& device) { return channeltest::Attach(page_->GetCommandChannel(), device); }

  CPaintManagerUI& pm() { return pm_; }
  Host& host() { return host_; }
  CountingPage& page() { return *page_; }
  CDeviceOptionUI& entry() { return *entry_; }

 private:
  channeltest::VirtualBench bench_;
  CPaintManagerUI pm_;
  Host host_;
  CVerticalLayoutUI* root_ = nullptr;
  CountingPage* page_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

}  // namespace devicetest
