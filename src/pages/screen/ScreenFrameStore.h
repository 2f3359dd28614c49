#pragma once
// The frame sets' files in the keyboard's user folder: reading a set (with
// the defaults folder's copies for missing files), saving one frame or a
// whole set, and the buffer of both sets for the device.
//
// Saves of a whole set run on worker threads that the store owns and joins:
// the frames go to temporary files first, and only when every one of them
// is written are they renamed into place, the index rewritten and the files
// the new index no longer names deleted. A failed save leaves the old set.
// Loads and uploads wait for running saves (WaitForSaves).
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pages/screen/ScreenFrame.h"

namespace qova::screen {

// UTF-8 folders, each ending in a separator.
struct ScreenFolders {
  std::string user;
  std::string defaults;
};

// A frame of the active set with the name of its file (empty: not yet saved).
struct NamedFrame {
  std::string name;
  ScreenFrame frame;
};

struct LoadedSet {
  int set = 0;
  std::vector<NamedFrame> frames;
  // The index held no entries: frames holds one blank, unnamed frame.
  bool blank = false;
  // Entries skipped (unusable name, unreadable in both folders, past 80).
  int skipped = 0;
};

class ScreenFrameStore {
 public:
  ScreenFrameStore() = default;
  ~ScreenFrameStore();
  ScreenFrameStore(const ScreenFrameStore&) = delete;
  ScreenFrameStore& operator=(const ScreenFrameStore&) = delete;

  // Reads set `set` (after running saves): the index and every frame file,
  // each copied from the defaults folder when the user folder's reads as
  // null. Any thread.
  LoadedSet ReadSet(const ScreenFolders& folders, int set);

  // Writes `frame` to its file; an unnamed frame gets the first free number
  // of the set's prefix and an index entry (written after the frame file).
  // 0, or -1 when a write failed (nothing named then).
  int SaveFrame(const ScreenFolders& folders, int set, NamedFrame& frame);

  // Rewrites set `set` as `frames` (named prefix + position) in the
  // background; the frames are the caller's copy. The names the frames get
  // come back in `names`.
  void SaveAll(const ScreenFolders& folders, int set, std::vector<ScreenFrame> frames,
               std::vector<std::string>* names = nullptr);
  // The body of SaveAll on the calling thread: 0, or -1 with the old set kept.
  int SaveAllNow(const ScreenFolders& folders, int set, const std::vector<ScreenFrame>& frames);

  // Removes the frame file `name` and its index entry (an unsaved frame,
  // empty name, changes nothing). After running saves.
  void DeleteFrameFile(const ScreenFolders& folders, int set, const std::string& name);
  // Deletes the file of every entry of the set's index (the index stays).
  void DeleteSet(const ScreenFolders& folders, int set);
  // 0, or -1 when the index was not written.
  int WriteIndex(const ScreenFolders& folders, int set, const std::vector<std::string>& names);

  // Blocks until no save runs.
  void WaitForSaves();

  // The entries of a set's index file in the user folder (0 when missing).
  static int EntryCount(const ScreenFolders& folders, int set);

  // Both sets' frames from their files, set 0 first, at most 80 each; a
  // frame file that reads as null (or an unusable name) gives black.
  struct DeviceBuffer {
    std::vector<BYTE> bytes;
    int count1 = 0;
    int count2 = 0;
  };
  DeviceBuffer BuildDeviceBuffer(const ScreenFolders& folders);

  // Test hook: makes the temporary write of frame position `position` fail.
  void FailWriteAtForTest(int position) { fail_at_ = position; }

 private:
  void Begin();
  void Done();

  std::mutex mutex_;  // the saves' count and threads
  std::condition_variable idle_;
  int running_ = 0;
  std::vector<std::thread> threads_;
  std::mutex save_mutex_;  // one save at a time
  int fail_at_ = -1;
};

// "<folder><name>.json".
std::string FrameFilePath(const std::string& folder, const std::string& name);
// The set's positions split over the save workers: five ranges for more
// than five frames (the last takes the remainder), else one per frame.
std::vector<std::pair<int, int>> SaveRanges(int count);

}  // namespace qova::screen
