#include "panels/MagicControlUI.h"

namespace {
constexpr const wchar_t* kMagicOptionPrefix = L"magic_option_";
}  // namespace

CControlUI* CreateMagicControl() { return new CMagicControlUI; }

CMagicControlUI::CMagicControlUI() = default;
CMagicControlUI::~CMagicControlUI() = default;

void CMagicControlUI::EnableMagicOptions(bool enable) {
  if (CControlUI* layout = m_lookup.Cached(this, m_pOptionLayout, L"magic_option_layout")) layout->SetEnabled(enable);
}

void CMagicControlUI::SetMagicEnable(bool enable) {
  COptionUI* option = m_lookup.Cached(this, m_pEnable, L"magic_enable_option");
  if (!option) return;
  option->Selected(enable, false);
  EnableMagicOptions(enable);
}

bool CMagicControlUI::IsMagicEnabled() {
  COptionUI* option = m_lookup.Cached(this, m_pEnable, L"magic_enable_option");
  return option && option->IsSelected();
}

void CMagicControlUI::SelectMagicType(int n) {
  qova::panels::SelectNumberedOption(m_lookup, this, kMagicOptionPrefix, kMagicTypeCount, n);
}

int CMagicControlUI::GetMagicType() {
  return qova::panels::SelectedNumberedOption(m_lookup, this, kMagicOptionPrefix, kMagicTypeCount);
}
