#include "platform/dui/UIResourceManager.h"

#include <pugixml.hpp>

#include <cwctype>

#include "platform/base/AtomicFile.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIControl.h"
#include "platform/dui/UIManager.h"

namespace {

CDuiString W(const char* utf8) { return CDuiString::FromUtf8(utf8 ? utf8 : ""); }

// XML text itself, or a file below the resource path.
bool ReadXml(const CDuiString& xml, std::string* text, std::string* where) {
  const std::wstring& s = xml.str();
  std::size_t i = 0;
  while (i < s.size() && std::iswspace(static_cast<std::wint_t>(s[i]))) ++i;
  if (i < s.size() && s[i] == L'<') {
    *text = xml.ToUtf8();
    *where = "(text)";
    return true;
  }
  *where = CPaintManagerUI::ResolveResourceFile(xml);
  if (xml.IsEmpty()) return false;
  std::optional<std::string> bytes = qova::ReadWholeFile(*where);
  if (!bytes) return false;
  *text = std::move(*bytes);
  return true;
}

}  // namespace

CResourceManager* CResourceManager::GetInstance() {
  static CResourceManager* instance = new CResourceManager;
  return instance;
}

void CResourceManager::Release() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_mImageHashMap.clear();
  m_mXmlHashMap.clear();
  m_mTextResourceHashMap.clear();
  m_pQuerypInterface = nullptr;
}

void CResourceManager::ResetResourceMap() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_mImageHashMap.clear();
  m_mXmlHashMap.clear();
}

// res.xml: <Res> with <Xml name= path=/>, <Image name= path=/> (or the
// grouped form <Xml><Item name= value=/></Xml>), and the process's shared
// <Font>, <Default> and <Style> entries.
bool CResourceManager::LoadResource(const CDuiString& xml, LPCTSTR /*type*/) {
  std::string text, where;
  if (!ReadXml(xml, &text, &where)) {
    DebugOutputF("dui: resource index missing or unreadable: %s\n", where.c_str());
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    DebugOutputF("dui: resource index %s is not readable XML: %s at byte %zu\n", where.c_str(), parsed.description(),
                 static_cast<std::size_t>(parsed.offset));
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto add = [this](const std::string& kind, const pugi::xml_node& n) {
    CDuiString name = W(n.attribute("name").value());
    pugi::xml_attribute pathAttr = n.attribute("path") ? n.attribute("path") : n.attribute("value");
    if (name.IsEmpty() || !pathAttr) return;
    CDuiString path = W(pathAttr.value());
    if (kind == "Image") m_mImageHashMap[name.str()] = path;
    else m_mXmlHashMap[name.str()] = path;
  };
  for (pugi::xml_node n : doc.document_element().children()) {
    if (n.type() != pugi::node_element) continue;
    std::string tag = n.name();
    if (tag == "Xml" || tag == "Image" || tag == "File") {
      std::string kind = tag == "Image" ? "Image" : "Xml";
      if (n.attribute("name")) add(kind, n);
      for (pugi::xml_node item : n.children("Item")) add(kind, item);
    } else if (tag == "Font") {
      int id = n.attribute("id").as_int(-1);
      CDuiString face = W(n.attribute("name").value());
      int size = n.attribute("size").as_int(14);
      bool bold = n.attribute("bold").as_bool(), underline = n.attribute("underline").as_bool();
      bool italic = n.attribute("italic").as_bool();
      if (id >= 0) CPaintManagerUI::AddSharedFont(id, face, size, bold, underline, italic);
      if (n.attribute("default").as_bool()) CPaintManagerUI::SetSharedDefaultFont(face, size, bold, underline, italic);
    } else if (tag == "Default" || tag == "Style") {
      CDuiString name = W(n.attribute("name").value());
      if (name.IsEmpty()) continue;
      std::wstring list;
      if (n.attribute("value")) {
        list = W(n.attribute("value").value()).str();
      } else {
        for (pugi::xml_attribute a : n.attributes()) {
          if (std::string(a.name()) == "name") continue;
          std::wstring value = W(a.value()).str();
          wchar_t quote = value.find(L'"') == std::wstring::npos ? L'"' : L'\'';
          list += W(a.name()).str() + L"=" + quote + value + quote + L" ";
        }
      }
      if (tag == "Default") CPaintManagerUI::AddSharedDefaultAttributeList(name, list.c_str());
      else CPaintManagerUI::AddSharedStyle(name, list.c_str());
    }
  }
  return true;
}

LPCTSTR CResourceManager::GetImagePath(LPCTSTR lpstrId) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto it = m_mImageHashMap.find(lpstrId ? lpstrId : L"");
  return it != m_mImageHashMap.end() ? it->second.GetData() : nullptr;
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR lpstrId) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  auto it = m_mXmlHashMap.find(lpstrId ? lpstrId : L"");
  return it != m_mXmlHashMap.end() ? it->second.GetData() : nullptr;
}

void CResourceManager::SetLanguage(LPCTSTR pstrLanguage) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_sLauguage = pstrLanguage;
}

bool CResourceManager::ParseLanguage(const std::string& text, const std::string& where) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    m_sLastError = CDuiString::FromUtf8(where + ": not readable XML: " + parsed.description() + " at byte " +
                                        std::to_string(parsed.offset));
    return false;
  }
  std::unordered_map<std::wstring, CDuiString> table;
  std::string problems;
  for (pugi::xml_node n : doc.document_element().children("Text")) {
    std::wstring id = W(n.attribute("id").value()).str();
    if (id.empty()) {
      problems += where + ": a text without an id\n";
      continue;
    }
    // value="..." or the element's own text.
    CDuiString value = n.attribute("value") ? W(n.attribute("value").value()) : W(n.child_value());
    if (table.count(id)) problems += where + ": text \"" + CDuiString(id).ToUtf8() + "\" given twice; the last counts\n";
    table[id] = value;
  }
  m_mTextResourceHashMap.swap(table);
  m_sLastError = CDuiString::FromUtf8(problems);
  return true;
}

bool CResourceManager::LoadLanguage(LPCTSTR pstrXml) {
  std::string text, where;
  CDuiString xml(pstrXml);
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // A language that cannot be read leaves the current texts in place.
  if (!ReadXml(xml, &text, &where)) {
    m_sLastError = CDuiString::FromUtf8("language file missing or unreadable: " + where);
    DebugOutputF("dui: %s\n", m_sLastError.ToUtf8().c_str());
    return false;
  }
  bool ok = ParseLanguage(text, where);
  if (!m_sLastError.IsEmpty()) DebugOutputF("dui: %s\n", m_sLastError.ToUtf8().c_str());
  return ok;
}

void CResourceManager::ReloadText() {
  // Texts are looked up when shown, so a new layout and paint is enough.
  for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers()) {
    if (!pm->IsOwnerThread()) continue;
    if (CControlUI* root = pm->GetRoot()) root->NeedUpdate();
    pm->NeedUpdate();
    pm->Invalidate();
  }
}

void CResourceManager::ResetTextMap() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_mTextResourceHashMap.clear();
}

LPCTSTR CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
  if (!lpstrId) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_pQuerypInterface) {
    if (LPCTSTR own = m_pQuerypInterface->QueryControlText(lpstrId, lpstrType)) return own;
  }
  auto it = m_mTextResourceHashMap.find(lpstrId);
  return it != m_mTextResourceHashMap.end() ? it->second.GetData() : nullptr;
}

CDuiString CResourceManager::TranslateText(const CDuiString& key, LPCTSTR lpstrType) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  LPCTSTR text = GetText(key, lpstrType);
  return text ? CDuiString(text) : key;
}

bool CResourceManager::HasText(const CDuiString& key) const {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return m_mTextResourceHashMap.count(key.str()) != 0;
}
