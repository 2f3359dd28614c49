#pragma once
// The open/save dialog's window: a folder view (sub-folders first, then the
// files the chosen filter lets through), the way up, a name entry, the
// filter choice, OK and Cancel, and the "replace?" question. The view is
// kept apart from the X11 window so tests drive it by position.
#include <string>
#include <vector>

#include "platform/dui/dialogs/FileDialog.h"
#include "platform/dui/render/Canvas.h"

namespace qova::dui {

class FileDialogView {
 public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 420;

  explicit FileDialogView(FileDialogRequest req);

  void Paint(CCanvas& c) const;
  // Input in client coordinates; each returns true when the picture changed.
  bool MouseDown(POINT p);
  bool DoubleClick(POINT p);
  bool Wheel(int delta);
  bool Key(UINT vk);
  bool Char(wchar_t ch);

  bool Done() const { return done_; }
  const FileDialogAnswer& Answer() const { return answer_; }

  // Where things are (tests, and the window's hit testing).
  RECT EntryRect(const CDuiString& name) const;
  RECT UpRect() const { return RECT{12, 44, 40, 68}; }
  RECT NameRect() const { return RECT{100, 322, 420, 346}; }
  RECT FilterRect() const { return RECT{428, 322, 548, 346}; }
  RECT OkRect() const { return RECT{368, 372, 452, 404}; }
  RECT CancelRect() const { return RECT{464, 372, 548, 404}; }
  RECT CloseRect() const { return RECT{kWidth - 36, 0, kWidth, 32}; }
  const std::string& Folder() const { return folder_; }
  const CDuiString& Name() const { return name_; }
  int FilterIndex() const { return filter_; }
  const std::vector<FolderEntry>& Entries() const { return entries_; }
  bool Asking() const { return asking_; }
  const std::string& Message() const { return message_; }

 private:
  static constexpr int kListTop = 76;
  static constexpr int kListBottom = 312;
  static constexpr int kRowHeight = 24;

  void Enter(const std::string& folder);
  void Accept(bool overwrite);
  void Cancel();
  int RowAt(POINT p) const;
  int VisibleRows() const { return (kListBottom - kListTop) / kRowHeight; }

  FileDialogRequest req_;
  std::string folder_;
  std::vector<FolderEntry> entries_;
  int selected_ = -1;
  int scroll_ = 0;
  CDuiString name_;
  int filter_ = 0;
  bool asking_ = false;
  std::string message_;
  bool done_ = false;
  FileDialogAnswer answer_;
};

// Runs the dialog in a modal X11 window (cancelled without a display).
FileDialogAnswer RunFileDialogWindow(const FileDialogRequest& req);
// Makes the X11 dialog the answerer of every file dialog when there is a
// display; false without one.
bool InstallFileDialogWindow();

}  // namespace qova::dui
