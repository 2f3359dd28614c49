// The skin folder's own files: the resource index loads, the named styles
// apply, and both language files carry the same keys once each.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <string>

#include "platform/dui/UIlib.h"

namespace {

const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

std::set<std::string> KeysOf(const std::string& file, std::string* duplicates) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(file.c_str())) << file;
  std::set<std::string> keys;
  for (pugi::xml_node n : doc.document_element().children("Text")) {
    std::string id = n.attribute("id").value();
    if (!keys.insert(id).second) *duplicates += id + " ";
  }
  return keys;
}

TEST(SkinFiles, LanguageFilesHaveTheSameKeysOnce) {
  std::string dupCn, dupEn;
  std::set<std::string> cn = KeysOf(kSkin + "/lan_cn.xml", &dupCn);
  std::set<std::string> en = KeysOf(kSkin + "/lan_en.xml", &dupEn);
  EXPECT_EQ(dupCn, "") << "keys given twice in lan_cn.xml";
  EXPECT_EQ(dupEn, "") << "keys given twice in lan_en.xml";
  for (const std::string& k : cn) EXPECT_TRUE(en.count(k)) << k << " is missing from lan_en.xml";
  for (const std::string& k : en) EXPECT_TRUE(cn.count(k)) << k << " is missing from lan_cn.xml";
  EXPECT_FALSE(cn.empty());
}

TEST(SkinFiles, ResourceIndexLoadsAndStylesApply) {
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(kSkin));
  CResourceManager* res = CResourceManager::GetInstance();
  ASSERT_TRUE(res->LoadResource(L"res.xml"));
  EXPECT_STREQ(res->GetXmlPath(L"XML_MAIN"), L"XML/main.xml");
  ASSERT_TRUE(res->LoadLanguage(L"lan_cn.xml"));
  EXPECT_TRUE(res->GetLastError().IsEmpty()) << res->GetLastError().ToUtf8();

  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(L"<VerticalLayout><Button name='b' style='btn_primary' text='ok_text'/>"
                                    L"<Label name='m' style='macro_label_down_style'/></VerticalLayout>",
                                    nullptr, nullptr, &pm);
  ASSERT_NE(root, nullptr);
  pm.AttachDialog(root);
  auto* button = static_cast<CButtonUI*>(pm.FindControl(L"b"));
  EXPECT_EQ(button->GetBkColor(), 0xFF2D8CFFu);
  EXPECT_EQ(button->GetFixedHeight(), 32);
  EXPECT_EQ(button->GetText(), CDuiString(L"确定"));
  EXPECT_EQ(pm.FindControl(L"m")->GetFixedHeight(), 30);
  EXPECT_EQ(pm.GetFontInfo(50)->iSize, 18);
  EXPECT_TRUE(pm.GetFontInfo(50)->bBold);
  res->Release();
  CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace
