#include "platform/dui/dialogs/FileDialogWindow.h"

#include <algorithm>
#include <filesystem>

#include "platform/dui/render/RenderEngine.h"
#include "platform/dui/render/Text.h"
#include "platform/dui/x11/X11Window.h"
#include "platform/msg/MessageQueue.h"

namespace qova::dui {
namespace {

namespace fs = std::filesystem;

// The skin's dark palette.
constexpr DWORD kBack = 0xFF1B1E24;
constexpr DWORD kPanel = 0xFF242830;
constexpr DWORD kBorder = 0xFF3A3F4B;
constexpr DWORD kText = 0xFFE6E8EC;
constexpr DWORD kDim = 0xFF9AA0AA;
constexpr DWORD kAccent = 0xFF3D8BFD;
constexpr DWORD kWarn = 0xFFF5A524;

constexpr UINT kVkBack = 0x08, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkUp = 0x26, kVkDown = 0x28, kVkDelete = 0x2E;

const TFontInfo& UiFont() {
  static const TFontInfo f = MakeFontInfo(L"", 14);
  return f;
}

void Button(CCanvas& c, const RECT& r, const CDuiString& text, bool primary) {
  c.FillRoundRect(r, 6, 6, primary ? kAccent : kPanel);
  c.DrawRoundRect(r, 6, 6, 1, primary ? kAccent : kBorder);
  RECT t = r;
  c.DrawText(t, text, kText, &UiFont(), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

}  // namespace

FileDialogView::FileDialogView(FileDialogRequest req) : req_(std::move(req)) {
  filter_ = std::clamp(req_.filterIndex, 0, std::max(0, static_cast<int>(req_.filters.size()) - 1));
  name_ = req_.initialName;
  if (!req_.refusal.empty()) message_ = req_.refusal;
  Enter(req_.folder);
}

void FileDialogView::Enter(const std::string& folder) {
  folder_ = folder;
  const FileFilter* f = req_.filters.empty() ? nullptr : &req_.filters[static_cast<std::size_t>(filter_)];
  entries_ = ListFolder(folder_, f);
  selected_ = -1;
  scroll_ = 0;
}

void FileDialogView::Paint(CCanvas& c) const {
  const RECT all{0, 0, kWidth, kHeight};
  c.Clear(kBack);
  c.FillRect(RECT{0, 0, kWidth, 32}, kPanel);
  RECT title{14, 0, kWidth - 40, 32};
  const CDuiString fallback = req_.kind == FileDialogKind::Open ? L"Open" : L"Save As";
  const CDuiString t = req_.title.IsEmpty()
                           ? ToolkitText(req_.kind == FileDialogKind::Open ? L"filedialog_open" : L"filedialog_save", fallback)
                           : req_.title;
  c.DrawText(title, t, kText, &UiFont(), DT_SINGLELINE | DT_VCENTER);
  const RECT x = CloseRect();
  c.DrawLine(x.left + 12, 10, x.right - 12, 22, 2, kDim);
  c.DrawLine(x.left + 12, 22, x.right - 12, 10, 2, kDim);

  // Up, and where we are.
  const RECT up = UpRect();
  c.FillRoundRect(up, 6, 6, kPanel);
  const int cx = (up.left + up.right) / 2;
  c.FillPolygon({POINT{cx, up.top + 7}, POINT{cx + 7, up.top + 15}, POINT{cx - 7, up.top + 15}}, kText);
  RECT path{48, 44, kWidth - 12, 68};
  c.DrawText(path, CDuiString::FromUtf8(folder_), kDim, &UiFont(), DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS);

  // The folder's entries.
  const RECT list{12, kListTop, kWidth - 12, kListBottom};
  c.FillRect(list, kPanel);
  c.DrawRect(list, 1, kBorder);
  {
    CCanvas::ClipScope clip(c, RECT{list.left + 1, list.top + 1, list.right - 1, list.bottom - 1});
    for (int i = scroll_; i < static_cast<int>(entries_.size()) && i < scroll_ + VisibleRows() + 1; ++i) {
      const RECT row{list.left + 1, kListTop + 1 + (i - scroll_) * kRowHeight, list.right - 1, kListTop + 1 + (i - scroll_ + 1) * kRowHeight};
      const FolderEntry& e = entries_[static_cast<std::size_t>(i)];
      if (i == selected_) c.FillRect(row, kAccent);
      if (e.folder) {
        const RECT icon{row.left + 8, row.top + 7, row.left + 22, row.top + 18};
        c.FillRoundRect(icon, 3, 3, i == selected_ ? kText : kWarn);
      }
      RECT tr{row.left + 30, row.top, row.right - 8, row.bottom};
      c.DrawText(tr, e.name, kText, &UiFont(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }

  // Name and filter.
  RECT label{12, 322, 96, 346};
  c.DrawText(label, ToolkitText(L"filedialog_name", L"File name"), kDim, &UiFont(), DT_SINGLELINE | DT_VCENTER);
  const RECT name = NameRect();
  c.FillRect(name, kPanel);
  c.DrawRect(name, 1, kAccent);
  RECT nt{name.left + 6, name.top, name.right - 6, name.bottom};
  c.DrawText(nt, name_, kText, &UiFont(), DT_SINGLELINE | DT_VCENTER);
  // The caret sits after the text: typing always appends.
  const SIZE tw = c.MeasureText(name_, &UiFont(), DT_SINGLELINE);
  const int caret = std::min<int>(nt.left + tw.cx + 1, nt.right);
  c.DrawLine(caret, name.top + 5, caret, name.bottom - 5, 1, kText);
  const RECT fr = FilterRect();
  c.FillRect(fr, kPanel);
  c.DrawRect(fr, 1, kBorder);
  RECT ft{fr.left + 6, fr.top, fr.right - 6, fr.bottom};
  const CDuiString filterText =
      req_.filters.empty() ? CDuiString(L"*.*") : req_.filters[static_cast<std::size_t>(filter_)].description;
  c.DrawText(ft, filterText, kText, &UiFont(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);

  // Message (a refusal or the question) and the buttons.
  RECT msg{12, 372, 360, 404};
  CDuiString m;
  if (asking_) {
    m = ToolkitText(L"filedialog_replace", L"The file exists. Replace it?");
  } else if (message_ == kRefuseFileMissing) {
    m = ToolkitText(L"filedialog_missing", L"The file does not exist.");
  } else if (message_ == kRefuseFolderMissing) {
    m = ToolkitText(L"filedialog_nofolder", L"The folder does not exist.");
  } else if (!message_.empty()) {
    m = ToolkitText(L"filedialog_bad_name", L"Choose a file.");
  }
  c.DrawText(msg, m, kWarn, &UiFont(), DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  Button(c, OkRect(),
         asking_ ? ToolkitText(L"filedialog_replace_yes", L"Replace")
                 : (req_.kind == FileDialogKind::Open ? ToolkitText(L"filedialog_ok_open", L"Open")
                                                      : ToolkitText(L"filedialog_ok_save", L"Save")),
         true);
  Button(c, CancelRect(), ToolkitText(L"filedialog_cancel", L"Cancel"), false);
  c.DrawRect(all, 1, kBorder);
}

int FileDialogView::RowAt(POINT p) const {
  if (p.x < 13 || p.x >= kWidth - 13 || p.y <= kListTop || p.y >= kListBottom - 1) return -1;
  const int i = scroll_ + (p.y - kListTop - 1) / kRowHeight;
  return i < static_cast<int>(entries_.size()) ? i : -1;
}

RECT FileDialogView::EntryRect(const CDuiString& name) const {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    if (entries_[static_cast<std::size_t>(i)].name != name) continue;
    if (i < scroll_ || i >= scroll_ + VisibleRows()) return RECT{};
    const int top = kListTop + 1 + (i - scroll_) * kRowHeight;
    return RECT{13, top, kWidth - 13, top + kRowHeight};
  }
  return RECT{};
}

void FileDialogView::Accept(bool overwrite) {
  FileDialogAnswer a;
  a.cancelled = false;
  a.path = (fs::path(folder_) / name_.ToUtf8()).string();
  a.filterIndex = filter_;
  a.overwrite = overwrite;
  std::string path;
  FileDialogRequest req = req_;
  req.folder = folder_;
  const std::string why = name_.IsEmpty() ? std::string(kRefuseNoName) : CheckAnswer(req, a, &path);
  if (why == kRefuseNotReplaced) {
    asking_ = true;
    message_.clear();
    return;
  }
  if (why == kRefuseIsFolder) {
    // A folder's name typed in: go there.
    Enter(path.empty() ? a.path : path);
    name_.Empty();
    return;
  }
  if (!why.empty()) {
    message_ = why;
    return;
  }
  answer_ = a;
  done_ = true;
}

void FileDialogView::Cancel() {
  answer_ = FileDialogAnswer{};
  done_ = true;
}

bool FileDialogView::MouseDown(POINT p) {
  if (done_) return false;
  if (PtInRect(OkRect(), p)) {
    Accept(asking_);
    return true;
  }
  if (PtInRect(CancelRect(), p) || PtInRect(CloseRect(), p)) {
    if (asking_) {
      asking_ = false;
    } else {
      Cancel();
    }
    return true;
  }
  asking_ = false;
  if (PtInRect(UpRect(), p)) {
    const fs::path parent = fs::path(folder_).parent_path();
    if (!parent.empty() && parent != fs::path(folder_)) Enter(parent.string());
    return true;
  }
  if (PtInRect(FilterRect(), p) && req_.filters.size() > 1) {
    filter_ = (filter_ + 1) % static_cast<int>(req_.filters.size());
    Enter(folder_);
    return true;
  }
  const int row = RowAt(p);
  if (row >= 0) {
    selected_ = row;
    const FolderEntry& e = entries_[static_cast<std::size_t>(row)];
    if (!e.folder) name_ = e.name;
    message_.clear();
    return true;
  }
  return false;
}

bool FileDialogView::DoubleClick(POINT p) {
  if (done_) return false;
  const int row = RowAt(p);
  if (row < 0) return MouseDown(p);
  const FolderEntry e = entries_[static_cast<std::size_t>(row)];
  if (e.folder) {
    Enter((fs::path(folder_) / e.name.ToUtf8()).string());
  } else {
    name_ = e.name;
    Accept(false);
  }
  return true;
}

bool FileDialogView::Wheel(int delta) {
  const int maxScroll = std::max(0, static_cast<int>(entries_.size()) - VisibleRows());
  const int s = std::clamp(scroll_ - delta * 3, 0, maxScroll);
  if (s == scroll_) return false;
  scroll_ = s;
  return true;
}

bool FileDialogView::Key(UINT vk) {
  if (done_) return false;
  switch (vk) {
    case kVkReturn:
      Accept(asking_);
      return true;
    case kVkEscape:
      if (asking_) {
        asking_ = false;
      } else {
        Cancel();
      }
      return true;
    case kVkBack:
    case kVkDelete:
      if (name_.IsEmpty()) return false;
      name_ = name_.Left(name_.GetLength() - 1);
      asking_ = false;
      return true;
    case kVkUp:
    case kVkDown: {
      if (entries_.empty()) return false;
      selected_ = std::clamp(selected_ + (vk == kVkDown ? 1 : -1), 0, static_cast<int>(entries_.size()) - 1);
      if (selected_ < scroll_) scroll_ = selected_;
      if (selected_ >= scroll_ + VisibleRows()) scroll_ = selected_ - VisibleRows() + 1;
      const FolderEntry& e = entries_[static_cast<std::size_t>(selected_)];
      if (!e.folder) name_ = e.name;
      return true;
    }
    default:
      return false;
  }
}

bool FileDialogView::Char(wchar_t ch) {
  if (done_ || ch < 0x20) return false;
  // Names stay inside the folder shown: separators are not typed.
  if (ch == L'/' || ch == L'\\') return false;
  if (name_.GetLength() >= 255) return false;
  name_ += ch;
  asking_ = false;
  message_.clear();
  return true;
}

FileDialogAnswer RunFileDialogWindow(const FileDialogRequest& req) {
  x11::Connection* conn = x11::Connection::Get();
  if (!conn) return FileDialogAnswer{};
  FileDialogView view(req);
  const RECT screen = conn->WorkArea();
  x11::WindowParams p;
  const int x = (screen.left + screen.right - FileDialogView::kWidth) / 2;
  const int y = (screen.top + screen.bottom - FileDialogView::kHeight) / 2;
  p.rect = RECT{x, y, x + FileDialogView::kWidth, y + FileDialogView::kHeight};
  p.className = "FileDialog";
  p.toolWindow = true;
  x11::X11Window win(*conn, p);
  win.SetTitle(req.kind == FileDialogKind::Open ? L"Open" : L"Save As");
  auto repaint = [&] {
    view.Paint(win.BackBuffer());
    win.PresentAll();
  };
  win.onEvent = [&](const x11::InputEvent& e) {
    bool changed = false;
    const POINT pt{e.x, e.y};
    switch (e.type) {
      case x11::InputEvent::ButtonDown:
        if (e.button == 1 && pt.y < 32 && !PtInRect(view.CloseRect(), pt)) {
          win.BeginMoveDrag(e.rootX, e.rootY, 1);  // the title bar moves the window
        } else if (e.button == 1) {
          changed = view.MouseDown(pt);
        }
        break;
      case x11::InputEvent::DoubleClick: changed = view.DoubleClick(pt); break;
      case x11::InputEvent::Wheel: changed = view.Wheel(e.wheel); break;
      case x11::InputEvent::KeyDown: changed = view.Key(e.vk); break;
      case x11::InputEvent::Char: changed = view.Char(e.ch); break;
      case x11::InputEvent::Close: changed = view.Key(kVkEscape); break;
      case x11::InputEvent::Shown:
      case x11::InputEvent::Resized:
      case x11::InputEvent::Exposed: changed = true; break;
      default: break;
    }
    if (changed) repaint();
  };
  win.Show(true);
  repaint();
  // A modal loop: the program's other windows and timers keep running.
  while (!view.Done() && win.IsValid()) {
    qova::WaitForQueue(conn->Fd(), 100);
    qova::PumpMessages();
    conn->Pump();
  }
  return view.Answer();
}

bool InstallFileDialogWindow() {
  if (!x11::Connection::Get()) return false;
  SetFileDialogWindow(RunFileDialogWindow);
  return true;
}

}  // namespace qova::dui
