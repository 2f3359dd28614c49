// The keyboard page's screen operations: loading and saving the active
// frame set, its counters and preview, and the two uploads.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdio>

#include "core/MainWindowMessages.h"
#include "core/StringHelpers.h"
#include "pages/keyboard/ZarvikKeyboardDevice.h"
#include "pages/screen/KeyboardScreen.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"

using qova::keyboard::KeyboardSettingsBlock;
using namespace qova::screen;

namespace {

std::string WithSeparator(const CDuiString& folder) {
  std::string s = folder.ToUtf8();
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

// The preview picture of a frame (blue, green, red); false when OpenCV
// cannot write it.
bool WritePreview(const std::string& path, const ScreenFrame& frame) {
  cv::Mat picture(kRows, kColumns, CV_8UC3);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const ScreenPixel& p = frame.At(r, c);
      picture.at<cv::Vec3b>(r, c) = cv::Vec3b(p.blue, p.green, p.red);
    }
  }
  try {
    return cv::imwrite(WideToAnsi(CDuiString::FromUtf8(path).GetData()).get(), picture);
  } catch (const cv::Exception& e) {
    DebugOutputF("screen store: preview not written (%s)", e.what());
    return false;
  }
}

// The preview of a loaded set, written on the loading thread: its path, or
// empty for a blank set.
std::string PreviewOf(const ScreenFolders& folders, const LoadedSet& loaded) {
  if (loaded.blank || loaded.frames.empty()) return {};
  const std::string path = folders.user + WideToUtf8(PreviewFileName(loaded.set));
  return WritePreview(path, loaded.frames.front().frame) ? path : std::string();
}

CControlUI* FindIn(CContainerUI* page, const wchar_t* name) {
  CPaintManagerUI* pm = page->GetManager();
  return pm ? pm->FindSubControlByName(page, name) : nullptr;
}

}  // namespace

KeyboardScreen& CZarvikKeyboardDevice::Screen() {
  if (!m_screen) m_screen = std::make_shared<KeyboardScreen>();
  return *m_screen;
}

ScreenFolders CZarvikKeyboardDevice::GetScreenFolders() const {
  return {WithSeparator(GetUserDataDir()), WithSeparator(GetDefaultDataDir())};
}

// ---------------------------------------------------------------------------
// Loading

namespace {

struct LoadResult {
  LoadedSet loaded;
  std::string preview;
  int otherEntries = 0;
};

LoadResult ReadForPage(ScreenFrameStore& store, const ScreenFolders& folders, int set) {
  LoadResult r;
  r.loaded = store.ReadSet(folders, set);
  r.preview = PreviewOf(folders, r.loaded);
  r.otherEntries = ScreenFrameStore::EntryCount(folders, 1 - set);
  return r;
}

}  // namespace

void CZarvikKeyboardDevice::LoadFrames() {
  KeyboardScreen& s = Screen();
  const int set = m_nScreenSet == 1 ? 1 : 0;
  ++s.loadGeneration;
  LoadResult r = ReadForPage(*s.store, GetScreenFolders(), set);
  s.frames = std::move(r.loaded.frames);
  LandLoadedFrames(set, r.preview, r.otherEntries);
}

void CZarvikKeyboardDevice::LandLoadedFrames(int set, const std::string& preview, int otherEntries) {
  KeyboardScreen& s = Screen();
  s.currentFrame = 0;
  RebuildFrameList();
  if (!preview.empty()) SetFrameSetPreview(set, CDuiString::FromUtf8(preview));
  UpdateFrameCounters(set, static_cast<int>(s.frames.size()));
  LoadFrameIntoEditor(0);
  ShowUploadingTip(0);
  s.frameLimit = std::max(0, m_nFrameCapacity - otherEntries);
}

void CZarvikKeyboardDevice::StartLoadFrames() {
  KeyboardScreen& s = Screen();
  const int generation = ++s.loadGeneration;
  const int set = m_nScreenSet == 1 ? 1 : 0;
  const ScreenFolders folders = GetScreenFolders();
  std::weak_ptr<KeyboardScreen> weak = m_screen;
  s.frames.clear();
  if (CContainerUI* tab = ScreenViewTab()) tab->RemoveAll();
  const HWND main = GetMainHwnd();
  s.RunLoader([this, weak, store = s.store, generation, set, folders, main] {
    auto result = std::make_shared<LoadResult>(ReadForPage(*store, folders, set));
    // The page's controls are the UI thread's: the result lands there, if
    // the page still exists and no later load started.
    qova::PostTask(main, [this, weak, generation, set, result] {
      std::shared_ptr<KeyboardScreen> live = weak.lock();
      if (!live || live->loadGeneration.load() != generation) return;
      live->frames = std::move(result->loaded.frames);
      LandLoadedFrames(set, result->preview, result->otherEntries);
    });
  });
}

int CZarvikKeyboardDevice::GetFrameLimit() { return Screen().frameLimit; }

// ---------------------------------------------------------------------------
// Saving

void CZarvikKeyboardDevice::SaveCurrentFrame() {
  KeyboardScreen& s = Screen();
  // What the editor shows is the current frame.
  SyncEditorToFrame();
  if (s.currentFrame < 0 || s.currentFrame >= static_cast<int>(s.frames.size())) return;
  if (s.store->SaveFrame(GetScreenFolders(), m_nScreenSet == 1 ? 1 : 0,
                        s.frames[static_cast<std::size_t>(s.currentFrame)]) != 0)
    DebugOutputF("screen store: frame %d not saved", s.currentFrame);
}

void CZarvikKeyboardDevice::SaveAllFrames() {
  KeyboardScreen& s = Screen();
  SyncEditorToFrame();
  std::vector<ScreenFrame> copy;
  copy.reserve(s.frames.size());
  for (const NamedFrame& f : s.frames) copy.push_back(f.frame);
  std::vector<std::string> names;
  s.store->SaveAll(GetScreenFolders(), m_nScreenSet == 1 ? 1 : 0, std::move(copy), &names);
  for (std::size_t i = 0; i < s.frames.size(); ++i) s.frames[i].name = i < names.size() ? names[i] : std::string();
}

// ---------------------------------------------------------------------------
// Counters and preview

void CZarvikKeyboardDevice::SetFrameCountLabel(int count) {
  if (CControlUI* label = FindIn(this, L"frame_count_label")) {
    CDuiString text;
    text.Format(L"%d", count);
    label->SetText(text);
  }
}

void CZarvikKeyboardDevice::UpdateFrameCounters(int set, int count) {
  if (CControlUI* label = FindIn(this, set == 1 ? L"picture_count_label_1" : L"picture_count_label_0"))
{
    CDuiString text;
    text.Format(L"%d/80", count);
    label->SetText(text);
  }
  SetFrameCountLabel(count);
  if (HWND main = GetMainHwnd()) InvalidateRect(main, nullptr, FALSE);
}

void CZarvikKeyboardDevice::SetFrameSetPreview(int set, const CDuiString& path) {
  if (CControlUI* button = FindIn(this, set == 1 ? L"picture_count_btn_1" : L"picture_count_btn_0"))
    button->SetBkImage(path);
  if (HWND main = GetMainHwnd()) InvalidateRect(main, nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// Uploads

int CZarvikKeyboardDevice::UploadCurrentFrame() {
  HidTransportChannel& channel = GetCommandChannel();
  if (channel.IsReceiverMode()) return -1;
  KeyboardScreen& s = Screen();
  SyncEditorToFrame();
  if (s.currentFrame < 0 || s.currentFrame >= static_cast<int>(s.frames.size())) return 0;
  if (!s.BeginUpload()) return -1;
  auto buffer = std::make_shared<std::vector<BYTE>>(kSlotSize);
  WriteRgb565Slot(s.frames[static_cast<std::size_t>(s.currentFrame)].frame.cells.data(), buffer->data());
  if (channel.IsOpen()) {
    channel.SendBegin();
    m_settings[KeyboardSettingsBlock::kScreen1Frames] = 1;
    WriteProfileToDevice(0, 0, 1, 0, 0);
    channel.PrepareBulkWrite();
  }
  s.SetUploadBuffer(buffer);
  const int written = channel.WriteBulkData(buffer->data(), static_cast<DWORD>(buffer->size()));
  if (HWND main = GetMainHwnd()) SetTimer(main, TIMER_UPLOAD_PROGRESS, 10, nullptr);
  channel.SendEnd();
  s.EndUpload();
  return written == TRANSFER_OK ? 0 : -1;
}

int CZarvikKeyboardDevice::UploadAllFrames() {
  HidTransportChannel& channel = GetCommandChannel();
  if (channel.IsReceiverMode()) return -1;
  KeyboardScreen& s = Screen();
  if (!s.BeginUpload()) return -1;
  ScreenFrameStore::DeviceBuffer built;
  try {
    built = s.store->BuildDeviceBuffer(GetScreenFolders());
  } catch (const std::bad_alloc&) {
    s.EndUpload();
    return -1;
  }
  if (channel.IsOpen()) {
    channel.SendBegin();
    m_settings[KeyboardSettingsBlock::kScreen1Frames] = static_cast<BYTE>(built.count1);
    m_settings[KeyboardSettingsBlock::kScreen2Frames] = static_cast<BYTE>(built.count2);
    WriteProfileToDevice(0, 0, 1, 0, 0);
    channel.SetTimeoutFactor(built.count1 + built.count2);
  }
  s.SetUploadBuffer(std::make_shared<const std::vector<BYTE>>(std::move(built.bytes)));
  if (HWND main = GetMainHwnd()) SendMessage(main, WM_SCREEN_UPLOAD_START, 0, 0);
  return 0;
}

std::shared_ptr<const std::vector<BYTE>> CZarvikKeyboardDevice::GetUploadBuffer() { return Screen().UploadBuffer(); }

int CZarvikKeyboardDevice::GetUploadLength() {
  const auto buffer = Screen().UploadBuffer();
  return buffer ? static_cast<int>(buffer->size()) : 0;
}

void CZarvikKeyboardDevice::FinishUpload(bool transferred) {
  KeyboardScreen& s = Screen();
  if (transferred) s.SetUploadBuffer(nullptr);
  s.EndUpload();
}
