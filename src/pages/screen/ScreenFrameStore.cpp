#include "pages/screen/ScreenFrameStore.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/StringHelpers.h"
#include "platform/base/DebugLog.h"

namespace qova::screen {

namespace {

CDuiString Wide(const std::string& utf8) { return CDuiString::FromUtf8(utf8); }

std::string IndexPath(const std::string& folder, int set) { return folder + WideToUtf8(IndexFileName(set)); }

// The user folder's file, or the defaults folder's copied over it when the
// user's reads as null. A corrupt user file is only replaced once it was
// kept aside.
Json::Value ReadWithDefault(const std::string& userPath, const std::string& defaultPath) {
  JsonFileState state = JsonFileState::kOk;
  Json::Value doc = ReadJsonFile(Wide(userPath), &state);
  if (!doc.isNull()) return doc;
  Json::Value def = ReadJsonFile(Wide(defaultPath));
  if (def.isNull()) return def;
  const bool keptAside = state != JsonFileState::kCorrupt || !CorruptCopyOf(Wide(userPath)).IsEmpty();
  if (keptAside) WriteJsonFile(Wide(userPath), def);
  return def;
}

void RemoveFile(const std::string& path) { std::remove(path.c_str()); }

}  // namespace

std::string FrameFilePath(const std::string& folder, const std::string& name) { return folder + name + ".json"; }

std::vector<std::pair<int, int>> SaveRanges(int count) {
  std::vector<std::pair<int, int>> out;
  if (count > 5) {
    const int q = count / 5;
    for (int w = 0; w < 5; ++w) out.emplace_back(w * q, w == 4 ? count - 1 : (w + 1) * q - 1);
  } else {
    for (int i = 0; i < count; ++i) out.emplace_back(i, i);
  }
  return out;
}

ScreenFrameStore::~ScreenFrameStore() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (std::thread& t : threads)
    if (t.joinable()) t.join();
}

void ScreenFrameStore::Begin() {
  std::lock_guard lock(mutex_);
  ++running_;
}

void ScreenFrameStore::Done() {
  std::lock_guard lock(mutex_);
  --running_;
  idle_.notify_all();
}

void ScreenFrameStore::WaitForSaves() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return running_ == 0; });
}

LoadedSet ScreenFrameStore::ReadSet(const ScreenFolders& folders, int set) {
  WaitForSaves();
  LoadedSet out;
  out.set = set;
  const Json::Value index = ReadWithDefault(IndexPath(folders.user, set), IndexPath(folders.defaults, set));
  const std::vector<std::string> names = IndexNames(index);
  for (const std::string& name : names) {
    if (static_cast<int>(out.frames.size()) >= kMaxFramesPerSet || !IsUsableFrameName(name)) {
      ++out.skipped;
      continue;
    }
    const Json::Value doc = ReadWithDefault(FrameFilePath(folders.user, name), FrameFilePath(folders.defaults, name));
    if (doc.isNull()) {
      ++out.skipped;
      continue;
    }
    out.frames.push_back({name, FrameFromJson(doc)});
  }
  if (names.empty()) {
    out.blank = true;
    out.frames.push_back({});
  }
  if (out.skipped) DebugOutputF("screen store: set %d, %d entries skipped", set, out.skipped);
  return out;
}

int ScreenFrameStore::SaveFrame(const ScreenFolders& folders, int set, NamedFrame& frame) {
  std::lock_guard save(save_mutex_);
  const std::string indexPath = IndexPath(folders.user, set);
  std::vector<std::string> names = IndexNames(ReadJsonFile(Wide(indexPath)));
  const bool listed = !frame.name.empty() && std::find(names.begin(), names.end(), frame.name) != names.end();
  std::string name = frame.name;
  if (!listed) {
    const std::set<std::string> taken(names.begin(), names.end());
    for (int n = 0;; ++n) {
      name = FrameNameFor(set, n);
      if (!taken.count(name)) break;
    }
  }
  if (WriteJsonFile(Wide(FrameFilePath(folders.user, name)), FrameToJson(frame.frame)) != 0) return -1;
  if (!listed) {
    names.push_back(name);
    if (WriteJsonFile(Wide(indexPath), MakeIndex(names)) != 0) return -1;
  }
  frame.name = name;
  return 0;
}

int ScreenFrameStore::SaveAllNow(const ScreenFolders& folders, int set, const std::vector<ScreenFrame>& frames) {
  std::lock_guard save(save_mutex_);
  DebugOutputF("screen store: saving %d frames of set %d", static_cast<int>(frames.size()), set);
  const int n = std::min(static_cast<int>(frames.size()), kMaxFramesPerSet);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(FrameNameFor(set, i));
  auto temp = [&](int i) { return FrameFilePath(folders.user, names[static_cast<std::size_t>(i)]) + ".saving"; };

  // The frame files, to temporary names, by the workers.
  std::vector<int> failed(static_cast<std::size_t>(n), 0);
  std::vector<std::thread> workers;
  for (const auto& [first, last] : SaveRanges(n)) {
    workers.emplace_back([&, first = first, last = last] {
      for (int i = first; i <= last; ++i) {
        const std::string path = temp(i);
        const bool ok = i != fail_at_ &&
                        WriteJsonFile(Wide(path), FrameToJson(frames[static_cast<std::size_t>(i)])) == 0;
        failed[static_cast<std::size_t>(i)] = ok ? 0 : 1;
        DebugOutputF("screen store: frame %d %s", i, ok ? "written" : "not written");
      }
    });
  }
  for (std::thread& w : workers) w.join();
  if (std::any_of(failed.begin(), failed.end(), [](int f) { return f != 0; })) {
    for (int i = 0; i < n; ++i) RemoveFile(temp(i));
    return -1;
  }
  // Into place, the index last, then what the index no longer names.
  const std::string indexPath = IndexPath(folders.user, set);
  const std::vector<std::string> old = IndexNames(ReadJsonFile(Wide(indexPath)));
  for (int i = 0; i < n; ++i) {
    if (std::rename(temp(i).c_str(), FrameFilePath(folders.user, names[static_cast<std::size_t>(i)]).c_str()) != 0) {
      for (int j = i; j < n; ++j) RemoveFile(temp(j));
      return -1;
    }
  }
  if (WriteJsonFile(Wide(indexPath), MakeIndex(names)) != 0) return -1;
  const std::set<std::string> kept(names.begin(), names.end());
  for (const std::string& name : old)
    if (IsUsableFrameName(name) && !kept.count(name)) RemoveFile(FrameFilePath(folders.user, name));
  return 0;
}

void ScreenFrameStore::SaveAll(const ScreenFolders& folders, int set, std::vector<ScreenFrame> frames,
                               std::vector<std::string>* names) {
  if (names) {
    names->clear();
    for (int i = 0; i < std::min(static_cast<int>(frames.size()), kMaxFramesPerSet); ++i)
      names->push_back(FrameNameFor(set, i));
  }
  Begin();
  std::lock_guard lock(mutex_);
  threads_.emplace_back([this, folders, set, frames = std::move(frames)] {
    SaveAllNow(folders, set, frames);
    Done();
  });
}

void ScreenFrameStore::DeleteFrameFile(const ScreenFolders& folders, int set, const std::string& name) {
  WaitForSaves();
  std::lock_guard save(save_mutex_);
  if (name.empty()) return;
  const std::string indexPath = IndexPath(folders.user, set);
  const Json::Value index = ReadJsonFile(Wide(indexPath));
  std::vector<std::string> names = IndexNames(index);
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) {
    names.erase(it);
    WriteJsonFile(Wide(indexPath), MakeIndex(names));
  }
  if (IsUsableFrameName(name)) RemoveFile(FrameFilePath(folders.user, name));
}

void ScreenFrameStore::DeleteSet(const ScreenFolders& folders, int set) {
  WaitForSaves();
  std::lock_guard save(save_mutex_);
  for (const std::string& name : IndexNames(ReadJsonFile(Wide(IndexPath(folders.user, set)))))
    if (IsUsableFrameName(name)) RemoveFile(FrameFilePath(folders.user, name));
}

int ScreenFrameStore::WriteIndex(const ScreenFolders& folders, int set, const std::vector<std::string>& names) {
  std::lock_guard save(save_mutex_);
  return WriteJsonFile(Wide(IndexPath(folders.user, set)), MakeIndex(names)) == 0 ? 0 : -1;
}

int ScreenFrameStore::EntryCount(const ScreenFolders& folders, int set) {
  return static_cast<int>(IndexNames(ReadJsonFile(Wide(IndexPath(folders.user, set)))).size());
}

ScreenFrameStore::DeviceBuffer ScreenFrameStore::BuildDeviceBuffer(const ScreenFolders& folders) {
  WaitForSaves();
  DeviceBuffer out;
  std::vector<std::string> all[kSetCount];
  for (int set = 0; set < kSetCount; ++set) {
    all[set] = IndexNames(ReadJsonFile(Wide(IndexPath(folders.user, set))));
    if (static_cast<int>(all[set].size()) > kMaxFramesPerSet) all[set].resize(kMaxFramesPerSet);
  }
  out.count1 = static_cast<int>(all[0].size());
  out.count2 = static_cast<int>(all[1].size());
  out.bytes.resize(static_cast<std::size_t>(out.count1 + out.count2) * kSlotSize);
  std::size_t slot = 0;
  for (const auto& names : all) {
    for (const std::string& name : names) {
      const Json::Value doc =
          IsUsableFrameName(name) ? ReadJsonFile(Wide(FrameFilePath(folders.user, name))) : Json::Value();
      WriteRgb565Slot(doc, out.bytes.data() + slot * kSlotSize);
      ++slot;
    }
  }
  return out;
}

}  // namespace qova::screen
