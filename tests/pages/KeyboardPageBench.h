#pragma once
// The keyboard page as the main window builds it: from the skin's
// "keyboarddevice.xml" through the pages' builder rows, on an offscreen
// paint manager with its bar entry, configured like a keyboard slot, in a
// scratch user folder, with the virtual keyboard attached by cable or
// receiver. The clock is the real one (an end command waits 10 ms).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/MainWindowMessages.h"
#include "pages/base/DeviceOptionUI.h"
#include "DeviceTestBench.h"
#include "core/channel/ChannelTestUtil.h"
#include "pages/PageControls.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/ProgramControls.h"
#include "platform/base/Utf.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"

namespace kbtest {

using channeltest::Bytes;
using channeltest::Dev;
using channeltest::Fw;

inline const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin";
inline const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";

// What the main window's builder callback creates for a page layout: the
// pages' tags, the program's own controls, and the panel layouts by file.
class PageCallback : public IDialogBuilderCallback {
 public:
  explicit PageCallback(CPaintManagerUI* pm) : pm_(pm) {}
  CControlUI* CreateControl(LPCTSTR cls) override {
    if (CControlUI* page = CreatePageControl(cls)) return page;
    if (CControlUI* own = CreateProgramControl(cls)) return own;
    static const std::pair<const wchar_t*, const wchar_t*> kFiles[] = {
        {L"DeviceProfileUI", L"XML/CustomControlXML/DeviceProfile.xml"},
        {L"LightSetControlUI", L"XML/CustomControlXML/LightControl.xml"},
        {L"KeySetControlUI", L"XML/CustomControlXML/KeySetControl.xml"},
        {L"MacroSetControlUI", L"XML/CustomControlXML/MacroControl.xml"},
    };
    for (const auto& [tag, file] : kFiles) {
      if (CDuiString(cls).CompareNoCase(tag) != 0) continue;
      CDialogBuilder builder;
      return builder.Create(file, nullptr, nullptr, pm_, nullptr);
    }
    return nullptr;
  }

 private:
  CPaintManagerUI* pm_;
};

class KeyboardBench {
 public:
  explicit KeyboardBench(std::vector<std::string> devices)
      : data_("XDG_DATA_HOME", dir_.path()), app_("QOVA_APP_DIR", kAppDir), devices_(std::move(devices)), host_(pm_) {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkin));
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
    RegisterProgramControls();
    RegisterDeviceCoreControls();
  }
  ~KeyboardBench() {
    host_.SetEntry(nullptr);
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }

  // Builds and configures the page the way a keyboard slot's page is.
  void Build() {
    root_ = new CVerticalLayoutUI;
    CDialogBuilder builder;
    CControlUI* built = builder.Create(L"XML\\DeviceXml\\keyboarddevice.xml", nullptr, &callback_, &pm_);
    errors = builder.GetErrors().empty() ? "" : builder.GetLastErrorMessage().ToUtf8();
    ASSERT_NE(built, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    page_ = dynamic_cast<CZarvikKeyboardDevice*>(built);
    ASSERT_NE(page_, nullptr);
    CDialogBuilder entryBuilder;
    entry_ = static_cast<CDeviceOptionUI*>(
        entryBuilder.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, &callback_, &pm_));
    ASSERT_NE(entry_, nullptr);
    root_->Add(entry_);
    root_->Add(page_);
    pm_.SetClientSize(SIZE{800, 572});
    pm_.AttachDialog(root_);
    page_->SetDeviceTableName(L"XML\\DeviceXml\\keyboarddevice.xml");
    page_->SetMainHwnd(host_.hwnd());
    page_->SetKeyCount(170);
    page_->SetLedCount(170);
    page_->SetDeviceTableIndex(1);
    page_->SetModeSwitchFlag(0);
    page_->SetProfileFileName(L"");
    page_->SetDeviceFolderName(L"keyboard");
    page_->SetLightListIndex(0);
    page_->SetConfigFileName(L"velmo_light");
    page_->InitPage();
    entry_->SetDevice(page_);
    host_.SetEntry(entry_);
    entry_->SetDevicePage(page_->GetSelectPanel());
    pm_.UpdateLayout();
  }

  bool Attach(const std::string& device) { return channeltest::Attach(page_->GetCommandChannel(), device); }

  // Pumps this thread's messages until `done` or the time runs out.
  template <class Pred>
  bool PumpUntil(Pred done, int ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      qova::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  CZarvikKeyboardDevice& page() { return *page_; }
  CDeviceOptionUI& entry() { return *entry_; }
  CPaintManagerUI& pm() { return pm_; }
  devicetest::Host& host() { return host_; }
  const qova::test::ScratchDir& dir() const { return dir_; }
  std::string UserDir() const { return dir_.path() + "/QOVA T318 Pro Device/keyboard/"; }
  std::string errors;

 private:
  qova::test::ScratchDir dir_;
  qova::test::ScopedEnv data_;
  qova::test::ScopedEnv app_;
  channeltest::VirtualBench devices_;
  CPaintManagerUI pm_;
  PageCallback callback_{&pm_};
  devicetest::Host host_;
  CVerticalLayoutUI* root_ = nullptr;
  CZarvikKeyboardDevice* page_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

// Connected (its light thread runs) with the cable's or the receiver's
// input interface open.
inline void ConnectWithInput(KeyboardBench& b, const std::string& dev) {
  b.Build();
  ASSERT_TRUE(b.Attach(dev));
  b.page().OnDeviceConnected();
  const std::wstring input = qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().InputPath(dev));
  const int type = dev == "keyboard" ? CZarvikKeyboardDevice::kInputCable : CZarvikKeyboardDevice::kInputReceiver;
  ASSERT_TRUE(b.page().OpenInputInterface(input.c_str(), type));
  ASSERT_TRUE(b.page().IsInputInterfaceOpen(type));
}

// The commands the device received, in order.
inline std::vector<BYTE> Commands(const std::string& device) {
  std::vector<BYTE> out;
  for (const auto& e : channeltest::Sent(device)) out.push_back(e.At(3));
  return out;
}

inline Bytes Header(const qova::sim::TrafficEntry& e) { return Bytes(e.bytes.begin(), e.bytes.begin() + 8); }

}  // namespace kbtest
