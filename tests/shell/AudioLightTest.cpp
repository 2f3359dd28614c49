// Music-reactive lighting: "AudioFile.json" read and written, the spectrum
// and level frames reduced and handed to the first keyboard page, and the
// audio capture window as a peer program on the bus (qova-msg-peer).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MainWndFixture.h"
#include "core/MainWindowMessages.h"
#include "core/StringHelpers.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "panels/MsgWnd.h"
#include "platform/msg/PeerProcess.h"
#include "shell/MainWnd.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::ScopedEnv;
using qova::test::ScratchDir;

const std::string kAppDir = std::string(QOVA_SOURCE_DIR) + "/resources";

// A keyboard page that keeps what it is handed.
class RecordingPage : public CZarvikUSBDevice {
 public:
  void SetAudioSpectrum(const std::int32_t* values, int count) override {
    spectra.emplace_back(values, values + count);
  }
  void SetAudioLevels(const std::int32_t* values, int count) override { levels.emplace_back(values, values + count); }
  std::vector<std::vector<std::int32_t>> spectra;
  std::vector<std::vector<std::int32_t>> levels;
};

Json::Value Parse(const std::string& text) {
  Json::Value v;
  std::istringstream(text) >> v;
  return v;
}

// The main window's file and frame handling, without a window.
class AudioFileTest : public ::testing::Test {
 protected:
  std::string UserFile() { return dir_.path() + "/data/QOVA T318 Pro Device/AudioFile.json"; }
  void WriteUserFile(const std::string& text) { dir_.Write("data/QOVA T318 Pro Device/AudioFile.json", text); }
  Json::Value ReadUserFile() { return Parse(ScratchDir::Read(UserFile())); }

  ScratchDir dir_;
  ScopedEnv data_{"XDG_DATA_HOME", dir_.path() + "/data"};
  ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
  CMainWnd wnd_;
};

TEST_F(AudioFileTest, TheStylesAreReadTolerantlyAndWrittenBackBesideEverythingElse) {
  WriteUserFile(R"({"Other": [1, 2], "Device": {"Keep": "x", "AudioLightInfo": {
      "nAudioStyle": 2, "nStyleName1": "第一组", "nStyleName2": 7, "nStyleName4": "Four",
      "nStyleR0": 260, "nStyleG0": "5", "nStyleB0": true, "nStyleR2": 4, "nStyleG2": 0, "nStyleB2": 7,
      "nStyleR3": 1.5, "Extra": 3}}})");
  wnd_.LoadAudioFile();
  const AudioLightInfo info = wnd_.m_audioLightInfo;
  EXPECT_EQ(info.selectedStyle, 2);
  EXPECT_EQ(info.styleNames[0], CDuiString(L"第一组"));
  EXPECT_TRUE(info.styleNames[1].IsEmpty());  // not a string
  EXPECT_TRUE(info.styleNames[2].IsEmpty());  // missing
  EXPECT_EQ(info.styleNames[3], CDuiString(L"Four"));
  // Integers keep their low 8 bits; text, bool and fractions read 0.
  EXPECT_EQ((std::array<int, 3>{info.colors[0][0], info.colors[0][1], info.colors[0][2]}), (std::array<int, 3>{4, 0, 0}));
  EXPECT_EQ((std::array<int, 3>{info.colors[2][0], info.colors[2][1], info.colors[2][2]}), (std::array<int, 3>{4, 0, 7}));
  EXPECT_EQ(info.colors[3][0], 0);

  AudioLightInfo edited = info;
  edited.selectedStyle = 1;
  edited.styleNames[2] = L"第三组";
  edited.colors[1][1] = 9;
  wnd_.SaveAudioLightInfo(edited);
  ASSERT_TRUE(wnd_.SaveAudioFile());
  const Json::Value file = ReadUserFile();
  EXPECT_EQ(file["Other"], Parse("[1, 2]"));
  EXPECT_EQ(file["Device"]["Keep"].asString(), "x");
  const Json::Value& styles = file["Device"]["AudioLightInfo"];
  EXPECT_EQ(styles["Extra"].asInt(), 3);
  const Json::Value want = Parse(R"({"nAudioStyle": 1, "nStyleName1": "第一组", "nStyleName2": "",
      "nStyleName3": "第三组", "nStyleName4": "Four", "nStyleR0": 4, "nStyleG0": 0, "nStyleB0": 0,
      "nStyleR1": 0, "nStyleG1": 9, "nStyleB1": 0, "nStyleR2": 4, "nStyleG2": 0, "nStyleB2": 7,
      "nStyleR3": 0, "nStyleG3": 0, "nStyleB3": 0, "Extra": 3})");
  EXPECT_EQ(styles, want) << styles.toStyledString();
  // The names are kept as UTF-8, not escaped.
  EXPECT_NE(ScratchDir::Read(UserFile()).find("第三组"), std::string::npos);
}

TEST_F(AudioFileTest, AStyleOutsideTheFourReadsZero) {
  for (const char* style : {"7", "-1", "\"2\"", "null"}) {
    WriteUserFile(std::string(R"({"Device": {"AudioLightInfo": {"nAudioStyle": )") + style + "}}}");
    wnd_.LoadAudioFile();
    EXPECT_EQ(wnd_.m_audioLightInfo.selectedStyle, 0) << style;
  }
}

TEST_F(AudioFileTest, AFileWithoutDeviceIsKeptAsideAndTakesTheDefaults) {
  WriteUserFile(R"({"Somebody": "else's"})");
  wnd_.LoadAudioFile();
  EXPECT_EQ(wnd_.m_audioLightInfo.styleNames[2], CDuiString(L"第三组"));
  EXPECT_TRUE(ReadUserFile()["Device"]["AudioLightInfo"].isObject());
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/data/QOVA T318 Pro Device"))
    if (e.path().filename().string().rfind("AudioFile.json.", 0) == 0)
      kept = ScratchDir::Read(e.path().string()) == R"({"Somebody": "else's"})";
  EXPECT_TRUE(kept);
}

TEST_F(AudioFileTest, WithoutTheDefaultsTheUsersFileStaysAsItIs) {
  ScratchDir bare;
  ScopedEnv noDefaults{"QOVA_APP_DIR", bare.path()};
  const std::string text = R"({"Device": "not an object"})";
  WriteUserFile(text);
  wnd_.LoadAudioFile();
  EXPECT_EQ(ScratchDir::Read(UserFile()), text);
  EXPECT_EQ(wnd_.m_audioLightInfo.selectedStyle, 0);
  wnd_.ResetAudioLightInfo();
  EXPECT_EQ(ScratchDir::Read(UserFile()), text);
}

TEST_F(AudioFileTest, AFailedWriteIsShown) {
  std::vector<std::string> boxes;
  SetMessageBoxScript([&](const MessageBoxRequest& r) {
    boxes.push_back(r.text.ToUtf8() + (r.textIsKey ? " key" : ""));
    return 1;
  });
  wnd_.SetAudioFilePath(CDuiString::FromUtf8(dir_.path() + "/no such folder/AudioFile.json"));
  EXPECT_FALSE(wnd_.SaveAudioFile());
  SetMessageBoxScript(nullptr);
  EXPECT_EQ(boxes, std::vector<std::string>{"music_save_erro_text key"});
}

TEST_F(AudioFileTest, ThreeSpectraMakeOneHandOverWithTheMeansCarried) {
  RecordingPage keyboard;
  wnd_.AddPageToList(wnd_.m_keyboardPages, &keyboard);
  auto frame = [&](std::int32_t base) {
    for (int i = 0; i < 500; ++i) wnd_.m_spectrum[static_cast<std::size_t>(i)] = base + i;
    wnd_.OnAudioSpectrum();
  };
  frame(100);  // d = 100 + i
  frame(40);   // d = 60
  EXPECT_TRUE(keyboard.spectra.empty());
  frame(40);   // d = 0
  ASSERT_EQ(keyboard.spectra.size(), 1u);
  const std::vector<std::int32_t>& bands = keyboard.spectra[0];
  ASSERT_EQ(bands.size(), 500u);
  for (int j = 0; j < 25; ++j) {
    // Band j takes d[5j] .. d[5j+3]; each frame's mean carries the last.
    std::int64_t mean = 0;
    mean = (mean + 4 * (100 + 5 * j) + 6) / 4;
    mean = (mean + 4 * 60) / 4;
    mean = mean / 4;
    EXPECT_EQ(bands[static_cast<std::size_t>(j)], mean) << j;
  }
  for (std::size_t i = 25; i < 500; ++i) ASSERT_EQ(bands[i], 0);
  // A repeated frame quarters every mean.
  const std::int32_t before = wnd_.m_bandMeans[3];
  frame(40);
  EXPECT_EQ(wnd_.m_bandMeans[3], before / 4);
  wnd_.m_keyboardPages.clear();
}

TEST_F(AudioFileTest, ExtremeSpectraStayInRangeAndWithoutAKeyboardAreOnlyStored) {
  for (std::int32_t v : {INT_MIN, INT_MAX, INT_MIN}) {
    wnd_.m_spectrum.fill(v);
    wnd_.OnAudioSpectrum();
  }
  for (std::int32_t mean : wnd_.m_bandMeans) EXPECT_EQ(mean, INT_MAX);
  EXPECT_EQ(wnd_.m_nSpectrumFrames, 0);
  wnd_.m_levels = {1, 2, 3, 4, 5, 6};
  wnd_.OnAudioLevels();  // nobody to hand them to
  RecordingPage keyboard;
  wnd_.AddPageToList(wnd_.m_keyboardPages, &keyboard);
  wnd_.OnAudioLevels();
  ASSERT_EQ(keyboard.levels.size(), 1u);
  EXPECT_EQ(keyboard.levels[0], (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
  wnd_.m_keyboardPages.clear();
}

// The window with the capture program beside it.
class AudioCaptureTest : public qova::test::MainWndFixture {
 protected:
  static std::vector<std::string> Listener(int count, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"listen", "--title", "QOVA T318 Pro DeviceAUDIORECORD", "--class",
                                      "QOVA T318 Pro DeviceAudioRecord", "--register",
                                      "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}", "--dump", "--count",
                                      std::to_string(count), "--timeout-ms", "20000"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  void SetUp() override {
    // The styles the window starts with: style 2 is (4, 0, 7).
    scratch_.Write("data/QOVA T318 Pro Device/AudioFile.json",
                   R"({"Device": {"AudioLightInfo": {"nAudioStyle": 2, "nStyleR2": 4, "nStyleG2": 0, "nStyleB2": 7}}})");
  }
  void Start() { MainWndFixture::SetUp(); }

  ScratchDir scratch_;
  ScopedEnv data_{"XDG_DATA_HOME", scratch_.path() + "/data"};
  ScopedEnv app_{"QOVA_APP_DIR", kAppDir};
};

const std::string kStyle2Colour = "040000000100000007000000" + std::string(56, '0');

TEST_F(AudioCaptureTest, TheCaptureWindowHearsTheColourAtStartAndTheEndAtExit) {
  qova::test::PeerProcess capture(Listener(4));
  ASSERT_TRUE(capture.started());
  ASSERT_EQ(capture.ReadLine().rfind("ready", 0), 0u);
  Start();
  const std::string colour = capture.ReadLine();
  EXPECT_EQ(colour.rfind("copydata kind=10 size=40 ", 0), 0u) << colour;
  EXPECT_NE(colour.find("bytes=" + kStyle2Colour), std::string::npos) << colour;
  wnd_.StopWorkerThreads();
  for (int command : {2, 4, 5})
    EXPECT_EQ(capture.ReadLine(), "message {4695579F-999A-41d4-9FAF-EFFCE93EBE19} " + std::to_string(command) + " 0");
  EXPECT_EQ(capture.Wait(), 0);
}

TEST_F(AudioCaptureTest, NoCaptureWindowOrASlowOneHoldsNothingUp) {
  Start();
  auto t0 = std::chrono::steady_clock::now();
  wnd_.NotifyAudioRecord();
  wnd_.SendAudioLightColor(wnd_.m_audioLightInfo);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
  // One that takes 5 s per message: one time-out, and it is not asked again.
  qova::test::PeerProcess slow(Listener(3, {"--delay-ms", "5000", "--quiet"}));
  ASSERT_EQ(slow.ReadLine().rfind("ready", 0), 0u);
  t0 = std::chrono::steady_clock::now();
  wnd_.NotifyAudioRecord();
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, std::chrono::milliseconds(1400));
  EXPECT_LT(took, std::chrono::milliseconds(2500));
}

TEST_F(AudioCaptureTest, FramesFromThePeerReachTheFirstKeyboardPage) {
  Start();
  RecordingPage keyboard;
  {
    qova::CriticalSectionLock lock(wnd_.PageListLock());
    wnd_.m_keyboardPages.insert(wnd_.m_keyboardPages.begin(), &keyboard);
  }
  std::string levels;
  for (int v : {9, 8, 7, 6, 5, 4}) {
    char word[9];
    std::snprintf(word, sizeof word, "%02x000000", v);
    levels += word;
  }
  qova::test::PeerProcess sender({"copydata", "--title", "QOVA T318 Pro Device", "--kind", "2", "--hex", levels});
  EXPECT_EQ(sender.Wait(), 0);
  for (int k = 0; k < 3; ++k) {
    qova::test::PeerProcess spectrum({"copydata", "--title", "QOVA T318 Pro Device", "--kind", "1", "--size", "2000"});
    EXPECT_EQ(spectrum.Wait(), 0);
  }
  // A frame longer than its buffer is cut to it.
  qova::test::PeerProcess big({"copydata", "--title", "QOVA T318 Pro Device", "--kind", "2", "--size", "4000"});
  EXPECT_EQ(big.Wait(), 0);
  {
    qova::CriticalSectionLock lock(wnd_.PageListLock());
    std::erase(wnd_.m_keyboardPages, &keyboard);
  }
  ASSERT_GE(keyboard.levels.size(), 1u);
  EXPECT_EQ(keyboard.levels[0], (std::vector<std::int32_t>{9, 8, 7, 6, 5, 4}));
  EXPECT_EQ(keyboard.levels.size(), 2u);
  EXPECT_EQ(keyboard.spectra.size(), 1u);
}

}  // namespace
