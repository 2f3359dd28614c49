#pragma once
// CResourceManager: the skin's resource index (res.xml: names to files)
// and the language tables (text keys to texts). Controls ask it for the
// text of a key; a key the language lacks shows as the key.
//
// Language file format (UTF-8):
//   <?xml version="1.0" encoding="utf-8"?>
//   <Language name="English">
//     <Text id="ok_text" value="OK"/>
//   </Language>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/dui/UIDefs.h"

// Answers the text of a control text key itself (the window's hook).
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  // nullptr: no text of its own (the language table answers).
  virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

class CResourceManager {
 public:
  static CResourceManager* GetInstance();
  void Release();

  // Reads the resource index: `xml` is a file below the resource path
  // (or XML text). Answers false, and logs, when it cannot be read.
  bool LoadResource(const CDuiString& xml, LPCTSTR type = nullptr);
  void ResetResourceMap();
  // The file of a resource name, or nullptr.
  LPCTSTR GetImagePath(LPCTSTR lpstrId) const;
  LPCTSTR GetXmlPath(LPCTSTR lpstrId) const;

  // Languages.
  void SetLanguage(LPCTSTR pstrLanguage);
  LPCTSTR GetLanguage() const { return m_sLauguage; }
  // Replaces the text table with the file's (below the resource path).
  bool LoadLanguage(LPCTSTR pstrXml);
  // Every window re-reads its texts (layout and repaint).
  void ReloadText();
  void ResetTextMap();
  // The text of a key: the query interface first, then the table; nullptr
  // when neither has it.
  LPCTSTR GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr);
  // As GetText, but the key itself when it has no text.
  CDuiString TranslateText(const CDuiString& key, LPCTSTR lpstrType = nullptr);
  bool HasText(const CDuiString& key) const;
  void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
  IQueryControlText* GetTextQueryInterface() const { return m_pQuerypInterface; }
  // Language problems of the last load, one line each.
  const CDuiString& GetLastError() const { return m_sLastError; }

 private:
  CResourceManager() = default;
  bool ParseLanguage(const std::string& text, const std::string& where);

  mutable std::recursive_mutex m_mutex;
  std::unordered_map<std::wstring, CDuiString> m_mImageHashMap;
  std::unordered_map<std::wstring, CDuiString> m_mXmlHashMap;
  std::unordered_map<std::wstring, CDuiString> m_mTextResourceHashMap;
  CDuiString m_sLauguage;
  CDuiString m_sLastError;
  IQueryControlText* m_pQuerypInterface = nullptr;
};
