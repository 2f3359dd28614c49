#include "shell/SkinFrame.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/StringHelpers.h"
#include "platform/base/Paths.h"
#include "platform/dui/dialogs/FileDialog.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"
#include "shell/SkinObserver.h"

namespace {

constexpr DWORD kNoActivate = 0x08000000;  // WS_EX_NOACTIVATE
// The pop-up's own message: take the pointer.
constexpr UINT kTakePointer = WM_USER + 0x342;
const char kSection[] = "SKINIMAGE";

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A profile file's value, or none.
std::optional<std::string> IniValue(const std::string& text, const char* section, const char* key) {
  std::istringstream in(text);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (!line.empty() && line.front() == '[') {
      inSection = line.back() == ']' && SameNoCase(Trim(line.substr(1, line.size() - 2)), section);
      continue;
    }
    const auto eq = line.find('=');
    if (inSection && eq != std::string::npos && SameNoCase(Trim(line.substr(0, eq)), key))
      return Trim(line.substr(eq + 1));
  }
  return std::nullopt;
}

// The text with key = value in the section (added where missing); other
// sections and keys stay as they were.
std::string WithIniValue(const std::string& text, const char* section, const char* key, const std::string& value) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  int sectionAt = -1, end = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string t = Trim(lines[static_cast<std::size_t>(i)]);
    if (!t.empty() && t.front() == '[') {
      if (sectionAt >= 0 && end < 0) end = i;
      if (t.back() == ']' && SameNoCase(Trim(t.substr(1, t.size() - 2)), section)) sectionAt = i, end = -1;
      continue;
    }
    const auto eq = t.find('=');
    if (sectionAt >= 0 && end < 0 && eq != std::string::npos && SameNoCase(Trim(t.substr(0, eq)), key)) {
      lines[static_cast<std::size_t>(i)] = std::string(key) + "=" + value;
      sectionAt = -2;  // done
      break;
    }
  }
  if (sectionAt == -1) {
    lines.push_back(std::string("[") + section + "]");
    lines.push_back(std::string(key) + "=" + value);
  } else if (sectionAt >= 0) {
    if (end < 0) end = static_cast<int>(lines.size());
    lines.insert(lines.begin() + end, std::string(key) + "=" + value);
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

void Broadcast(bool colour, DWORD argb, const CDuiString& image) {
  SkinChangedParam param;
  param.bColor = colour;
  param.bkcolor = argb;
  param.bgimage = image;
  GetSkinObserver()->Broadcast(param);
}

}  // namespace

SkinChangedObserver* GetSkinObserver() {
  static SkinChangedObserver* observer = new SkinChangedObserver;  // for the life of the process
  return observer;
}

CDuiString SkinIniFile() {
  std::string dir = qova::JoinPath(qova::LocalAppDataDir(), "QOVA T318 Pro Device");
  qova::EnsureDirectory(dir);
  return CDuiString::FromUtf8(qova::JoinPath(dir, "main.ini"));
}

void WriteSkinChoice(const wchar_t* flags, const CDuiString& image) {
  const CDuiString file = SkinIniFile();
  std::string text = ReadFileToString(file);
  text = WithIniValue(text, kSection, "FLAGS", CDuiString(flags).ToUtf8());
  // One line per value: a name with a line break would start a new key.
  std::string name = image.ToUtf8();
  for (char& c : name)
    if (c == '\r' || c == '\n') c = ' ';
  text = WithIniValue(text, kSection, "IMAGE", name);
  WriteFileAtomic(file.ToUtf8(), text);
}

std::optional<CDuiString> ReadSkinChoice() {
  const std::string text = ReadFileToString(SkinIniFile());
  if (IniValue(text, kSection, "FLAGS").value_or("") != "1") return std::nullopt;
  std::string image = IniValue(text, kSection, "IMAGE").value_or("");
  for (char& c : image)
    if (c == '\\') c = '/';
  // Only a file below the skin folder: no absolute path, no way up.
  const std::filesystem::path rel(image);
  if (image.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  const std::filesystem::path full = std::filesystem::path(CPaintManagerUI::GetResourcePath().ToUtf8()) / rel;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
  return CDuiString::FromUtf8(image);
}

CSkinFrame::CSkinFrame(HWND mainWnd, CControlUI* skinButton) : m_hMainWnd(mainWnd), m_pSkinButton(skinButton) {
  Create(nullptr, L"skinframe", WS_POPUP | WS_VISIBLE, kNoActivate | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, CW_USEDEFAULT,
         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
}

void CSkinFrame::Place() {
  if (!m_pSkinButton || !m_hMainWnd) return;
  const RECT button = m_pSkinButton->GetPos();
  const SIZE size = m_pm.GetInitSize();
  POINT at{button.right - size.cx, button.bottom};
  ClientToScreen(m_hMainWnd, &at);
  SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool CSkinFrame::IsOutside(LPARAM lParam) const {
  RECT client = {0, 0, 0, 0};
  GetClientRect(m_hWnd, &client);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x < client.left || x >= client.right || y < client.top || y >= client.bottom;
}

LRESULT CSkinFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      SetIcon(128);
      SetWindowStyle((GetWindowStyle() & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
      m_pm.Init(m_hWnd);
      CDialogBuilder builder;
      if (CControlUI* root = builder.Create(L"skin.xml", nullptr, nullptr, &m_pm)) m_pm.AttachDialog(root);
      m_pm.AddNotifier(this);
      const SIZE size = m_pm.GetInitSize();
      if (size.cx > 0 && size.cy > 0) ResizeClient(size.cx, size.cy);
      Place();
      // Presses anywhere are to reach the pop-up, so one outside it closes
      // it: taken once the click that opened it has let the pointer go.
      PostMessage(kTakePointer);
      return 0;
    }
    case kTakePointer:
      m_pm.SetCapture();
      return 0;
    case WM_KILLFOCUS:
      Close();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (IsOutside(lParam)) {
        Close();
        return 0;
      }
      break;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      return 0;
    case WM_NCACTIVATE:
      if (::IsIconic(m_hWnd)) break;
      return wParam == 0 ? 1 : 0;
    default:
      break;
  }
  LRESULT result = 0;
  const HWND hwnd = m_hWnd;
  if (!m_pm.MessageHandler(uMsg, wParam, lParam, result)) result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  // A button takes the pointer while pressed and gives it back: take it
  // again for the next press outside.
  if ((uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP) && ::IsWindow(hwnd)) PostMessageW(hwnd, kTakePointer, 0, 0);
  return result;
}

void CSkinFrame::OnFinalMessage(HWND) { delete this; }

void CSkinFrame::Notify(TNotifyUI& msg) {
  if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender) return;
  const CDuiString name = msg.pSender->GetName();
  auto is = [&name](const wchar_t* n) { return name.CompareNoCase(n) == 0; };
  if (is(L"skin_image_btn")) {
    const CDuiString picture = msg.pSender->GetUserData();
    Broadcast(false, 0, picture);
    WriteSkinChoice(L"1", picture);
  } else if (is(L"skin_color_btn")) {
    Broadcast(true, msg.pSender->GetBkColor(), L"");
  } else if (is(L"skin_color") || is(L"skin_image")) {
    if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"skin_tab"))) tab->SelectItem(is(L"skin_color") ? 1 : 0);
  } else if (is(L"skin_reset")) {
    Broadcast(false, 0, kDefaultSkinPicture);
    WriteSkinChoice(L"0", kDefaultSkinPicture);
  } else if (is(L"skin_Custom")) {
    wchar_t file[MAX_PATH] = L"*.png";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = L"(*.png) | *.png |(*.*)|*.*||";
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"png";
    ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (GetOpenFileName(&ofn)) Broadcast(false, 0, file);
  }
}

BOOL CMainWnd::Receive(SkinChangedParam param) {
  CControlUI* root = m_pm.FindControl(L"root");
  if (!root) return TRUE;
  if (param.bColor) {
    root->SetBkColor(param.bkcolor);
    root->SetBkImage(L"");
  } else {
    root->SetBkColor(0);
    root->SetBkImage(param.bgimage);
  }
  return TRUE;
}

void CMainWnd::ApplySavedSkin() {
  if (std::optional<CDuiString> picture = ReadSkinChoice()) {
    SkinChangedParam param;
    param.bgimage = *picture;
    Receive(param);
  }
}

void CMainWnd::OpenSkinChooser() { new CSkinFrame(m_hWnd, m_pSkinBtn); }
