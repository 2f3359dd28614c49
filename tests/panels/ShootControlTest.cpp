// The shooting-assist editor built from its real layout, offscreen, over gun
// files in a folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KeyPanelTestSkin.h"
#include "core/StringHelpers.h"
#include "panels/ShootControl.h"
#include "support/ScratchDir.h"

namespace {

using keys_test::PanelSkinTest;
using qova::test::ScratchDir;

const std::string kDefaults = std::string(QOVA_SOURCE_DIR) + "/resources/DefaultData";

class ShootPanelTest : public PanelSkinTest {
 protected:
  void SetUp() override {
    PanelSkinTest::SetUp();
    ASSERT_NE(BuildPage(L"<VerticalLayout><ShootControl name='ShootControlItem'><ShootKeySetControlUI/></ShootControl>"
                        L"</VerticalLayout>"),
              nullptr);
    panel_ = static_cast<CShootControlUI*>(pm_.FindControl(CShootControlUI::kInstanceName));
    ASSERT_NE(panel_, nullptr);
  }
  // The mouse page's binding.
  void Bind() {
    panel_->SetUserDataDir(CDuiString::FromUtf8(dir_.path() + "/"));
    panel_->SetDefaultDataDir(CDuiString::FromUtf8(kDefaults + "/"));
    panel_->Init();
    panel_->SelectGun(0);
    panel_->SelectBullet(0);
  }
  template <typename T>
  T* Find(const std::wstring& name, const wchar_t* iface) {
    CControlUI* c = pm_.FindSubControlByName(panel_, name.c_str());
    EXPECT_NE(c, nullptr) << CDuiString(name).ToUtf8();
    return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
  }
  CDuiString Text(const wchar_t* name) { return pm_.FindSubControlByName(panel_, name)->GetText(); }
  void Type(const wchar_t* name, const wchar_t* text) { Find<CEditUI>(name, DUI_CTR_EDIT)->SetText(text); }
  COptionUI* Option(const std::wstring& name) { return Find<COptionUI>(name, DUI_CTR_OPTION); }
  std::string UserFile(int gun) const { return dir_ / ("ShootData_" + std::to_string(gun) + ".Shoot"); }

  ScratchDir dir_;
  CShootControlUI* panel_ = nullptr;
};

TEST_F(ShootPanelTest, LayoutHoldsEveryControl) {
  for (const wchar_t* name :
       {L"shoot_image_display_switch", L"bullet_select_index", L"bullet_selected_prev", L"bullet_selected_next",
        L"bullet_x_check", L"bullet_y_check", L"bullet_x_eidt", L"bullet_y_eidt", L"bullet_delay_eidt",
        L"bullet_edit_layout", L"shootdate_import_btn", L"shootdate_export_btn", L"shootdate_save_btn",
        L"shootdate_reset_btn"})
    EXPECT_NE(pm_.FindSubControlByName(panel_, name), nullptr) << CDuiString(name).ToUtf8();
  for (int i = 0; i < 4; ++i) EXPECT_NE(Option(L"shoot_gun_op_" + std::to_wstring(i)), nullptr);
  for (int i = 0; i < 30; ++i) EXPECT_NE(Option(L"bullet_op_" + std::to_wstring(i)), nullptr);
  EXPECT_EQ(Find<CTabLayoutUI>(L"shoot_image_display_switch", DUI_CTR_TABLAYOUT)->GetCount(), 4);
}

TEST_F(ShootPanelTest, TheToolkitsOwnInitTouchesNoFiles) {
  // Built above: the toolkit initialised the panel without folders.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
  Bind();
  for (int gun = 0; gun < 4; ++gun) EXPECT_TRUE(std::filesystem::exists(UserFile(gun))) << gun;
}

TEST_F(ShootPanelTest, SelectingGunsAndBulletsClamps) {
  Bind();
  struct Case {
    int ask, bullet;
    const wchar_t* label;
  };
  for (const Case& c : {Case{30, 29, L"30"}, Case{-5, 0, L"1"}, Case{12, 12, L"13"}}) {
    panel_->SelectBullet(c.ask);
    EXPECT_EQ(panel_->GetCurrentBullet(), c.bullet);
    EXPECT_EQ(Text(L"bullet_select_index"), c.label);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Option(L"bullet_op_" + std::to_wstring(i))->IsSelected(), i == c.bullet);
  }
  panel_->SelectBullet(29);
  panel_->SelectNextBullet();
  EXPECT_EQ(panel_->GetCurrentBullet(), 29);
  panel_->SelectBullet(0);
  panel_->SelectPrevBullet();
  EXPECT_EQ(panel_->GetCurrentBullet(), 0);

  // A gun change leaves the fields until the bullet is shown again.
  Type(L"bullet_x_eidt", L"77");
  panel_->SelectGun(7);
  EXPECT_EQ(panel_->GetCurrentGun(), 3);
  EXPECT_EQ(Find<CTabLayoutUI>(L"shoot_image_display_switch", DUI_CTR_TABLAYOUT)->GetCurSel(), 3);
  EXPECT_TRUE(Option(L"shoot_gun_op_3")->IsSelected());
  EXPECT_FALSE(Option(L"shoot_gun_op_0")->IsSelected());
  EXPECT_EQ(Text(L"bullet_x_eidt"), L"77");
  panel_->ShowCurrentBullet();
  EXPECT_NE(Text(L"bullet_x_eidt"), L"77");
  EXPECT_TRUE(recorder_.log.empty()) << recorder_.log.front();
}

TEST_F(ShootPanelTest, SavesAndShowsABullet) {
  Bind();
  panel_->SelectGun(2);
  panel_->SelectBullet(4);
  Type(L"bullet_x_eidt", L"12abc");
  Type(L"bullet_y_eidt", L"none");
  Type(L"bullet_delay_eidt", L"95");
  Option(L"bullet_x_check")->Selected(true, false);
  panel_->UpdateXCheckText();
  EXPECT_EQ(Text(L"bullet_x_check"), L"Move Left");
  Option(L"bullet_y_check")->Selected(false, false);
  panel_->UpdateYCheckText();
  EXPECT_EQ(Text(L"bullet_y_check"), L"Move Down");
  panel_->SaveCurrentBullet();

  const Json::Value ev = ReadJsonFile(CDuiString::FromUtf8(UserFile(2)))["Events"];
  ASSERT_EQ(ev.size(), 180u);  // the default file, one bullet changed
  EXPECT_EQ(ev[26]["Action"].asString(), "down");
  EXPECT_EQ(ev[26]["Button"].asInt(), 12);
  EXPECT_EQ(ev[27]["Action"].asString(), "up");
  EXPECT_EQ(ev[27]["Button"].asInt(), 0);
  EXPECT_EQ(ev[27]["Delay"].asInt(), 95);

  // Shown again from the file after another bullet.
  panel_->SelectBullet(5);
  panel_->SelectBullet(4);
  EXPECT_EQ(Text(L"bullet_x_eidt"), L"12");
  EXPECT_EQ(Text(L"bullet_y_eidt"), L"0");
  EXPECT_EQ(Text(L"bullet_delay_eidt"), L"95");
  EXPECT_TRUE(Option(L"bullet_x_check")->IsSelected());
  EXPECT_EQ(Text(L"bullet_x_check"), L"Move Left");
  EXPECT_FALSE(Option(L"bullet_y_check")->IsSelected());

  // Reset brings the default back.
  panel_->ResetCurrentGun();
  EXPECT_EQ(ScratchDir::Read(UserFile(2)), ScratchDir::Read(kDefaults + "/ShootData_2.Shoot"));
  EXPECT_NE(Text(L"bullet_delay_eidt"), L"95");
}

TEST_F(ShootPanelTest, ImportRefusesAForeignFileAndExportCopies) {
  Bind();
  panel_->SelectGun(1);
  panel_->SelectBullet(0);
  const std::string before = ScratchDir::Read(UserFile(1));
  const CDuiString shown = Text(L"bullet_delay_eidt");
  const std::string foreign = dir_.Write("profile.shoot", R"({"profilename":"mine","profileUUID":"x"})");
  EXPECT_EQ(panel_->ImportShootFile(CDuiString::FromUtf8(foreign)), ShootFileResult::kNotAShootFile);
  EXPECT_EQ(ScratchDir::Read(UserFile(1)), before);
  EXPECT_EQ(Text(L"bullet_delay_eidt"), shown);
  EXPECT_EQ(panel_->ImportShootFile(L""), ShootFileResult::kNoPath);

  const std::string out = dir_ / "gun1.shoot";
  EXPECT_EQ(panel_->ExportShootFile(CDuiString::FromUtf8(out)), ShootFileResult::kOk);
  EXPECT_EQ(ScratchDir::Read(out), before);
  EXPECT_EQ(panel_->ExportShootFile(L""), ShootFileResult::kNoPath);

  const std::string mine = dir_.Write("mine.shoot",
                                      R"({"Events":[{},{},{"Action":"up","Button":3,"Delay":5,"Type":4},)"
                                      R"({"Action":"down","Button":4,"Delay":60,"Type":5}]})");
  EXPECT_EQ(panel_->ImportShootFile(CDuiString::FromUtf8(mine)), ShootFileResult::kNotAShootFile);  // {} is no event
  const std::string good = dir_.Write("good.shoot",
                                      R"({"Events":[null,null,{"Action":"up","Button":3,"Delay":5,"Type":4},)"
                                      R"({"Action":"down","Button":4,"Delay":60,"Type":5}]})");
  EXPECT_EQ(panel_->ImportShootFile(CDuiString::FromUtf8(good)), ShootFileResult::kOk);
  EXPECT_EQ(Text(L"bullet_x_eidt"), L"3");
  EXPECT_EQ(Text(L"bullet_y_eidt"), L"4");
  EXPECT_EQ(Text(L"bullet_delay_eidt"), L"60");
  EXPECT_TRUE(Option(L"bullet_y_check")->IsSelected());
  EXPECT_EQ(Text(L"bullet_y_check"), L"Move Up");
}

TEST_F(ShootPanelTest, ACorruptGunFileIsKeptAsideAtStartUp) {
  dir_.Write("ShootData_3.Shoot", "{\"Events\": [ {\"Action\"");
  Bind();
  EXPECT_EQ(ScratchDir::Read(UserFile(3)), ScratchDir::Read(kDefaults + "/ShootData_3.Shoot"));
  ASSERT_EQ(panel_->GetStore().PreservedFiles().size(), 1u);
  EXPECT_EQ(ScratchDir::Read(panel_->GetStore().PreservedFiles()[0].ToUtf8()), "{\"Events\": [ {\"Action\"");
}

}  // namespace
