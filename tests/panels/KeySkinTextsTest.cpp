// Every language key the key tables and the two panels' layouts use has a
// text in both language files.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <string>

#include "panels/KeyTables.h"
#include "panels/MacroKeyTables.h"
#include "platform/base/Utf.h"

namespace {

const std::string kSkin = std::string(QOVA_SOURCE_DIR) + "/resources/skin";

std::set<std::string> LanguageKeys(const std::string& file) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file((kSkin + "/" + file).c_str())) << file;
  std::set<std::string> keys;
  for (pugi::xml_node n : doc.document_element().children("Text")) keys.insert(n.attribute("id").value());
  return keys;
}

// The keys a layout shows: texts and tool tips of controls whose text is a
// key (not edits, not resourcetext="false").
void LayoutKeys(const pugi::xml_node& node, std::set<std::string>* out) {
  for (pugi::xml_node c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    const bool plain = std::string(c.attribute("resourcetext").value()) == "false" || std::string(c.name()) == "Edit";
    if (!plain && *c.attribute("text").value()) out->insert(c.attribute("text").value());
    if (*c.attribute("tooltip").value()) out->insert(c.attribute("tooltip").value());
    LayoutKeys(c, out);
  }
}

template <typename Names>
void AddAll(const Names& names, std::set<std::string>* out) {
  for (const wchar_t* n : names) out->insert(qova::WideToUtf8String(n));
}

TEST(KeySkinTexts, EveryKeyHasATextInBothLanguages) {
  std::set<std::string> used;
  AddAll(KeyNameIds, &used);
  AddAll(MouseNameIds, &used);
  AddAll(MouseButtonNameIds, &used);
  AddAll(MouseKeyNameIds, &used);
  AddAll(DpiKeyNameIds, &used);
  AddAll(MediaKeyNameIds, &used);
  AddAll(SystemKeyNameIds, &used);
  AddAll(ComboKeyNameIds, &used);
  AddAll(GunNameIds, &used);
  for (const char* layout : {"KeySetControl.xml", "ShootControl.xml"}) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kSkin + "/XML/CustomControlXML/" + layout).c_str())) << layout;
    std::set<std::string> keys;
    LayoutKeys(doc, &keys);
    EXPECT_GE(keys.size(), 20u) << layout;
    used.insert(keys.begin(), keys.end());
  }
  for (const char* lang : {"lan_cn.xml", "lan_en.xml"}) {
    const std::set<std::string> have = LanguageKeys(lang);
    for (const std::string& k : used) EXPECT_TRUE(have.count(k)) << k << " has no text in " << lang;
  }
}

}  // namespace
