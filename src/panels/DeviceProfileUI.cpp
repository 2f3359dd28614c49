#include "panels/DeviceProfileUI.h"

#include <cstdio>
#include <string>

#include "core/DeviceCatalogue.h"
#include "core/ProfiledataJson.h"
#include "core/StringHelpers.h"
#include "panels/DeviceProfileFiles.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"

using qova::profile_json::ArrayElement;
using qova::profile_json::Element;
using qova::profile_json::Member;
using qova::profile_json::ObjectMember;

namespace {

constexpr int kRowHeight = 30;

// Members of the headset's entry that a reset keeps: the user's own
// equalisers are not part of the template.
constexpr const char* kHeadsetKeptMembers[] = {"CustomEQNameInfo", "CustomEQHzValueInfo"};

// Sets the bar's two top-level members; anything but an object starts over
// as an empty one (a null document, or an array from a broken copy).
void SetNameAndId(Json::Value& profile, const CDuiString& name, const CDuiString& id) {
  if (!profile.isObject()) profile = Json::Value(Json::objectValue);
  profile["profilename"] = WideToUtf8(name);
  profile["profileUUID"] = WideToUtf8(id);
}

bool RemoveFile(const CDuiString& path) {
  if (path.IsEmpty()) return false;
  std::string p = qova::NormalizeSeparators(path.ToUtf8());
  if (std::remove(p.c_str()) == 0) return true;
  DebugOutputF("profile bar: could not delete %s\n", p.c_str());
  return false;
}

}  // namespace

const wchar_t* const CDeviceProfileUI::kOpTabNames[kOpTabCount] = {
    L"deng_Op_tab",       L"key_Op_tab",   L"macro_Op_tab",      L"system_Op_tab", L"cursor_Op_tab",
    L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab", L"screen_Op_tab"};

CControlUI* CreateDeviceProfile() { return new CDeviceProfileUI; }

CDeviceProfileUI::CDeviceProfileUI() = default;
CDeviceProfileUI::~CDeviceProfileUI() = default;

// --- Controls ---

CComboUI* CDeviceProfileUI::Combo() { return m_lookup.Cached(this, m_pCombo, L"device_profile_combo"); }
CEditUI* CDeviceProfileUI::NameEdit() { return m_lookup.Cached(this, m_pNameEdit, L"device_profile_name_edit"); }
CControlUI* CDeviceProfileUI::MenuLayout() { return m_lookup.Cached(this, m_pMenuLayout, L"profile_menu_layout"); }
COptionUI* CDeviceProfileUI::OpTab(int i) { return m_lookup.Cached(this, m_pOpTabs[i], kOpTabNames[i]); }

std::vector<CDuiString> CDeviceProfileUI::RowTexts() {
  std::vector<CDuiString> rows;
  if (CComboUI* combo = Combo()) {
    for (int i = 0; i < combo->GetCount(); ++i) rows.push_back(combo->GetItemAt(i)->GetText());
  }
  return rows;
}

void CDeviceProfileUI::AppendRow(const CDuiString& name) {
  // A profile's name is the user's text, never a key.
  if (CComboUI* combo = Combo()) qova::panels::AddComboRow(combo, name, kRowHeight, false);
}

// --- Files ---

void CDeviceProfileUI::SetProfileFolder(const CDuiString& folder, const CDuiString& templatePath) {
  m_sFolder = NormalizeProfileFolder(folder);
  m_sTemplatePath = CDuiString::FromUtf8(qova::NormalizeSeparators(templatePath.ToUtf8()));
}

CDuiString CDeviceProfileUI::PathOf(const CDuiString& id) const {
  CDuiString path = ProfileFilePath(m_sFolder, id);
  if (path.IsEmpty()) DebugOutputF("profile bar: \"%s\" names no profile file of this folder\n", id.ToUtf8().c_str());
  return path;
}

Json::Value CDeviceProfileUI::ReadTemplate() const { return ReadJsonFile(m_sTemplatePath); }

Json::Value& CDeviceProfileUI::ReadList() {
  CDuiString path = ProfileListPath(m_sFolder);
  JsonFileState state = JsonFileState::kOk;
  Json::Value doc = ReadJsonFile(path, &state);
  if (IsUsableProfileList(doc)) {
    m_listDoc = doc;
  } else {
    DebugOutputF("profile bar: %s cannot be used now; the list as last read stands\n", path.ToUtf8().c_str());
    if (state == JsonFileState::kOk) KeepProfileFileAside(path);  // parsed, but no list: keep it too
  }
  if (!IsUsableProfileList(m_listDoc)) {
    if (!m_listDoc.isObject()) m_listDoc = Json::Value(Json::objectValue);
    m_listDoc["profilelist"] = Json::Value(Json::arrayValue);
  }
  return m_listDoc;
}

bool CDeviceProfileUI::WriteList() {
  CDuiString path = ProfileListPath(m_sFolder);
  if (path.IsEmpty()) return false;
  if (m_bListLocked) {
    // A broken list that could not be kept aside is never written over.
    DebugOutputF("profile bar: %s left as it is (no copy of it could be kept)\n", path.ToUtf8().c_str());
    return false;
  }
  qova::EnsureDirectory(m_sFolder.ToUtf8());
  if (WriteJsonFile(path, m_listDoc) == 0) return true;
  DebugOutputF("profile bar: could not write %s\n", path.ToUtf8().c_str());
  return false;
}

void CDeviceProfileUI::LoadProfileList() {
  CDuiString path = ProfileListPath(m_sFolder);
  JsonFileState state = JsonFileState::kOk;
  Json::Value doc = ReadJsonFile(path, &state);
  m_bListLocked = false;
  if (ProfileListSize(doc) == 0) {
    // Unparsable text, or text that parses but holds no list, is kept
    // before anything is written over it.
    bool broken = state == JsonFileState::kCorrupt || (state == JsonFileState::kOk && !IsUsableProfileList(doc));
    if (broken) {
      DebugOutputF("profile bar: %s is broken; rebuilt from the profile files\n", path.ToUtf8().c_str());
      m_bListLocked = !KeepProfileFileAside(path);
    }
    // Profiles the folder already holds are listed again rather than lost.
    doc = BuildProfileListFromFiles(m_sFolder);
    if (doc.isNull()) {
      CDuiString id = CDuiString::FromUtf8(MakeTimeStamp());
      doc = MakeProfileList(kFirstProfileName, id);
      Json::Value profile = ReadTemplate();
      SetNameAndId(profile, kFirstProfileName, id);
      qova::EnsureDirectory(m_sFolder.ToUtf8());
      CDuiString file = PathOf(id);
      if (!file.IsEmpty() && WriteJsonFile(file, profile) != 0)
        DebugOutputF("profile bar: could not write %s\n", file.ToUtf8().c_str());
    }
    m_listDoc = doc;
    WriteList();
  } else {
    m_listDoc = doc;
  }

  int count = ProfileListSize(m_listDoc);
  for (int i = 0; i < count; ++i) AppendRow(ProfileListName(m_listDoc, i));

  int select = ProfileListSelection(m_listDoc);
  if (select < 0 || select >= count) {
    DebugOutputF("profile bar: \"profileselect\" %d names no profile; the first is taken\n", select);
    select = 0;
  }
  SelectProfile(select, false);
  SetTabsOfKind();
}

void CDeviceProfileUI::SetTabsOfKind() {
  auto show = [this](const wchar_t* name, bool visible) {
    if (COptionUI* tab = m_lookup.Find<COptionUI>(this, name)) tab->SetVisible(visible);
  };
  switch (m_nDeviceKind) {
    case DEVICE_KIND_KEYBOARD:
      show(L"cursor_Op_tab", false);
      // Only the keyboard has a screen.
      show(L"screen_Op_tab", true);
      break;
    case DEVICE_KIND_MOUSEPAD:
    case DEVICE_KIND_HEADSET:
      for (const wchar_t* name : {L"cursor_Op_tab", L"macro_Op_tab", L"system_Op_tab", L"key_Op_tab"}) show(name, false);
      if (m_nDeviceKind == DEVICE_KIND_HEADSET) {
        for (const wchar_t* name : {L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"}) show(name, true);
      }
      break;
    default:
      break;
  }
}

// --- Selection ---

void CDeviceProfileUI::SelectProfile(int index, bool notify) {
  CComboUI* combo = Combo();
  if (!combo) return;
  if (index < 0 || index >= combo->GetCount()) {
    DebugOutputF("profile bar: no profile row %d to select\n", index);
    return;
  }
  combo->SelectItem(index, false, notify);
  SetNameEditText(combo->GetItemAt(index)->GetText());
  Json::Value& list = ReadList();
  list["profileselect"] = index;
  WriteList();
  m_sCurrentId = ProfileListId(list, index);
}

int CDeviceProfileUI::GetSelectedIndex() {
  CComboUI* combo = Combo();
  return combo ? combo->GetCurSel() : -1;
}

CDuiString CDeviceProfileUI::GetNameEditText() {
  CEditUI* edit = NameEdit();
  return edit ? edit->GetText() : CDuiString();
}

void CDeviceProfileUI::SetNameEditText(const CDuiString& text) {
  if (CEditUI* edit = NameEdit()) edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool visible) {
  if (CControlUI* menu = MenuLayout()) menu->SetVisible(visible);
}

bool CDeviceProfileUI::IsProfileMenuShown() {
  CControlUI* menu = MenuLayout();
  return menu && menu->GetVisibleOwn();
}

int CDeviceProfileUI::GetProfileCount() {
  m_enumDoc = ReadJsonFile(ProfileListPath(m_sFolder));
  return ProfileListSize(m_enumDoc);
}

CDuiString CDeviceProfileUI::GetProfilePath(int n) {
  if (n < 0 || n >= ProfileListSize(m_enumDoc)) return CDuiString();
  return PathOf(ProfileListId(m_enumDoc, n));
}

void CDeviceProfileUI::SelectOpTab(int n) {
  COptionUI* tabs[kOpTabCount];
  for (int i = 0; i < kOpTabCount; ++i) {
    tabs[i] = OpTab(i);
    if (!tabs[i]) return;
  }
  for (int i = 0; i < kOpTabCount; ++i) tabs[i]->Selected(i == n - 1, false);
}

// --- Operations ---

bool CDeviceProfileUI::AppendProfile(const CDuiString& name, Json::Value profile, bool selectInList) {
  CDuiString id = CDuiString::FromUtf8(MakeTimeStamp());
  CDuiString file = PathOf(id);
  SetNameAndId(profile, name, id);
  qova::EnsureDirectory(m_sFolder.ToUtf8());
  // The file first: a list entry always has its profile behind it.
  if (file.IsEmpty() || WriteJsonFile(file, profile) != 0) {
    DebugOutputF("profile bar: could not write %s\n", file.ToUtf8().c_str());
    return false;
  }
  Json::Value before = ReadList();
  m_listDoc["profilelist"].append(MakeProfileListEntry(name, id));
  if (selectInList) m_listDoc["profileselect"] = ProfileListSize(m_listDoc) - 1;
  if (!WriteList()) {
    m_listDoc = before;
    RemoveFile(file);
    return false;
  }
  AppendRow(name);
  return true;
}

int CDeviceProfileUI::AddProfile() {
  CComboUI* combo = Combo();
  if (!combo || combo->GetCount() >= kMaxAddedProfiles) return kRefused;
  return AppendProfile(NextAddedProfileName(RowTexts()), ReadTemplate(), true) ? kDone : kRefused;
}

int CDeviceProfileUI::CopyProfile() {
  int sel = GetSelectedIndex();
  if (sel < 0) return kRefused;
  CDuiString name = NextCopiedProfileName(RowTexts(), Combo()->GetItemAt(sel)->GetText());
  Json::Value source;
  CDuiString file = PathOf(ProfileListId(ReadList(), sel));
  if (!file.IsEmpty()) source = ReadJsonFile(file);
  return AppendProfile(name, source, false) ? kDone : kRefused;
}

int CDeviceProfileUI::ImportProfile(const CDuiString& path) {
  if (!Combo()) return kRefused;
  Json::Value doc = ReadJsonFile(path);
  if (!IsProfileOfKind(doc, m_nDeviceKind)) {
    DebugOutputF("profile bar: %s is no profile of device kind %d; not imported\n", path.ToUtf8().c_str(),
                 m_nDeviceKind);
    return kNotAProfile;
  }
  CDuiString name = NextImportedProfileName(RowTexts(), GetFileTitle(path));
  return AppendProfile(name, doc, false) ? kDone : kRefused;
}

int CDeviceProfileUI::ExportProfile(const CDuiString& path) {
  int sel = GetSelectedIndex();
  if (sel < 0 || path.IsEmpty()) return kRefused;
  CDuiString file = PathOf(ProfileListId(ReadList(), sel));
  Json::Value doc;
  if (!file.IsEmpty()) doc = ReadJsonFile(file);
  if (doc.isNull()) {
    DebugOutputF("profile bar: profile %d cannot be read; nothing exported\n", sel);
    return kRefused;
  }
  return WriteJsonFile(path, doc) == 0 ? kDone : kRefused;
}

int CDeviceProfileUI::ResetProfile() {
  int sel = GetSelectedIndex();
  if (sel < 0) return kRefused;
  const Json::Value& list = ReadList();
  CDuiString id = ProfileListId(list, sel);
  CDuiString file = PathOf(id);
  Json::Value profile = ReadTemplate();
  if (file.IsEmpty() || !profile.isObject()) {
    DebugOutputF("profile bar: no template or no file for profile %d; not reset\n", sel);
    return kRefused;
  }
  SetNameAndId(profile, ProfileListName(list, sel), id);
  if (m_nDeviceKind == DEVICE_KIND_HEADSET) {
    Json::Value current = ReadJsonFile(file);
    const Json::Value& from = Element(Member(current, "Device"), 0);
    for (const char* member : kHeadsetKeptMembers) {
      if (Member(from, member).isNull()) continue;
      ObjectMember(ArrayElement(ObjectMember(profile, "Device"), 0), member) = from[member];
    }
  }
  return WriteJsonFile(file, profile) == 0 ? kDone : kRefused;
}

int CDeviceProfileUI::DeleteProfile() {
  CComboUI* combo = Combo();
  if (!combo) return kRefused;
  int sel = combo->GetCurSel();
  if (sel < 0 || combo->GetCount() <= 1) return kRefused;
  int next = sel > 0 ? sel - 1 : 0;

  Json::Value before = ReadList();
  CDuiString file = PathOf(ProfileListId(m_listDoc, sel));
  Json::Value removed;
  if (sel < ProfileListSize(m_listDoc)) m_listDoc["profilelist"].removeIndex(static_cast<Json::ArrayIndex>(sel), &removed);
  m_listDoc["profileselect"] = next;
  // The list first: a failed write leaves both the entry and its file.
  if (!WriteList()) {
    m_listDoc = before;
    return kRefused;
  }
  RemoveFile(file);
  combo->RemoveAt(sel);
  // Select the next profile here, so the bar never names the deleted one and
  // no later save brings its file back; the notification lets the main
  // window switch the page as for any selection.
  SelectProfile(next, true);
  return kDone;
}

int CDeviceProfileUI::RenameProfile(const CDuiString& name) {
  CComboUI* combo = Combo();
  if (!combo) return kRefused;
  if (IsBlankString(name)) return kBlankName;
  int sel = combo->GetCurSel();
  if (sel < 0) return kRefused;
  for (int i = 0; i < combo->GetCount(); ++i) {
    if (i != sel && combo->GetItemAt(i)->GetText().CompareNoCase(name) == 0) return kRefused;
  }
  CControlUI* row = combo->GetItemAt(sel);
  row->SetText(name);
  row->SetUserData(name);
  SetNameEditText(name);
  combo->Invalidate();

  Json::Value& list = ReadList();
  if (sel < ProfileListSize(list)) {
    ObjectMember(ArrayElement(list["profilelist"], static_cast<Json::ArrayIndex>(sel)), "profilename") = WideToUtf8(name);
    WriteList();
  }
  CDuiString file = PathOf(ProfileListId(list, sel));
  if (!file.IsEmpty()) {
    Json::Value profile = ReadJsonFile(file);
    if (profile.isObject() || profile.isNull()) {
      ObjectMember(profile, "profilename") = WideToUtf8(name);
      WriteJsonFile(file, profile);
    }
  }
  return kDone;
}
