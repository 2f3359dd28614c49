// The keyboard page's screen files: picture and video import, the picture,
// video and hex text exports, adding frames and the frame interval.
#include <algorithm>

#include "core/StringHelpers.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/screen/KeyboardScreen.h"
#include "pages/screen/ScreenImage.h"
#include "pages/screen/ScreenViewControl.h"
#include "panels/MsgWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"

using namespace qova::screen;

namespace {

int ActiveSet(int set) { return set == 1 ? 1 : 0; }

NamedFrame* CurrentOf(KeyboardScreen& s) {
  if (s.currentFrame < 0 || s.currentFrame >= static_cast<int>(s.frames.size())) return nullptr;
  return &s.frames[static_cast<std::size_t>(s.currentFrame)];
}

}  // namespace

int CZarvikKeyboardDevice::AddFrame() {
  KeyboardScreen& s = Screen();
  const int count = static_cast<int>(s.frames.size());
  if (count >= s.frameLimit || count >= kMaxFramesPerSet) return -1;
  s.frames.push_back({});
  AppendFrameItem(count);
  if (s.frames.size() == 1) {
    s.currentFrame = 0;
    if (CScreenViewControlUI* item = ScreenItem(0)) item->Selected(true, false);
  }
  SetFrameCountLabel(static_cast<int>(s.frames.size()));
  return 0;
}

void CZarvikKeyboardDevice::RefreshFrameSetPreview() {
  KeyboardScreen& s = Screen();
  const int set = ActiveSet(m_nScreenSet);
  if (s.frames.empty()) return SetFrameSetPreview(set, L"");
  const std::string path = GetScreenFolders().user + WideToUtf8(PreviewFileName(set));
  SetFrameSetPreview(set, WritePicture(path, s.frames.front().frame) == 0 ? CDuiString::FromUtf8(path) : CDuiString());
}

int CZarvikKeyboardDevice::ImportPicture(const CDuiString& path) {
  KeyboardScreen& s = Screen();
  SyncEditorToFrame();
  NamedFrame* current = CurrentOf(s);
  if (!current) return -1;
  if (ReadPictureInto(WideToAnsi(path.GetData()).get(), current->frame) != 0) return -1;
  // The editor and the frame's item show the picture.
  EditorFromFrame(s.currentFrame);
  ShowFrameInItem(s.currentFrame);
  RefreshFrameSetPreview();
  SaveCurrentFrame();
  return 0;
}

int CZarvikKeyboardDevice::ImportVideo(const CDuiString& path) {
  KeyboardScreen& s = Screen();
  std::vector<ScreenFrame> video;
  int total = 0;
  if (ReadVideo(WideToUtf8(path), kMaxFramesPerSet, video, total) != 0 || video.empty()) {
    DebugOutputF("screen files: no frame read from the video, the set stays");
    return 0;
  }
  const int other = ScreenFrameStore::EntryCount(GetScreenFolders(), 1 - ActiveSet(m_nScreenSet));
  if (other + total >= 2 * kMaxFramesPerSet) ShowMessageBox(nullptr, L"", L"message_erro_over_text", 96, true, 0);
  const int n = std::min({static_cast<int>(video.size()), s.frameLimit, kMaxFramesPerSet});
  if (n <= 0) {
    DebugOutputF("screen files: the set takes no more frames, the video is not imported");
    return 0;
  }
  s.frames.clear();
  for (int i = 0; i < n; ++i) {
    s.frames.push_back({"", std::move(video[static_cast<std::size_t>(i)])});
    s.currentFrame = i;
  }
  // The list shows the new set with its first item selected; the editor
  // holds the last frame, the current one.
  RebuildFrameList();
  if (CScreenViewControlUI* item = ScreenItem(0)) item->Selected(true, false);
  EditorFromFrame(s.currentFrame);
  UpdateFrameCounters(ActiveSet(m_nScreenSet), n);
  RefreshFrameSetPreview();
  DebugOutputF("screen files: %d video frames imported", n);
  SaveAllFrames();
  return 0;
}

int CZarvikKeyboardDevice::ExportFramePng(const CDuiString& path) {
  SyncEditorToFrame();
  const NamedFrame* current = CurrentOf(Screen());
  if (!current || path.IsEmpty()) return -1;
  return WritePicture(WideToAnsi(path.GetData()).get(), current->frame);
}

int CZarvikKeyboardDevice::ExportAvi(const CDuiString& path) {
  SyncEditorToFrame();
  if (path.IsEmpty()) return -1;
  std::vector<ScreenFrame> frames;
  for (const NamedFrame& f : Screen().frames) frames.push_back(f.frame);
  return WriteVideo(WideToUtf8(path), frames, GetFrameInterval());
}

int CZarvikKeyboardDevice::ExportHexText() {
  SyncEditorToFrame();
  std::vector<ScreenFrame> frames;
  for (const NamedFrame& f : Screen().frames) frames.push_back(f.frame);
  return WriteFileAtomic(GetScreenFolders().user + "data.txt", HexTextOf(frames)) ? 0 : -1;
}

int CZarvikKeyboardDevice::GetFrameInterval() {
  CPaintManagerUI* pm = GetManager();
  CControlUI* edit = pm ? pm->FindSubControlByName(this, L"frame_interval_time_edit") : nullptr;
  if (!edit) return FrameIntervalFromText(L"");
  return FrameIntervalFromText(edit->GetText().GetData());
}
