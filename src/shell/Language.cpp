// The UI language: the list in DefaultData/Language.config, the choice kept
// in the registry value "LANGUAGE", the shared font table and the
// re-translation of the open windows.
#include "core/StringHelpers.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "core/MainWindowMessages.h"
#include "platform/base/Registry.h"
#include "platform/msg/MessageQueue.h"
#include "platform/dui/UIlib.h"
#include "shell/MainWnd.h"

namespace {

// The program's registry key below HKEY_CURRENT_USER.
const wchar_t kProductKey[] = L"SOFTWARE\\QOVA T318 Pro Device";
// Stored before any language was chosen.
constexpr DWORD kDefaultLanguageId = 520;
const wchar_t kUiFontFace[] = L"Noto Sans SC";

struct FontRow {
  int id;  // -1: the default font
  int size;
  bool bold;
  bool underline;
};
constexpr FontRow kFontTable[] = {
    {0, 15, false, false},  {-1, 14, false, false}, {1, 14, false, true},   {2, 14, false, false},
    {3, 30, false, false},  {4, 16, false, false},  {5, 20, false, false},  {6, 22, false, false},
    {7, 14, false, false},  {8, 12, false, false},  {9, 11, false, false},  {10, 10, false, false},
    {11, 28, false, false}, {50, 18, true, false},
};

}  // namespace

Json::Value CMainWnd::ReadLanguageList() {
  Json::Value doc = ReadJsonFile(GetDefaultDataPath() + L"Language.config");
  if (!doc.isObject() || !doc["Language"].isArray()) return Json::Value(Json::arrayValue);
  return doc["Language"];
}

int CMainWnd::LoadLanguageIndex() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD id = kDefaultLanguageId;
  DWORD type = 0;
  DWORD size = sizeof id;
  if (RegQueryValueExW(key, L"LANGUAGE", nullptr, &type, reinterpret_cast<BYTE*>(&id), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    id = kDefaultLanguageId;
  RegCloseKey(key);
  const Json::Value list = ReadLanguageList();
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const Json::Value& idValue = list[i]["Language_ID"];
    if (idValue.isIntegral() && idValue.asInt64() == static_cast<Json::Int64>(id)) return static_cast<int>(i);
  }
  return 0;
}

void CMainWnd::SaveLanguageId(int identifier) {
  // The key is made when missing, so a first choice is kept too.
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return;
  const DWORD value = static_cast<DWORD>(identifier);
  if (RegSetValueExW(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
      ERROR_SUCCESS)
    DebugOutput(L"写成功！");
  RegCloseKey(key);
}

void CMainWnd::SetFonts(LPCTSTR face) {
  m_pm.RemoveAllFonts(true);
  m_pm.RemoveAllFonts(false);
  for (const FontRow& row : kFontTable) {
    if (row.id < 0) m_pm.SetDefaultFont(face, row.size, row.bold, row.underline, false, true);
    else m_pm.AddFont(row.id, face, row.size, row.bold, row.underline, false, true);
  }
}

void CMainWnd::ApplyLanguage(int index) {
  if (index == m_nLanguageIndex) return;
  const Json::Value list = ReadLanguageList();
  // An index outside the list would leave the windows without texts.
  if (index < 0 || static_cast<Json::ArrayIndex>(index) >= list.size()) return;
  const Json::Value& entry = list[static_cast<Json::ArrayIndex>(index)];
  SetFonts(kUiFontFace);
  m_nLanguageIndex = index;
  const CDuiString name = Utf8ToWide(entry["Language_name"].isString() ? entry["Language_name"].asString() : "");
  const CDuiString file = Utf8ToWide(entry["Language_file"].isString() ? entry["Language_file"].asString() : "");
  const int id = entry["Language_ID"].isIntegral() ? entry["Language_ID"].asInt() : 0;
  CResourceManager* res = CResourceManager::GetInstance();
  res->SetLanguage(name);
  res->LoadLanguage(file);
  res->ReloadText();
  SaveLanguageId(id);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  for (HWND wnd : {m_hSetWnd, m_hAboutWnd, m_hMusicWnd})
    if (wnd) SendMessageW(wnd, WM_LANGUAGE_CHANGED, 0, 0);
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
  m_pm.NeedUpdate();
}

void CMainWnd::OnLanguageChanged(int index) {
  ApplyLanguage(index);
  for (CZarvikUSBDevice* page : m_keyboardPages)
    if (auto* keyboard = dynamic_cast<CZarvikKeyboardDevice*>(page)) keyboard->UpdateKeyTips();
}
