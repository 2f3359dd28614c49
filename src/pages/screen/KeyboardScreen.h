#pragma once
// The keyboard page's screen state: the frames of the active set, the file
// store, the current frame and the upload buffer it shares with the main
// window's upload thread.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pages/screen/ScreenFrameStore.h"
#include "pages/screen/ScreenWnd.h"

class CControlUI;

namespace qova::screen {

class KeyboardScreen {
 public:
  ~KeyboardScreen() {
    if (loader_.joinable()) loader_.join();
  }

  // Shared with the loading thread, which holds no reference to this state.
  std::shared_ptr<ScreenFrameStore> store = std::make_shared<ScreenFrameStore>();
  std::vector<NamedFrame> frames;  // the active set, in list order
  int currentFrame = 0;
  int frameLimit = 0;
  // Bumped by each load; only the latest load's result lands.
  std::atomic<int> loadGeneration{0};

  // The open editor (UI thread only).
  std::unique_ptr<ScreenWnd> editor;
  // Controls of the screen tab, looked up by name on first use.
  struct Controls {
    CControlUI* functionSwitch = nullptr;
    CControlUI* frameOption = nullptr;
    CControlUI* uploadingOption = nullptr;
    CControlUI* toolCombo = nullptr;
    CControlUI* sizeCombo = nullptr;
    CControlUI* undoButton = nullptr;
    CControlUI* uploadingTip = nullptr;
    CControlUI* modeCombo = nullptr;
    CControlUI* countLayout0 = nullptr;
    CControlUI* countLayout1 = nullptr;
    CControlUI* countButton0 = nullptr;
    CControlUI* countButton1 = nullptr;
    CControlUI* screenLayout = nullptr;
    CControlUI* viewTab = nullptr;
    CControlUI* penColor = nullptr;
    CControlUI* backColor = nullptr;
  } controls;

  // Starts a background job, after the last one finished.
  template <class F>
  void RunLoader(F&& body) {
    if (loader_.joinable()) loader_.join();
    loader_ = std::thread(std::forward<F>(body));
  }

  // --- upload buffer ---
  // False while an upload is in flight.
  bool BeginUpload() { return !uploading_.exchange(true); }
  void EndUpload() { uploading_.store(false); }
  bool IsUploading() const { return uploading_.load(); }
  void SetUploadBuffer(std::shared_ptr<const std::vector<BYTE>> buffer) {
    std::lock_guard lock(upload_mutex_);
    upload_ = std::move(buffer);
  }
  std::shared_ptr<const std::vector<BYTE>> UploadBuffer() {
    std::lock_guard lock(upload_mutex_);
    return upload_;
  }

 private:
  std::thread loader_;
  std::atomic<bool> uploading_{false};
  std::mutex upload_mutex_;
  std::shared_ptr<const std::vector<BYTE>> upload_;
};

}  // namespace qova::screen
