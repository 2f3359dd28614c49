// The screen frames: the device's pixel format, the frame and index files,
// the defaults copied on a load, and saves that never lose the old set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/StringHelpers.h"
#include "pages/screen/ScreenFrame.h"
#include "pages/screen/ScreenFrameStore.h"
#include "support/ScratchDir.h"

using namespace qova::screen;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<BYTE>;

// A frame whose cell k has a colour of its own.
ScreenFrame Painted(int seed) {
  ScreenFrame f;
  for (int k = 0; k < kCells; ++k)
    f.cells[static_cast<std::size_t>(k)] = {static_cast<BYTE>(k + seed), static_cast<BYTE>(k >> 8),
                                            static_cast<BYTE>(seed), k % 2};
  f.pen = {1, 2, static_cast<BYTE>(seed)};
  f.background = {250, 251, 252};
  return f;
}

struct Folders {
  qova::test::ScratchDir user;
  qova::test::ScratchDir defaults;
  ScreenFolders Get() const { return {user.path() + "/", defaults.path() + "/"}; }
};

void WriteSet(const std::string& folder, int set, const std::vector<std::pair<std::string, int>>& frames) {
  std::vector<std::string> names;
  for (const auto& [name, seed] : frames) {
    names.push_back(name);
    if (seed >= 0) WriteJsonFile(CDuiString::FromUtf8(folder + name + ".json"), FrameToJson(Painted(seed)));
  }
  WriteJsonFile(CDuiString::FromUtf8(folder + WideToUtf8(IndexFileName(set))), MakeIndex(names));
}

std::vector<std::string> IndexOf(const std::string& folder, int set) {
  return IndexNames(ReadJsonFile(CDuiString::FromUtf8(folder + WideToUtf8(IndexFileName(set)))));
}

}  // namespace

TEST(ScreenPixels, Rgb565BytesAndSlots) {
  struct Case {
    BYTE r, g, b;
    Bytes want;
  };
  const Case cases[] = {
      {255, 255, 255, {0xFF, 0xFF}}, {255, 0, 0, {0xF8, 0x00}}, {8, 4, 8, {0x08, 0x21}},
      {7, 3, 7, {0x00, 0x00}},       {0, 255, 0, {0x07, 0xE0}}, {0, 0, 255, {0x00, 0x1F}},
  };
  for (const Case& c : cases) {
    ScreenFrame f;
    f.cells.back() = {c.r, c.g, c.b, 0};
    f.cells.front() = {c.r, c.g, c.b, 1};  // the Flag plays no part
    Bytes slot(kSlotSize, 0xAA);
    WriteRgb565Slot(f.cells.data(), slot.data());
    EXPECT_EQ(Bytes(slot.begin(), slot.begin() + 2), c.want) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    EXPECT_EQ(Bytes(slot.begin() + 30718, slot.begin() + 30720), c.want);
  }
  // A black slot: 30720 zero bytes, then 2048 of 0xFF; the same from a null file.
  Bytes want(kSlotSize, 0x00);
  std::fill(want.begin() + 30720, want.end(), 0xFF);
  Bytes slot(kSlotSize, 0xAA);
  WriteRgb565Slot(ScreenFrame().cells.data(), slot.data());
  EXPECT_EQ(slot, want);
  std::fill(slot.begin(), slot.end(), 0xAA);
  WriteRgb565Slot(Json::Value(), slot.data());
  EXPECT_EQ(slot, want);
}

TEST(ScreenPixels, PointsOutsideTheScreenAreIgnored) {
  ScreenFrame f;
  const ScreenPixel red{255, 0, 0, 1};
  for (auto [r, c] : {std::pair{96, 0}, {0, 160}, {-1, 5}, {5, -1}, {1000, 1000}}) EXPECT_FALSE(f.SetPoint(r, c, red));
  EXPECT_EQ(f, ScreenFrame());
  EXPECT_TRUE(f.SetPoint(95, 159, red));
  EXPECT_EQ(f.cells[15359], red);
}

TEST(ScreenFiles, FrameRoundTripAndMissingMembers) {
  qova::test::ScratchDir dir;
  const ScreenFrame f = Painted(7);
  const CDuiString path = CDuiString::FromUtf8(dir / "f.json");
  ASSERT_EQ(WriteJsonFile(path, FrameToJson(f)), 0);
  const ScreenFrame back = FrameFromJson(ReadJsonFile(path));
  EXPECT_EQ(back, f);
  EXPECT_EQ(back.cells[15359], f.cells[15359]);
  EXPECT_EQ(back.cells[15359].Flag, 1);
  // Missing members read as 0.
  Json::Value doc;
  doc["Pixel"][0]["Red"] = 9;
  const ScreenFrame sparse = FrameFromJson(doc);
  EXPECT_EQ(sparse.cells[0], (ScreenPixel{9, 0, 0, 0}));
  EXPECT_EQ(sparse.pen, ScreenColor{});
}

TEST(ScreenFiles, FrameNames) {
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "a\nb"}) EXPECT_FALSE(IsUsableFrameName(bad)) << bad;
  for (const char* good : {"e_ScreenCustom1_0", "frame..2", "名前"}) EXPECT_TRUE(IsUsableFrameName(good)) << good;
  EXPECT_EQ(FrameNameFor(0, 0), "e_ScreenCustom1_0");
  EXPECT_EQ(FrameNameFor(1, 12), "e_ScreenCustom2_12");
}

TEST(ScreenFiles, SaveRangesSplitTheSet) {
  using R = std::vector<std::pair<int, int>>;
  EXPECT_EQ(SaveRanges(6), (R{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}}));
  EXPECT_EQ(SaveRanges(5), (R{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  EXPECT_EQ(SaveRanges(1), (R{{0, 0}}));
  EXPECT_EQ(SaveRanges(80), (R{{0, 15}, {16, 31}, {32, 47}, {48, 63}, {64, 79}}));
}

// Missing files come from the defaults folder, with every frame they name.
TEST(ScreenStore, LoadCopiesDefaultsAndSkipsWhatItCannotRead) {
  Folders f;
  WriteSet(f.defaults.path() + "/", 1, {{"e_ScreenCustom2_0", 3}, {"gone", -1}});
  ScreenFrameStore store;
  const LoadedSet loaded = store.ReadSet(f.Get(), 1);
  ASSERT_EQ(loaded.frames.size(), 1u);
  EXPECT_EQ(loaded.frames[0].name, "e_ScreenCustom2_0");
  EXPECT_EQ(loaded.frames[0].frame, Painted(3));
  EXPECT_EQ(loaded.skipped, 1);
  EXPECT_FALSE(loaded.blank);
  EXPECT_TRUE(fs::exists(f.user / "ScreenFrame2.json"));
  EXPECT_TRUE(fs::exists(f.user / "e_ScreenCustom2_0.json"));

  // An empty index: one blank frame.
  WriteJsonFile(CDuiString::FromUtf8(f.user / "ScreenFrame1.json"), MakeIndex({}));
  const LoadedSet blank = store.ReadSet(f.Get(), 0);
  ASSERT_EQ(blank.frames.size(), 1u);
  EXPECT_TRUE(blank.blank);
  EXPECT_EQ(blank.frames[0].frame, ScreenFrame());
  EXPECT_EQ(blank.frames[0].frame.pen, (ScreenColor{255, 255, 255}));
}

TEST(ScreenStore, CorruptIndexIsKeptAsideBeforeTheDefaultReplacesIt) {
  Folders f;
  WriteSet(f.defaults.path() + "/", 0, {{"e_ScreenCustom1_0", 1}});
  f.user.Write("ScreenFrame1.json", "{ \"Frame\": [ broken");
  ScreenFrameStore store;
  EXPECT_EQ(store.ReadSet(f.Get(), 0).frames.size(), 1u);
  const CDuiString aside = CorruptCopyOf(CDuiString::FromUtf8(f.user / "ScreenFrame1.json"));
  ASSERT_FALSE(aside.IsEmpty());
  EXPECT_EQ(qova::test::ScratchDir::Read(aside.ToUtf8()), "{ \"Frame\": [ broken");
  EXPECT_EQ(IndexOf(f.user.path() + "/", 0), std::vector<std::string>{"e_ScreenCustom1_0"});
}

// A name that leaves the folder is neither read nor deleted.
TEST(ScreenStore, UnusableNamesAreNeverReadOrDeleted) {
  Folders f;
  const std::string outside = f.user.path() + "/../x.json";
  WriteJsonFile(CDuiString::FromUtf8(outside), FrameToJson(Painted(1)));
  WriteSet(f.user.path() + "/", 0, {{"../x", -1}, {"", -1}, {"e_ScreenCustom1_5", 2}});
  ScreenFrameStore store;
  const LoadedSet loaded = store.ReadSet(f.Get(), 0);
  ASSERT_EQ(loaded.frames.size(), 1u);
  EXPECT_EQ(loaded.frames[0].name, "e_ScreenCustom1_5");
  EXPECT_EQ(loaded.skipped, 2);
  EXPECT_EQ(store.SaveAllNow(f.Get(), 0, {Painted(4)}), 0);
  EXPECT_TRUE(fs::exists(outside));
  fs::remove(outside);
  EXPECT_EQ(IndexOf(f.user.path() + "/", 0), std::vector<std::string>{"e_ScreenCustom1_0"});
  EXPECT_FALSE(fs::exists(f.user / "e_ScreenCustom1_5.json"));
}

TEST(ScreenStore, SaveFrameNamesNewFramesByTheFirstFreeNumber) {
  Folders f;
  ScreenFrameStore store;
  // Empty index: entry 0.
  NamedFrame first{"", Painted(1)};
  ASSERT_EQ(store.SaveFrame(f.Get(), 0, first), 0);
  EXPECT_EQ(first.name, "e_ScreenCustom1_0");
  EXPECT_EQ(IndexOf(f.user.path() + "/", 0), std::vector<std::string>{"e_ScreenCustom1_0"});
  // After a delete left 0 and 2, a new frame takes 1; a listed one keeps its file.
  WriteSet(f.user.path() + "/", 0, {{"e_ScreenCustom1_0", 1}, {"e_ScreenCustom1_2", 2}});
  NamedFrame added{"", Painted(5)};
  ASSERT_EQ(store.SaveFrame(f.Get(), 0, added), 0);
  EXPECT_EQ(added.name, "e_ScreenCustom1_1");
  NamedFrame listed{"e_ScreenCustom1_2", Painted(6)};
  ASSERT_EQ(store.SaveFrame(f.Get(), 0, listed), 0);
  EXPECT_EQ(IndexOf(f.user.path() + "/", 0),
            (std::vector<std::string>{"e_ScreenCustom1_0", "e_ScreenCustom1_2", "e_ScreenCustom1_1"}));
  const LoadedSet loaded = store.ReadSet(f.Get(), 0);
  ASSERT_EQ(loaded.frames.size(), 3u);
  EXPECT_EQ(loaded.frames[0].frame, Painted(1));
  EXPECT_EQ(loaded.frames[1].frame, Painted(6));
  EXPECT_EQ(loaded.frames[2].frame, Painted(5));
}

TEST(ScreenStore, SaveAllRenamesInOrderAndAFailedWriteKeepsTheOldSet) {
  Folders f;
  const std::string user = f.user.path() + "/";
  WriteSet(user, 0, {{"e_ScreenCustom1_3", 1}, {"e_ScreenCustom1_9", 2}, {"mine", 3}});
  ScreenFrameStore store;
  std::vector<ScreenFrame> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(Painted(10 + i));

  store.FailWriteAtForTest(3);
  EXPECT_EQ(store.SaveAllNow(f.Get(), 0, frames), -1);
  EXPECT_EQ(IndexOf(user, 0), (std::vector<std::string>{"e_ScreenCustom1_3", "e_ScreenCustom1_9", "mine"}));
  const LoadedSet kept = store.ReadSet(f.Get(), 0);
  ASSERT_EQ(kept.frames.size(), 3u);
  EXPECT_EQ(kept.frames[0].frame, Painted(1));
  for (const auto& e : fs::directory_iterator(f.user.path()))
    EXPECT_EQ(e.path().string().find(".saving"), std::string::npos) << e.path();

  store.FailWriteAtForTest(-1);
  std::vector<std::string> names;
  store.SaveAll(f.Get(), 0, frames, &names);
  store.WaitForSaves();
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(IndexOf(user, 0), names);
  EXPECT_EQ(names[5], "e_ScreenCustom1_5");
  EXPECT_FALSE(fs::exists(f.user / "mine.json"));
  EXPECT_FALSE(fs::exists(f.user / "e_ScreenCustom1_9.json"));
  const LoadedSet saved = store.ReadSet(f.Get(), 0);
  ASSERT_EQ(saved.frames.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(saved.frames[static_cast<std::size_t>(i)].frame, Painted(10 + i)) << i;
}

TEST(ScreenStore, DeviceBufferHoldsBothSetsInOrder) {
  Folders f;
  const std::string user = f.user.path() + "/";
  ScreenFrameStore store;
  WriteSet(user, 0, {{"a", 1}, {"b", 2}});
  {
    SCOPED_TRACE("no second set");
    const auto buffer = store.BuildDeviceBuffer(f.Get());
    EXPECT_EQ(buffer.count1, 2);
    EXPECT_EQ(buffer.count2, 0);
    EXPECT_EQ(buffer.bytes.size(), 65536u);
  }
  WriteSet(user, 1, {{"c", 3}, {"missing", -1}});
  const auto buffer = store.BuildDeviceBuffer(f.Get());
  EXPECT_EQ(buffer.count1, 2);
  EXPECT_EQ(buffer.count2, 2);
  ASSERT_EQ(buffer.bytes.size(), 4u * 32768u);
  const int seeds[] = {1, 2, 3};
  for (int k = 0; k < 3; ++k) {
    Bytes want(kSlotSize);
    WriteRgb565Slot(Painted(seeds[k]).cells.data(), want.data());
    EXPECT_EQ(Bytes(buffer.bytes.begin() + k * 32768, buffer.bytes.begin() + (k + 1) * 32768), want) << k;
  }
  Bytes black(kSlotSize, 0);
  std::fill(black.begin() + 30720, black.end(), 0xFF);
  EXPECT_EQ(Bytes(buffer.bytes.begin() + 3 * 32768, buffer.bytes.end()), black);
}
