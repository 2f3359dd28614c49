// Music-reactive lighting: the music styles kept in "AudioFile.json", the
// audio capture window (another program on the message bus, found by its
// class and title each time something goes to it), the spectrum and level
// frames it sends, and the audio colours of a page's lighting panel.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/DeviceCatalogue.h"
#include "core/MainWindowMessages.h"
#include "core/StringHelpers.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/KeyNumberText.h"
#include "panels/LightControlUI.h"
#include "panels/MsgWnd.h"
#include "platform/base/DebugLog.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"

namespace {

constexpr const wchar_t* kAudioFileName = L"AudioFile.json";
// The capture window: class and title made from the product name.
constexpr const wchar_t* kAudioRecordClass = L"QOVA T318 Pro DeviceAudioRecord";
constexpr const wchar_t* kAudioRecordTitle = L"QOVA T318 Pro DeviceAUDIORECORD";
// A capture window that does not answer holds nothing up for longer.
constexpr UINT kAudioRecordTimeoutMs = 1500;
constexpr int kSpectrumValues = 500;
constexpr int kBands = 25;

// An integer member as a byte or int; anything else (text, fraction, bool,
// object) reads 0.
std::int64_t IntegerOf(const Json::Value& v) {
  if (v.isBool() || !(v.isInt64() || v.isUInt64())) return 0;
  return v.isInt64() ? v.asInt64() : static_cast<std::int64_t>(v.asUInt64() & 0x7FFFFFFFFFFFFFFFull);
}

CDuiString StringOf(const Json::Value& v) {
  return v.isString() ? CDuiString::FromUtf8(v.asString()) : CDuiString();
}

std::string Member(const char* prefix, int n) { return std::string(prefix) + std::to_string(n); }

CLightControlUI* PanelOf(CZarvikUSBDevice* page) {
  return page ? dynamic_cast<CLightControlUI*>(page->GetLightPanel()) : nullptr;
}

bool HasControl(CLightControlUI* panel, const CDuiString& name) {
  CPaintManagerUI* pm = panel ? panel->GetManager() : nullptr;
  if (pm && pm->FindSubControlByName(panel, name.GetData())) return true;
  DebugOutputF("light panel: no control %ls\n", name.GetData());
  return false;
}

void SetBackground(AudioLightRecord& r, DWORD argb) {
  r.bkRed = static_cast<BYTE>((argb >> 16) & 0xFF);
  r.bkGreen = static_cast<BYTE>((argb >> 8) & 0xFF);
  r.bkBlue = static_cast<BYTE>(argb & 0xFF);
}

void SetForeground(AudioLightRecord& r, DWORD argb) {
  r.fgRed = static_cast<BYTE>((argb >> 16) & 0xFF);
  r.fgGreen = static_cast<BYTE>((argb >> 8) & 0xFF);
  r.fgBlue = static_cast<BYTE>(argb & 0xFF);
}

// The page audio rows' tail: no device write.
void StoreAudio(CZarvikUSBDevice& page, const AudioLightRecord& record) {
  page.SetAudioLightInfo(record);
  page.SaveProfile();
  page.ApplyProfile();
}

}  // namespace

// --- the file ---

void CMainWnd::SetAudioFilePath(const CDuiString& path) {
  if (!path.IsEmpty()) m_sAudioFilePath = path;
}

void CMainWnd::LoadAudioFile() {
  SetAudioFilePath(GetUserDataPath() + kAudioFileName);
  JsonFileState state = JsonFileState::kOk;
  const Json::Value file = ReadJsonFile(m_sAudioFilePath, &state);
  m_audioDocument = file.isObject() && file.isMember("Device") && file["Device"].isObject() ? file["Device"] : Json::Value();
  if (m_audioDocument.isNull()) {
    const Json::Value defaults = ReadJsonFile(GetDefaultDataPath() + kAudioFileName);
    if (!defaults.isObject() || !defaults["Device"].isObject()) {
      // Without the defaults' copy the user's file stays as it is.
      DebugOutput(L"AudioFile.json: no usable defaults");
    } else {
      // What the user's file held is kept beside it before it is replaced.
      const bool kept = state == JsonFileState::kMissing || state == JsonFileState::kEmpty ||
                        (state == JsonFileState::kCorrupt ? !CorruptCopyOf(m_sAudioFilePath).IsEmpty()
                                                          : !KeepFileAside(m_sAudioFilePath).IsEmpty());
      if (!kept || WriteJsonFile(m_sAudioFilePath, defaults) != 0) DebugOutput(L"AudioFile.json: defaults not written");
      m_audioDocument = defaults["Device"];
    }
  }
  SendAudioLightColor(LoadAudioLightInfo());
}

AudioLightInfo CMainWnd::LoadAudioLightInfo() {
  AudioLightInfo info;
  // Read through a const reference: a lookup must not add members.
  const Json::Value& document = m_audioDocument;
  const Json::Value& styles = document.isObject() ? document["AudioLightInfo"] : Json::Value::nullSingleton();
  if (styles.isObject()) {
    const std::int64_t style = IntegerOf(styles["nAudioStyle"]);
    info.selectedStyle = style >= 0 && style <= 3 ? static_cast<int>(style) : 0;
    for (int i = 0; i < 4; ++i) {
      info.styleNames[i] = StringOf(styles[Member("nStyleName", i + 1)]);
      info.colors[i][0] = static_cast<std::uint8_t>(IntegerOf(styles[Member("nStyleR", i)]) & 0xFF);
      info.colors[i][1] = static_cast<std::uint8_t>(IntegerOf(styles[Member("nStyleG", i)]) & 0xFF);
      info.colors[i][2] = static_cast<std::uint8_t>(IntegerOf(styles[Member("nStyleB", i)]) & 0xFF);
    }
  }
  m_audioLightInfo = info;
  return info;
}

void CMainWnd::SaveAudioLightInfo(const AudioLightInfo& info) {
  m_audioLightInfo = info;
  if (!m_audioDocument.isObject()) m_audioDocument = Json::Value(Json::objectValue);
  Json::Value& styles = m_audioDocument["AudioLightInfo"];
  if (!styles.isObject()) styles = Json::Value(Json::objectValue);
  styles["nAudioStyle"] = info.selectedStyle;
  for (int i = 0; i < 4; ++i) {
    styles[Member("nStyleName", i + 1)] = info.styleNames[i].ToUtf8();
    styles[Member("nStyleR", i)] = info.colors[i][0];
    styles[Member("nStyleG", i)] = info.colors[i][1];
    styles[Member("nStyleB", i)] = info.colors[i][2];
  }
}

bool CMainWnd::SaveAudioFile() {
  if (WriteAudioDocument(m_audioDocument, m_sAudioFilePath)) return true;
  ShowMessageBox(m_hWnd, L"", L"music_save_erro_text", m_nDpi, true, 0);
  return false;
}

bool CMainWnd::WriteAudioDocument(Json::Value document, const CDuiString& path) {
  if (path.IsEmpty()) return false;
  JsonFileState state = JsonFileState::kOk;
  Json::Value file = ReadJsonFile(path, &state);
  if (!file.isObject()) {
    // Only a file whose bytes are kept aside may be replaced by a new one.
    if (state == JsonFileState::kCorrupt && CorruptCopyOf(path).IsEmpty()) return false;
    if (state == JsonFileState::kOk && KeepFileAside(path).IsEmpty()) return false;
    file = Json::Value(Json::objectValue);
  }
  file["Device"] = std::move(document);
  return WriteJsonFile(path, file) == 0;
}

void CMainWnd::ResetAudioLightInfo() {
  const Json::Value defaults = ReadJsonFile(GetDefaultDataPath() + kAudioFileName);
  if (!defaults.isObject() || !defaults["Device"].isObject()) {
    DebugOutput(L"AudioFile.json: no usable defaults, nothing reset");
    return;
  }
  if (m_sAudioFilePath.IsEmpty()) SetAudioFilePath(GetUserDataPath() + kAudioFileName);
  if (WriteJsonFile(m_sAudioFilePath, defaults) != 0) DebugOutput(L"AudioFile.json: defaults not written");
  m_audioDocument = defaults["Device"];
  LoadAudioLightInfo();
}

// --- the capture window ---

HWND CMainWnd::FindAudioCaptureWindow() {
  m_hAudioRecordWnd = FindWindowW(kAudioRecordClass, kAudioRecordTitle);
  return m_hAudioRecordWnd;
}

bool CMainWnd::SendToAudioCapture(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND capture = FindAudioCaptureWindow();
  if (!capture) return false;
  ULONG_PTR result = 0;
  return SendMessageTimeoutW(capture, message, wParam, lParam, SMTO_BLOCK, kAudioRecordTimeoutMs, &result) != 0;
}

void CMainWnd::SendAudioLightColor(const AudioLightInfo& info) {
  const int style = info.selectedStyle >= 0 && info.selectedStyle <= 3 ? info.selectedStyle : 0;
  const std::uint8_t* rgb = info.colors[style];
  // Three little-endian int32, then 28 zero bytes; a green of 0 goes as 1.
  BYTE block[40] = {};
  block[0] = rgb[0];
  block[4] = rgb[1] ? rgb[1] : 1;
  block[8] = rgb[2];
  COPYDATASTRUCT data;
  data.dwData = COPYDATA_AUDIO_COLOR;
  data.cbData = sizeof block;
  data.lpData = block;
  SendToAudioCapture(WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data));
}

void CMainWnd::NotifyAudioRecord() {
  // One that does not answer is not asked again.
  for (WPARAM command : {2, 4, 5})
    if (!SendToAudioCapture(WM_AUDIORECORD_COMMAND, command, 0)) break;
}

// --- spectrum and levels ---

void CMainWnd::GetBandStatistics(const std::int64_t* values, int count, std::int32_t& mean) {
  std::int64_t sum = mean;
  for (int i = 0; i < count; ++i) sum += values[i];
  mean = static_cast<std::int32_t>(std::min<std::int64_t>(sum / 4, std::numeric_limits<std::int32_t>::max()));
}

void CMainWnd::OnAudioSpectrum() {
  ++m_nSpectrumFrames;
  std::int64_t d[kSpectrumValues];
  for (int i = 0; i < kSpectrumValues; ++i)
    d[i] = std::llabs(static_cast<std::int64_t>(m_spectrum[static_cast<std::size_t>(i)]) -
                      m_prevSpectrum[static_cast<std::size_t>(i)]);
  m_prevSpectrum = m_spectrum;
  for (int j = 0; j < kBands; ++j) GetBandStatistics(&d[5 * j], 4, m_bandMeans[static_cast<std::size_t>(j)]);
  if (m_nSpectrumFrames <= 2) return;
  m_nSpectrumFrames = 0;
  std::array<std::int32_t, kSpectrumValues> bands{};
  std::copy(m_bandMeans.begin(), m_bandMeans.end(), bands.begin());
  qova::CriticalSectionLock lock(m_pageListLock);
  if (!m_keyboardPages.empty()) m_keyboardPages.front()->SetAudioSpectrum(bands.data(), kSpectrumValues);
}

void CMainWnd::OnAudioLevels() {
  qova::CriticalSectionLock lock(m_pageListLock);
  if (!m_keyboardPages.empty())
    m_keyboardPages.front()->SetAudioLevels(m_levels.data(), static_cast<int>(m_levels.size()));
}

// --- the audio colours of a page's lighting panel ---

void CMainWnd::RefreshAudioLight() {
  if (CZarvikUSBDevice* page = GetCurrentDevice()) StoreAudio(*page, page->GetAudioLightInfo(1));
}

void CMainWnd::OnAudioColorTypeCheck() {
  if (CZarvikUSBDevice* page = GetCurrentDevice()) StoreAudio(*page, page->GetAudioLightInfo(0));
}

void CMainWnd::OnAudioPaletteChanged() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, L"deng_audioColor_Pallet")) return;
  const DWORD colour = panel->GetAudioPaletteColor();
  AudioLightRecord record = page->GetAudioLightInfo(1);
  if (record.colorType) SetForeground(record, colour);
  else SetBackground(record, colour);
  StoreAudio(*page, record);
}

void CMainWnd::OnAudioPresetColorClick(int n) {
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  CDuiString name;
  name.Format(L"audiocolor_option_%d", n);
  if (!panel || !HasControl(panel, name)) return;
  const DWORD colour = panel->GetLightAudioColor(n);
  AudioLightRecord record = page->GetAudioLightInfo(1);
  if (record.colorType) {
    SetForeground(record, colour);
    record.sevenColor = 0;
  } else {
    SetBackground(record, colour);
  }
  StoreAudio(*page, record);
}

void CMainWnd::OnAudioRgbEdit(int component) {
  static const wchar_t* const kBoxes[3] = {L"deng_audioedit_R", L"deng_audioedit_G", L"deng_audioedit_B"};
  if (component < 0 || component > 2) return;
  CZarvikUSBDevice* page = GetCurrentDevice();
  CLightControlUI* panel = PanelOf(page);
  if (!panel || !HasControl(panel, kBoxes[component])) return;
  const CDuiString text = panel->GetAudioRgb(component);
  const auto value = static_cast<BYTE>(text.IsEmpty() ? 0 : std::clamp(LeadingDecimal(text), 0, 255));
  AudioLightRecord record = page->GetAudioLightInfo(0);
  if (record.colorType) {
    (component == 0 ? record.fgRed : component == 1 ? record.fgGreen : record.fgBlue) = value;
    record.sevenColor = 0;
  } else {
    (component == 0 ? record.bkRed : component == 1 ? record.bkGreen : record.bkBlue) = value;
  }
  StoreAudio(*page, record);
}

void CMainWnd::ClearAudioBackground() {
  CZarvikUSBDevice* page = GetCurrentDevice();
  if (!page) return;
  AudioLightRecord record = page->GetAudioLightInfo(1);
  SetBackground(record, 0);
  StoreAudio(*page, record);
}
