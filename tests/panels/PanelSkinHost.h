#pragma once
// Builds a feature panel from its real layout in the skin folder, inside a
// paint manager with no window, the way the main window's builder callback
// does: the panel is created, its layout file built into it, and the whole
// attached and laid out. Every notification the tree sends is recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dui/UIlib.h"

namespace qova::test {

inline const std::string kPanelSkinDir = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

class PanelNotifyLog : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_MOUSEENTER || msg.sType == DUI_MSGTYPE_MOUSELEAVE) return;
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) return;
    std::string name = msg.pSender ? msg.pSender->GetName().ToUtf8() : "";
    events.push_back(msg.sType.ToUtf8() + ":" + name);
  }
  std::vector<std::string> events;
};

template <class Panel>
class PanelSkinHost {
 public:
  // `layout` below the skin folder ("XML/CustomControlXML/LightControl.xml"),
  // or layout text starting with '<'.
  explicit PanelSkinHost(const wchar_t* layout, const wchar_t* name = L"PanelItem") {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kPanelSkinDir));
    CResourceManager* res = CResourceManager::GetInstance();
    res->LoadResource(L"res.xml");
    res->LoadLanguage(L"lan_en.xml");
    root_ = new CVerticalLayoutUI;
    panel_ = new Panel;
    panel_->SetName(name);
    root_->Add(panel_);
    CDialogBuilder builder;
    built_ = builder.Create(layout, nullptr, nullptr, &pm_, panel_);
    errors_ = builder.GetLastErrorMessage().ToUtf8();
    pm_.SetClientSize(SIZE{800, 700});
    pm_.AttachDialog(root_);
    pm_.AddNotifier(&log_);
    pm_.UpdateLayout();
  }
  ~PanelSkinHost() {
    pm_.RemoveNotifier(&log_);
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }
  PanelSkinHost(const PanelSkinHost&) = delete;
  PanelSkinHost& operator=(const PanelSkinHost&) = delete;

  Panel& panel() { return *panel_; }
  bool built() const { return built_ != nullptr; }
  const std::string& errors() const { return errors_; }
  CPaintManagerUI& manager() { return pm_; }
  PanelNotifyLog& log() { return log_; }

  CControlUI* Find(const wchar_t* name) { return pm_.FindSubControlByName(panel_, name); }
  template <class T>
  T* As(const wchar_t* name, const wchar_t* iface) {
    CControlUI* c = Find(name);
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }
  COptionUI* Option(const wchar_t* name) { return As<COptionUI>(name, DUI_CTR_OPTION); }
  CComboUI* Combo(const wchar_t* name) { return As<CComboUI>(name, DUI_CTR_COMBO); }
  CSliderUI* Slider(const wchar_t* name) { return As<CSliderUI>(name, DUI_CTR_SLIDER); }
  CEditUI* Edit(const wchar_t* name) { return As<CEditUI>(name, DUI_CTR_EDIT); }

 private:
  CPaintManagerUI pm_;
  CVerticalLayoutUI* root_ = nullptr;
  Panel* panel_ = nullptr;
  CControlUI* built_ = nullptr;
  std::string errors_;
  PanelNotifyLog log_;
};

}  // namespace qova::test
