#pragma once
// The program's own skin, set up for a panel test: resource index, English
// texts, a paint manager with a callback that creates the panels the way the
// main window does ("KeySetControl" -> CKeySetControlUI, "KeySetControlUI"
// -> the panel's layout file; the same for the shooting-assist editor).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/KeySetControl.h"
#include "panels/ShootControl.h"
#include "platform/dui/UIlib.h"

namespace keys_test {

inline const std::string kSkinDir = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

class PanelCallback : public IDialogBuilderCallback {
 public:
  explicit PanelCallback(CPaintManagerUI* pm) : pm_(pm) {}
  CControlUI* CreateControl(LPCTSTR cls) override {
    const CDuiString c(cls);
    if (c == L"KeySetControl") return new CKeySetControlUI;
    if (c == L"ShootControl") return new CShootControlUI;
    const wchar_t* file = c == L"KeySetControlUI" ? CKeySetControlUI::kLayoutFile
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

// Records the selection notifications a panel must never raise by itself.
class SelectionRecorder : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT || msg.sType == DUI_MSGTYPE_SELECTCHANGED)
      log.push_back(msg.sType.ToUtf8() + ":" + (msg.pSender ? msg.pSender->GetName().ToUtf8() : ""));
  }
  std::vector<std::string> log;
};

class PanelSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkinDir));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml"));
  }
  void TearDown() override {
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(L"");
  }
  // Builds a page layout holding the panel, as the device pages do.
  CControlUI* BuildPage(const wchar_t* xml) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, nullptr, &callback_, &pm_);
    EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage().ToUtf8();
    EXPECT_TRUE(builder.GetErrors().empty()) << builder.GetLastErrorMessage().ToUtf8();
    EXPECT_TRUE(callback_.errors.empty()) << (callback_.errors.empty() ? "" : callback_.errors.front());
    if (!root) return nullptr;
    pm_.SetClientSize(SIZE{800, 572});
    pm_.AttachDialog(root);
    pm_.AddNotifier(&recorder_);
    pm_.UpdateLayout();
    return root;
  }

  CPaintManagerUI pm_;
  PanelCallback callback_{&pm_};
  SelectionRecorder recorder_;
};

}  // namespace keys_test
