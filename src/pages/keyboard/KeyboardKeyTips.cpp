// The key tips of the keyboard page: each key button's title is the key's
// own name, its text what the key does now; a reassigned key shows the
// key-set marker. Names are language keys translated through "text_test".
#include <algorithm>
#include <span>

#include "pages/keyboard/KeyboardKeyNames.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "panels/DeviceKeyButton.h"
#include "panels/KeyTables.h"
#include "panels/MacroKeyTables.h"

namespace {

constexpr const wchar_t* kKeySetText = L"Key_Set";
constexpr const wchar_t* kCloseText = L"close_text";
// What the page shows for a function it has no name for.
constexpr const wchar_t* kUnknownFunctionText = L"关闭";

// The row of a table of records whose (type,) a and b match, or -1.
int FindRow(std::span<const KeyFunctionRecord> table, BYTE type, BYTE first, BYTE second, bool compareType,
            bool compareSecond) {
  for (std::size_t r = 0; r < table.size(); ++r) {
    const KeyFunctionRecord& row = table[r];
    if (compareType && row.type != type) continue;
    if (row.p1 != first) continue;
    if (compareSecond && row.p2 != second) continue;
    return static_cast<int>(r);
  }
  return -1;
}

int FindKeyCodeRow(BYTE type, BYTE first, BYTE second, bool compareType) {
  for (int r = 0; r < KeyCodeTableCount; ++r) {
    const KeyCodeRow& row = KeyCodeTable[static_cast<std::size_t>(r)];
    if ((!compareType || row.kind == type) && row.p1 == first && row.p2 == second) return r;
  }
  return -1;
}

}  // namespace

CDuiString CZarvikKeyboardDevice::Translate(const wchar_t* key) {
  if (!m_pTextTest) m_pTextTest = FindSubControl(L"text_test");
  if (!m_pTextTest || !key) return key ? CDuiString(key) : CDuiString();
  m_pTextTest->SetText(key);
  return m_pTextTest->GetText();
}

void CZarvikKeyboardDevice::SetKeyTip(int position, const CDuiString& text) {
  auto* button = dynamic_cast<CDeviceKeyButtonUI*>(GetKeyButton(position));
  if (!button) return;
  const KeyboardPositionCode& code = KeyboardLedKeyTable[static_cast<std::size_t>(position)];
  const int row = FindKeyCodeRow(static_cast<BYTE>(code.type), static_cast<BYTE>(code.modifier),
                                 static_cast<BYTE>(code.code), true);
  const CDuiString title = row >= 0 ? Translate(KeyNameIds[static_cast<std::size_t>(row)]) : Translate(L"");
  button->SetUserToolTitle(title);
  button->SetKeySetImageHidden(title.CompareNoCase(text) == 0 ? 1 : 0);
  button->SetUserToolText(title + Translate(kKeySetText) + text);
}

void CZarvikKeyboardDevice::SetFnKeyTip(int row, int position, const CDuiString& title) {
  if (row < 0 || row >= qova::keyboard::kFnKeyNameCount) return;
  CControlUI* button = GetKeyButton(position);
  if (!button) return;
  button->SetUserToolTitle(title);
  button->SetUserToolText(title + Translate(kKeySetText) + Translate(qova::keyboard::FnKeyNameIds[row]));
}

CDuiString CZarvikKeyboardDevice::KeyboardKeyText(BYTE type, BYTE first, BYTE second, bool fnLayer) {
  const int exact = FindKeyCodeRow(type, first, second, false);
  if (exact >= 0) return Translate(KeyNameIds[static_cast<std::size_t>(exact)]);
  if (first == 0 && second == 0) return Translate(kCloseText);
  CDuiString text;
  for (int r = 0; r < KeyCodeTableCount; ++r) {
    const KeyCodeRow& row = KeyCodeTable[static_cast<std::size_t>(r)];
    if (row.kind != type) continue;
    const bool byModifier = row.p1 == first && (fnLayer || first != KEY_MOD_RCTRL);
    if (!byModifier && row.p2 != second) continue;
    if (!text.IsEmpty()) text += L"+";
    text += Translate(KeyNameIds[static_cast<std::size_t>(r)]);
  }
  if (!fnLayer && !text.IsEmpty()) {
    const int combo = FindRow(ComboKeyTable, type, first, second, false, true);
    if (combo >= 0) text = Translate(ComboKeyNameIds[combo]);
  }
  return text;
}

void CZarvikKeyboardDevice::UpdateKeyTips() {
  const std::vector<KeyAssignmentEntry> list = m_keyList;
  const bool fnLayer = m_nFnKeysetFlag != 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const KeyFunctionRecord& r = fnLayer ? list[i].fnLayer : list[i].normal;
    const BYTE type = r.type, first = r.p1, second = r.p2;
    const int key = static_cast<int>(i);
    CDuiString text;
    bool set = true;
    switch (type) {
      case KEY_TYPE_DEFAULT:
      case KEY_TYPE_KEYBOARD:
        text = KeyboardKeyText(type, first, second, fnLayer);
        set = !text.IsEmpty();
        break;
      case KEY_TYPE_MOUSE_BUTTON: {
        const int row = FindRow(MouseKeyTable, type, first, second, false, false);
        set = row >= 0;
        if (set) text = Translate(MouseKeyNameIds[row]);
        break;
      }
      case KEY_TYPE_MOUSE_SWING:
        text = Translate((second & 0x80) ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing");
        break;
      case KEY_TYPE_WHEEL:
        text = Translate((second & 0x80) ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing");
        break;
      case KEY_TYPE_DPI: {
        const int row = FindRow(DpiKeyTable, type, first, second, false, false);
        set = row >= 0;
        if (set) text = Translate(DpiKeyNameIds[row]);
        break;
      }
      case KEY_TYPE_FIRE:
        text = Translate(L"mouse_key_fire_key");
        break;
      case KEY_TYPE_DPI_SHIFT: {
        int row = -1;
        for (int k = 0; k < KeyTipFunctionTableCount && row < 0; ++k)
          if (KeyTipFunctionTable[static_cast<std::size_t>(k)].type == type) row = k;
        set = row >= 0;
        if (set) text = Translate(KeyTipFunctionNameIds[row]);
        break;
      }
      case KEY_TYPE_CUSTOM: {
        const int row = FindRow(CustomFunctionTable, type, first, second, false, true);
        set = row >= 0;
        if (set) text = Translate(CustomFunctionNameIds[row]);
        break;
      }
      case KEY_TYPE_SHOW_WINDOW: {
        const int row = FindRow(KeyTipFunctionTable, type, first, second, true, true);
        set = row >= 0;
        if (set) text = Translate(KeyTipFunctionNameIds[row]);
        break;
      }
      case KEY_TYPE_MEDIA: {
        const int row = FindRow(MediaKeyTable, type, first, second, false, true);
        set = row >= 0;
        if (set) text = Translate(MediaKeyNameIds[row]);
        break;
      }
      case KEY_TYPE_SYSTEM: {
        const int row = FindRow(SystemKeyTable, type, first, second, false, true);
        set = row >= 0;
        if (set) text = Translate(SystemKeyNameIds[row]);
        break;
      }
      case KEY_TYPE_MACRO:
      case KEY_TYPE_MACRO_CYCLE:
        // Without macros the key is left alone, label refresh and all.
        if (m_macroNames.empty()) continue;
        set = first < m_macroNames.size();
        if (set) text = m_macroNames[first];
        break;
      case KEY_TYPE_SPECIAL:
      case KEY_TYPE_MACRO_KEY: {
        const int row = FindRow(KeyTipFunctionTable, type, first, second, true, false);
        if (row >= 0) {
          text = Translate(KeyTipFunctionNameIds[row]);
        } else {
          const int code = FindKeyCodeRow(type, first, second, true);
          set = code >= 0;
          if (set) text = Translate(KeyNameIds[static_cast<std::size_t>(code)]);
        }
        break;
      }
      case 0x15:
      case 0x21:
      case 0x50:
      case 0x60:
      case KEY_TYPE_COMBO_PAGE:
      case 0xC0:
        set = false;
        break;
      default:
        text = kUnknownFunctionText;
        break;
    }
    if (set) SetKeyTip(key, text);
    UpdateRepeatDelayLabel(m_stages.repeatDelay);
    UpdateRepeatTestTip();
  }
}
