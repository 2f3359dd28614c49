// The five layouts of the profile bar, the lighting panel and the headset
// panels: each builds without a complaint, holds every control the panels
// and the main window look up, with the right type, and every text key it
// shows is in both language files.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PanelSkinHost.h"
#include "panels/DeviceProfileUI.h"
#include "panels/LightControlLayout.h"
#include "panels/LightControlUI.h"
#include "panels/MagicControlUI.h"
#include "panels/Voice6533ControlUI.h"
#include "platform/base/AtomicFile.h"

namespace {

using qova::test::kPanelSkinDir;
using qova::test::PanelSkinHost;

struct Need {
  std::wstring name;
  const wchar_t* iface;  // the toolkit interface the control must offer
};

std::vector<Need> Numbered(const wchar_t* prefix, int from, int to, const wchar_t* iface) {
  std::vector<Need> v;
  for (int i = from; i <= to; ++i) v.push_back({std::wstring(prefix) + std::to_wstring(i), iface});
  return v;
}

template <class Panel>
void ExpectLayoutHolds(const wchar_t* file, const std::vector<Need>& needs) {
  PanelSkinHost<Panel> host(file);
  ASSERT_TRUE(host.built()) << host.errors();
  EXPECT_EQ(host.errors(), "") << CDuiString(file).ToUtf8();
  for (const Need& n : needs) {
    CControlUI* c = host.Find(n.name.c_str());
    ASSERT_NE(c, nullptr) << CDuiString(n.name).ToUtf8() << " in " << CDuiString(file).ToUtf8();
    EXPECT_NE(c->GetInterface(n.iface), nullptr) << CDuiString(n.name).ToUtf8() << " is no " << CDuiString(n.iface).ToUtf8();
  }
}

TEST(FeaturePanelLayouts, ProfileBar) {
  std::vector<Need> needs = {{L"device_profile_combo", DUI_CTR_COMBO},
                             {L"device_profile_name_edit", DUI_CTR_EDIT},
                             {L"profile_menu_layout", DUI_CTR_CONTAINER},
                             {L"device_profile_edit_save_btn", DUI_CTR_BUTTON},
                             {L"profile_fun_spread_btn", DUI_CTR_BUTTON},
                             {L"device_add_btn", DUI_CTR_BUTTON},
                             {L"device_sub_btn", DUI_CTR_BUTTON},
                             {L"device_copy_btn", DUI_CTR_BUTTON},
                             {L"device_import_btn", DUI_CTR_BUTTON},
                             {L"device_export_btn", DUI_CTR_BUTTON},
                             {L"device_reset_btn", DUI_CTR_BUTTON},
                             {L"default_btn", DUI_CTR_BUTTON}};
  for (const wchar_t* tab : CDeviceProfileUI::kOpTabNames) needs.push_back({tab, DUI_CTR_OPTION});
  ExpectLayoutHolds<CDeviceProfileUI>(L"XML/CustomControlXML/DeviceProfile.xml", needs);
}

TEST(FeaturePanelLayouts, LightingPanel) {
  std::vector<Need> needs = {
      {L"light_combo_modeSelect", DUI_CTR_COMBO},       {L"light_combo_custommodeSelect", DUI_CTR_COMBO},
      {L"light_combo_ZZCCmodeSelect", DUI_CTR_COMBO},   {L"light_combo_audiomodeSelect", DUI_CTR_COMBO},
      {L"deng_light_slider", DUI_CTR_SLIDER},           {L"deng_speed_slider", DUI_CTR_SLIDER},
      {L"deng_edit_R", DUI_CTR_EDIT},                   {L"deng_edit_G", DUI_CTR_EDIT},
      {L"deng_edit_B", DUI_CTR_EDIT},                   {L"deng_Color_Pallet", DUI_CTR_COLORPALETTE},
      {L"deng_colordp_btn", DUI_CTR_BUTTON},            {L"deng_7color_check", DUI_CTR_OPTION},
      {L"deng_FXL_check", DUI_CTR_OPTION},              {L"deng_FXR_check", DUI_CTR_OPTION},
      {L"deng_same_mode", DUI_CTR_BUTTON},              {L"deng_audiocolordp_btn", DUI_CTR_BUTTON},
      {L"deng_audioedit_R", DUI_CTR_EDIT},              {L"deng_audioedit_G", DUI_CTR_EDIT},
      {L"deng_audioedit_B", DUI_CTR_EDIT},              {L"deng_7audiocolor_check", DUI_CTR_OPTION},
      {L"audio_BkColor_check", DUI_CTR_OPTION},         {L"audio_FgColor_check", DUI_CTR_OPTION},
      {L"deng_audioColor_Pallet", DUI_CTR_COLORPALETTE}, {L"light_audiocolor_layout", DUI_CTR_CONTAINER},
      {L"audiocolorpallet_layout", DUI_CTR_CONTAINER},  {L"lighteffect_layout", DUI_CTR_CONTAINER},
      {L"deng_color_layout", DUI_CTR_CONTAINER},        {L"colorpallet_layout", DUI_CTR_CONTAINER},
      {L"deng_light_layout", DUI_CTR_CONTAINER},        {L"deng_speed_layout", DUI_CTR_CONTAINER},
      {L"deng_fx_layout", DUI_CTR_CONTAINER},           {L"lightcustom_layout", DUI_CTR_CONTAINER},
      {L"light_combo_ZZCCmodeSelectLayout", DUI_CTR_CONTAINER},
      {L"light_color_layout", DUI_CTR_CONTAINER},       {L"light_combo_AudiomodeSelectLayout", DUI_CTR_CONTAINER},
      {L"light_color_tablayout", DUI_CTR_TABLAYOUT},    {L"custom_bright_color_btn", DUI_CTR_BUTTON},
      {L"custom_off_color_btn", DUI_CTR_BUTTON},        {L"Close_bkColor_btn", DUI_CTR_BUTTON},
      {L"music_setting_btn", DUI_CTR_BUTTON}};
  for (const Need& n : Numbered(L"color_option_", 1, 8, DUI_CTR_BUTTON)) needs.push_back(n);
  for (const Need& n : Numbered(L"audiocolor_option_", 1, 8, DUI_CTR_BUTTON)) needs.push_back(n);
  ExpectLayoutHolds<CLightControlUI>(L"XML/CustomControlXML/LightControl.xml", needs);
}

TEST(FeaturePanelLayouts, HeadsetPanels) {
  std::vector<Need> voice = {{L"custom_eq_option_layout", DUI_CTR_CONTAINER}, {L"custom_eq_name_combo", DUI_CTR_COMBO},
                             {L"custom_eq_name_edit", DUI_CTR_EDIT},          {L"hs_EQ_btn_save", DUI_CTR_BUTTON},
                             {L"hs_EQ_btn_delete", DUI_CTR_BUTTON},           {L"6533_MicIn_option", DUI_CTR_OPTION},
                             {L"6533_MicIn_slider", DUI_CTR_SLIDER},          {L"6533_MicMoniter_option", DUI_CTR_OPTION},
                             {L"6533_MicMoniter_slider", DUI_CTR_SLIDER}};
  for (const Need& n : Numbered(L"6533_eq_option_", 1, 13, DUI_CTR_OPTION)) voice.push_back(n);
  for (const Need& n : Numbered(L"6533_eq_hz_slider_", 0, 9, DUI_CTR_SLIDER)) voice.push_back(n);
  ExpectLayoutHolds<CVoice6533ControlUI>(L"XML/CustomControlXML/Voice6533Control.xml", voice);

  std::vector<Need> magic = {{L"magic_enable_option", DUI_CTR_OPTION}, {L"magic_option_layout", DUI_CTR_CONTAINER}};
  for (const Need& n : Numbered(L"magic_option_", 1, 4, DUI_CTR_OPTION)) magic.push_back(n);
  ExpectLayoutHolds<CMagicControlUI>(L"XML/CustomControlXML/MagicControl.xml", magic);
  ExpectLayoutHolds<CHorizontalLayoutUI>(L"XML/CustomControlXML/VirtualSet.xml", {});
}

// No option of these panels joins a group: groups are window-wide, and two
// device pages in one window must not clear each other's options.
TEST(FeaturePanelLayouts, NoOptionGroups) {
  for (const char* file : {"DeviceProfile", "LightControl", "Voice6533Control", "MagicControl", "VirtualSet"}) {
    pugi::xml_document doc;
    std::string path = kPanelSkinDir + "/XML/CustomControlXML/" + file + ".xml";
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    EXPECT_TRUE(doc.select_nodes("//*[@group]").empty()) << file;
  }
}

std::set<std::string> LanguageKeys(const char* file) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file((kPanelSkinDir + "/" + file).c_str()));
  std::set<std::string> keys;
  for (pugi::xml_node n : doc.document_element().children("Text")) keys.insert(n.attribute("id").value());
  return keys;
}

TEST(FeaturePanelLayouts, EveryShownKeyIsTranslated) {
  std::set<std::string> shown;
  for (const char* file : {"DeviceProfile", "LightControl", "Voice6533Control", "MagicControl", "VirtualSet"}) {
    pugi::xml_document doc;
    std::string path = kPanelSkinDir + "/XML/CustomControlXML/" + file + ".xml";
    ASSERT_TRUE(doc.load_file(path.c_str())) << path;
    for (pugi::xpath_node n : doc.select_nodes("//*[@text or @tooltip or @tipvalue]")) {
      pugi::xml_node e = n.node();
      bool edit = std::string(e.name()) == "Edit";  // an edit's text is a value, not a key
      for (const char* a : {"text", "tooltip", "tipvalue"})
        if (!e.attribute(a).empty() && !(edit && std::string(a) == "text")) shown.insert(e.attribute(a).value());
    }
  }
  // Texts the lighting panel puts on the direction options.
  for (int mode = -1; mode <= 31; ++mode) {
    std::optional<LightModeLayout> l = LightModeLayoutFor(1, mode);
    shown.insert(CDuiString(l->fxLeftText).ToUtf8());
    shown.insert(CDuiString(l->fxRightText).ToUtf8());
  }
  std::set<std::string> en = LanguageKeys("lan_en.xml"), cn = LanguageKeys("lan_cn.xml");
  for (const std::string& k : shown) {
    EXPECT_TRUE(en.count(k)) << k << " is missing from lan_en.xml";
    EXPECT_TRUE(cn.count(k)) << k << " is missing from lan_cn.xml";
  }
}

}  // namespace
