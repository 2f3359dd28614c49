#pragma once
// A mouse pad or headset page built from its real layout the way the main
// window builds it (page tag through the page table, panels through the
// factory, configured row by row), with its bar entry on a windowless paint
// manager whose host window stands in for the main window, a
// scratch user folder and a runtime folder of its own (DefaultData copied,
// files replaceable per test). The virtual device is attached as the main
// window attaches a pad or a headset: the command collection on the cable
// record, nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pages/DeviceTestBench.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/PageControls.h"
#include "panels/ProgramControls.h"
#include "platform/base/Utf.h"
#include "platform/dui/UIlib.h"
#include "support/ScratchDir.h"

namespace ledtest {

using channeltest::Bytes;
using channeltest::Request;

// The main window's builder callback as far as the pages need it.
class PageCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (CControlUI* page = CreatePageControl(pstrClass)) return page;
    return CreateProgramControl(pstrClass);
  }
};

// Consecutive chunks of one command, as one request: command, the total
// length and the first chunk's address.
inline std::vector<Request> Merged(const std::string& device) {
  std::vector<Request> out;
  for (const Request& r : channeltest::SentRequests(device)) {
    if (!out.empty() && out.back().command == r.command &&
        out.back().address + static_cast<DWORD>(out.back().length) == r.address && r.length > 0) {
      out.back().length += r.length;
      continue;
    }
    out.push_back(r);
  }
  return out;
}

// The data bytes of the first report of `command` the device received.
inline Bytes DataOf(const std::string& device, BYTE command, std::size_t length) {
  for (const auto& e : channeltest::Sent(device))
    if (e.At(3) == command) return Bytes(e.bytes.begin() + 8, e.bytes.begin() + 8 + static_cast<long>(length));
  return {};
}

// Pumps until `done` holds (other threads deliver), at most about `ms`.
template <class Pred>
bool PumpUntil(Pred done, int ms = 5000) {
  for (int i = 0; i < ms / 10 && !done(); ++i) {
    devicetest::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

struct PageRow {
  const wchar_t* layout;
  const wchar_t* folder;  // the device's folder and default profile name
  int ledCount;
  int lightListIndex;
};
inline constexpr PageRow kPadRow{L"XML/DeviceXml/mousepaddevice.xml", L"MousePad", 15, 2};
inline constexpr PageRow kHeadsetRow{L"XML/DeviceXml/hs6533device.xml", L"HD", 13, 3};

template <class Page>
class LedPageBench {
 public:
  LedPageBench(const std::string& device, const PageRow& row, int keyCount = 0)
      : device_(device),
        devices_({device}),
        dataHome_("XDG_DATA_HOME", scratch_ / "data"),
        appDir_("QOVA_APP_DIR", scratch_ / "app"),
        host_(pm_) {
    std::filesystem::create_directories(scratch_ / "app");
    std::filesystem::copy(std::string(QOVA_SOURCE_DIR) + "/resources/DefaultData", scratch_ / "app/DefaultData",
                          std::filesystem::copy_options::recursive);
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(devicetest::SkinDir()));
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
    RegisterProgramControls();
    RegisterDeviceCoreControls();
    root_ = new CVerticalLayoutUI;
    CDialogBuilder builder;
    CControlUI* built = builder.Create(row.layout, nullptr, &callback_, &pm_);
    EXPECT_NE(built, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    page_ = dynamic_cast<Page*>(built);
    if (!page_) {
      delete built;
      page_ = new Page;
    }
    CDialogBuilder entryBuilder;
    CControlUI* entry = entryBuilder.Create(L"XML/CustomControlXML/DeviceOption.xml", nullptr, nullptr, &pm_);
    entry_ = entry ? static_cast<CDeviceOptionUI*>(entry) : new CDeviceOptionUI;
    root_->Add(page_);
    root_->Add(entry_);
    pm_.SetClientSize(SIZE{800, 700});
    pm_.AttachDialog(root_);
    // As the main window configures a new page.
    page_->SetDeviceTableName(row.layout);
    page_->SetMainHwnd(host_.hwnd());
    page_->SetKeyCount(keyCount);
    page_->SetLedCount(row.ledCount);
    page_->SetDeviceTableIndex(row.lightListIndex);
    page_->SetProfileFileName(L"");
    page_->SetDeviceFolderName(row.folder);
    page_->SetLightListIndex(row.lightListIndex);
    page_->SetConfigFileName(L"velmo_light");
    page_->InitPage();
    entry_->SetDevice(page_);
    pm_.UpdateLayout();
    devicetest::Pump();
  }
  ~LedPageBench() {
    page_->StopLightThread();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }
  LedPageBench(const LedPageBench&) = delete;
  LedPageBench& operator=(const LedPageBench&) = delete;

  // Opens the command collection on the page's cable record and marks the
  // channel open, as the main window does for a pad or a headset.
  bool Attach() {
    const std::string path = qova::sim::VirtualDevices::Instance().CommandPath(device_);
    const std::wstring wide = qova::Utf8ToWideString(path);
    HidTransportChannel& channel = page_->GetCommandChannel();
    qova::CriticalSectionLock io(channel.IoLock());
    if (!channel.CableRecord().Open(wide.c_str(), TRUE, TRUE, TRUE, FALSE)) return false;
    channel.SetOpen(true);
    return true;
  }
  void ClearLog() { qova::sim::TrafficLog::Global().Clear(); }

  // A file of the runtime folder's DefaultData, replaced.
  void WriteDefault(const std::string& name, const std::string& text) { scratch_.Write("app/DefaultData/" + name, text); }
  std::string UserFolder() const { return scratch_ / ("data/QOVA T318 Pro Device/" + CDuiString(folder()).ToUtf8()); }

  Page& page() { return *page_; }
  CDeviceOptionUI& entry() { return *entry_; }
  CPaintManagerUI& pm() { return pm_; }
  // The wParam of each `msg` the page sent its main window, in order.
  std::vector<WPARAM> SentToMain(UINT msg) const {
    std::vector<WPARAM> out;
    for (const auto& [m, w] : host_.deviceMessages)
      if (m == msg) out.push_back(w);
    return out;
  }
  qova::sim::Firmware& fw() { return channeltest::Fw(device_.c_str()); }
  qova::sim::VirtualDevice& dev() { return channeltest::Dev(device_.c_str()); }
  const std::string& device() const { return device_; }

 private:
  CDuiString folder() const { return page_->GetDeviceFolderName(); }

  std::string device_;
  qova::test::ScratchDir scratch_;
  channeltest::VirtualBench devices_;
  qova::test::ScopedEnv dataHome_;
  qova::test::ScopedEnv appDir_;
  PageCallback callback_;
  CPaintManagerUI pm_;
  devicetest::Host host_;
  CVerticalLayoutUI* root_ = nullptr;
  Page* page_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

}  // namespace ledtest
