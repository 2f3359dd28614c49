#pragma once
// The mouse page built from the skin's real layout, offscreen, with its
// panels created the way the main window creates them, a bar entry whose
// timers run on a message-layer window, the user folder in a scratch
// folder and the defaults of resources/DefaultData; the page's command
// channel opened on the virtual mouse by cable or through its receiver.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DeviceTestBench.h"
#include "pages/PageControls.h"
#include "pages/mouse/ZarvikMouseDevice.h"
#include "panels/DeviceProfileUI.h"
#include "panels/KeySetControl.h"
#include "panels/LightControlUI.h"
#include "panels/MacroControl.h"
#include "panels/ProgramControls.h"
#include "panels/ShootControl.h"
#include "support/ScratchDir.h"

namespace mousetest {

using channeltest::Bytes;
using channeltest::Request;

inline const char* kPageLayout = "XML\\DeviceXml\\mousedevice.xml";

// Pages, the program's controls and the panels' layout files by their tags.
class PageCallback : public IDialogBuilderCallback {
 public:
  explicit PageCallback(CPaintManagerUI* pm) : pm_(pm) {}
  CControlUI* CreateControl(LPCTSTR cls) override {
    const std::wstring c(cls);
    if (CControlUI* page = CreatePageControl(c)) return page;
    if (CControlUI* own = CreateProgramControl(cls)) return own;
    if (c == L"DeviceProfile") return CControlFactory::GetInstance()->CreateControl(L"CDeviceProfileUI");
    if (c == L"LightControl") return CControlFactory::GetInstance()->CreateControl(L"CLightControlUI");
    if (c == L"KeySetControl") return new CKeySetControlUI;
    if (c == L"ShootControl") return new CShootControlUI;
    const wchar_t* file = c == L"DeviceProfileUI"        ? L"XML\\CustomControlXML\\DeviceProfile.xml"
                          : c == L"LightSetControlUI"    ? L"XML\\CustomControlXML\\LightControl.xml"
                          : c == L"KeySetControlUI"      ? CKeySetControlUI::kLayoutFile
                          : c == L"MacroSetControlUI"    ? kMacroControlLayout
                          : c == L"ShootKeySetControlUI" ? CShootControlUI::kLayoutFile
                                                         : nullptr;
    if (!file) return nullptr;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, nullptr, this, pm_);
    for (const CDuiString& e : builder.GetErrors()) errors.push_back(e.ToUtf8());
    return root;
  }
  std::vector<std::string> errors;

 private:
  CPaintManagerUI* pm_;
};

// The traffic of one device as (command, length, offset) triples.
inline std::vector<Request> Requests(const std::string& device) { return channeltest::SentRequests(device); }

inline Request R(BYTE command, int length, DWORD address) { return Request{command, length, address}; }
inline Request Link() { return Request{CMD_LINK_QUERY, 0, 0}; }

// Blocks written with one command, joined in address order of their chunks.
inline Bytes WrittenData(const std::string& device, BYTE command) {
  Bytes out;
  for (const auto& e : channeltest::Sent(device))
    if (e.At(3) == command) out.insert(out.end(), e.bytes.begin() + 8, e.bytes.begin() + 8 + e.At(4));
  return out;
}

class MouseBench {
 public:
  // `device`: "mouse", "mouse-receiver", or empty for no device.
  explicit MouseBench(const std::string& device = "mouse")
      : dataEnv_("XDG_DATA_HOME", data_.path()),
        appEnv_("QOVA_APP_DIR", std::string(QOVA_SOURCE_DIR) + "/resources"),
        bench_(device.empty() ? std::vector<std::string>{} : std::vector<std::string>{device}),
        host_(pm_) {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(devicetest::SkinDir()));
    CResourceManager::GetInstance()->LoadResource(L"res.xml");
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
    RegisterProgramControls();
    RegisterDeviceCoreControls();
    root_ = new CVerticalLayoutUI;
    CDialogBuilder builder;
    CControlUI* built = builder.Create(CDuiString::FromUtf8(kPageLayout), nullptr, &callback_, &pm_);
    EXPECT_NE(built, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    EXPECT_TRUE(builder.GetErrors().empty()) << builder.GetLastErrorMessage().ToUtf8();
    EXPECT_TRUE(callback_.errors.empty()) << (callback_.errors.empty() ? "" : callback_.errors.front());
    page_ = dynamic_cast<CZarvikMouseDevice*>(built);
    if (!page_) {
      ADD_FAILURE() << "the layout's root is no mouse page";
      page_ = new CZarvikMouseDevice;
    }
    root_->Add(page_);
    CDialogBuilder entryBuilder;
    CControlUI* entry = entryBuilder.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, nullptr, &pm_);
    entry_ = entry ? static_cast<CDeviceOptionUI*>(entry) : new CDeviceOptionUI;
    root_->Add(entry_);
    pm_.SetClientSize(SIZE{800, 900});
    pm_.AttachDialog(root_);
    pm_.UpdateLayout();
    page_->SetMainHwnd(host_.hwnd());
    page_->SetDeviceTableIndex(4);
    page_->SetDeviceFolderName(L"mouse");
    page_->SetConfigFileName(L"velmo_light");
    page_->SetDeviceTableName(CDuiString::FromUtf8(kPageLayout));
    page_->SetKeyCount(qova::mouse::kKeyCount);
    page_->SetLedCount(qova::mouse::kLedCount);
    page_->SetLightListIndex(1);
    page_->SetLightStreaming(1);
    entry_->SetDevice(page_);
    host_.SetEntry(entry_);
    page_->InitPage();
    if (!device.empty()) {
      EXPECT_TRUE(channeltest::Attach(page_->GetCommandChannel(), device)) << device;
    }
    devicetest::Pump();
  }
  ~MouseBench() {
    host_.SetEntry(nullptr);
    page_->StopLightThread();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }

  // First contact as the connect timer makes it; the lighting thread is
  // stopped again so the tests step the effects themselves.
  void Connect() {
    page_->OnDeviceConnected();
    page_->StopLightThread();
  }
  void ClearLog() { qova::sim::TrafficLog::Global().Clear(); }

  CZarvikMouseDevice& page() { return *page_; }
  CPaintManagerUI& pm() { return pm_; }
  CDeviceOptionUI& entry() { return *entry_; }
  devicetest::Host& host() { return host_; }
  std::string UserDir() const { return data_.path() + "/QOVA T318 Pro Device/mouse/"; }
  // Writes a file into the page's user folder.
  void WriteUserFile(const std::string& name, const std::string& text) const {
    std::ofstream(UserDir() + name, std::ios::binary) << text;
  }
  template <class T>
  T* Find(const std::string& name, const wchar_t* iface) {
    CControlUI* c = pm_.FindSubControlByName(page_, CDuiString::FromUtf8(name));
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }

 private:
  qova::test::ScratchDir data_;
  qova::test::ScopedEnv dataEnv_;
  qova::test::ScopedEnv appEnv_;
  channeltest::VirtualBench bench_;
  CPaintManagerUI pm_;
  devicetest::Host host_;
  PageCallback callback_{&pm_};
  CVerticalLayoutUI* root_ = nullptr;
  CZarvikMouseDevice* page_ = nullptr;
  CDeviceOptionUI* entry_ = nullptr;
};

}  // namespace mousetest
