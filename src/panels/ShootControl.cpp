#include "panels/ShootControl.h"

#include <algorithm>

#include "panels/KeyNumberText.h"
#include "panels/KeyPanelControls.h"
#include "platform/dui/UIButton.h"
#include "platform/dui/UIEdit.h"
#include "platform/dui/UILabel.h"

namespace {

constexpr const wchar_t* kGunOptionPrefix = L"shoot_gun_op_";
constexpr const wchar_t* kBulletOptionPrefix = L"bullet_op_";
constexpr const wchar_t* kLeftText = L"mouse_move_to_left_text";
constexpr const wchar_t* kRightText = L"mouse_move_to_right_text";
constexpr const wchar_t* kUpText = L"mouse_move_to_up_text";
constexpr const wchar_t* kDownText = L"mouse_move_to_down_text";

}  // namespace

CShootControlUI::~CShootControlUI() = default;

CControlUI* CShootControlUI::CreateShootControl() { return new CShootControlUI; }

void CShootControlUI::Init() {
  // The toolkit initialises the panel once while it builds the page, before
  // the page has handed over its folders; the files wait for the page's call.
  if (!m_toolkitInitDone) {
    m_toolkitInitDone = true;
    CHorizontalLayoutUI::Init();
  }
  if (m_store.GetUserDataDir().IsEmpty() || m_store.GetDefaultDataDir().IsEmpty()) return;
  BindControls();
  m_store.PrepareUserFiles();
}

void CShootControlUI::BindControls() {
  m_pGunOption0 = NumberedOption(kGunOptionPrefix, 0);
  m_pBulletOption0 = NumberedOption(kBulletOptionPrefix, 0);
  m_pImportBtn = FindSubControlAs<CButtonUI>(this, L"shootdate_import_btn", DUI_CTR_BUTTON);
  m_pExportBtn = FindSubControlAs<CButtonUI>(this, L"shootdate_export_btn", DUI_CTR_BUTTON);
  m_pSaveBtn = FindSubControlAs<CButtonUI>(this, L"shootdate_save_btn", DUI_CTR_BUTTON);
  m_pResetBtn = FindSubControlAs<CButtonUI>(this, L"shootdate_reset_btn", DUI_CTR_BUTTON);
  m_pImageSwitch = FindSubControlAs<CTabLayoutUI>(this, L"shoot_image_display_switch", DUI_CTR_TABLAYOUT);
  m_pEditLayout = FindSubControl(L"bullet_edit_layout");
  m_pIndexLabel = FindSubControlAs<CLabelUI>(this, L"bullet_select_index", DUI_CTR_LABEL);
  m_pPrevBtn = FindSubControlAs<CButtonUI>(this, L"bullet_selected_prev", DUI_CTR_BUTTON);
  m_pNextBtn = FindSubControlAs<CButtonUI>(this, L"bullet_selected_next", DUI_CTR_BUTTON);
  m_pXCheck = FindSubControlAs<COptionUI>(this, L"bullet_x_check", DUI_CTR_OPTION);
  m_pYCheck = FindSubControlAs<COptionUI>(this, L"bullet_y_check", DUI_CTR_OPTION);
  m_pXEdit = FindSubControlAs<CEditUI>(this, L"bullet_x_eidt", DUI_CTR_EDIT);
  m_pYEdit = FindSubControlAs<CEditUI>(this, L"bullet_y_eidt", DUI_CTR_EDIT);
  m_pDelayEdit = FindSubControlAs<CEditUI>(this, L"bullet_delay_eidt", DUI_CTR_EDIT);
}

COptionUI* CShootControlUI::NumberedOption(const wchar_t* prefix, int n) {
  return FindSubControlAs<COptionUI>(this, NumberedName(prefix, n).GetData(), DUI_CTR_OPTION);
}

void CShootControlUI::SelectGun(int gun) {
  for (int i = 0; i < m_gunCount; ++i)
    if (COptionUI* o = NumberedOption(kGunOptionPrefix, i)) o->Selected(false, false);
  m_currentGun = std::clamp(gun, 0, m_gunCount - 1);
  if (COptionUI* o = NumberedOption(kGunOptionPrefix, m_currentGun)) o->Selected(true, false);
  if (m_pImageSwitch) m_pImageSwitch->SelectItem(m_currentGun, false);
}

void CShootControlUI::SelectBullet(int bullet) {
  for (int i = 0; i < m_bulletCount; ++i)
    if (COptionUI* o = NumberedOption(kBulletOptionPrefix, i)) o->Selected(false, false);
  m_currentBullet = std::clamp(bullet, 0, m_bulletCount - 1);
  if (COptionUI* o = NumberedOption(kBulletOptionPrefix, m_currentBullet)) o->Selected(true, false);
  if (m_pIndexLabel) m_pIndexLabel->SetText(NumberText(m_currentBullet + 1));
  ShowCurrentBullet();
}

void CShootControlUI::ShowBullet(int gun, int bullet) {
  const ShootBullet b = m_store.ReadBullet(gun, bullet);
  if (m_pXCheck) {
    m_pXCheck->Selected(b.xLeft, false);
    m_pXCheck->SetText(b.xLeft ? kLeftText : kRightText);
  }
  if (m_pYCheck) {
    m_pYCheck->Selected(b.yUp, false);
    m_pYCheck->SetText(b.yUp ? kUpText : kDownText);
  }
  if (m_pXEdit) m_pXEdit->SetText(NumberText(b.xDistance));
  if (m_pYEdit) m_pYEdit->SetText(NumberText(b.yDistance));
  if (m_pDelayEdit) m_pDelayEdit->SetText(NumberText(b.delay));
}

bool CShootControlUI::SaveBullet(int gun, int bullet) {
  ShootBullet b;
  b.xLeft = m_pXCheck && m_pXCheck->IsSelected();
  b.yUp = m_pYCheck && m_pYCheck->IsSelected();
  b.xDistance = m_pXEdit ? LeadingDecimal(m_pXEdit->GetText()) : 0;
  b.yDistance = m_pYEdit ? LeadingDecimal(m_pYEdit->GetText()) : 0;
  b.delay = m_pDelayEdit ? LeadingDecimal(m_pDelayEdit->GetText()) : 0;
  return m_store.WriteBullet(gun, bullet, b);
}

ShootFileResult CShootControlUI::RestoreDefaultShootFile(int gun) {
  const ShootFileResult r = m_store.RestoreDefault(gun);
  SelectBullet(m_currentBullet);
  return r;
}

ShootFileResult CShootControlUI::ImportShootFile(const CDuiString& path) {
  if (path.IsEmpty()) return ShootFileResult::kNoPath;
  const ShootFileResult r = m_store.Import(m_currentGun, path);
  SelectBullet(m_currentBullet);
  return r;
}

ShootFileResult CShootControlUI::ExportShootFile(const CDuiString& path) {
  if (path.IsEmpty()) return ShootFileResult::kNoPath;
  return m_store.Export(m_currentGun, path);
}

void CShootControlUI::UpdateXCheckText() {
  if (m_pXCheck) m_pXCheck->SetText(m_pXCheck->IsSelected() ? kLeftText : kRightText);
}

void CShootControlUI::UpdateYCheckText() {
  if (m_pYCheck) m_pYCheck->SetText(m_pYCheck->IsSelected() ? kUpText : kDownText);
}
