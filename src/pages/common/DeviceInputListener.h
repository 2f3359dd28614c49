#pragma once
// An input listener: one worker thread that reads the input reports of one
// input interface of a device (a record of the page's input channel) and
// hands the code of each report to its owner's dispatch. Keyboard, mouse,
// mouse pad and headset pages each keep one per input interface they listen
// to; they differ only in the record, its open flag and lock, the stop wait,
// the exit text, whether an open interface is opened again, and what they
// make of a code.
//
// Threads: Open, Close, Start and Stop run on the owner's (UI) thread; the
// handler runs on the listener thread, so it may only touch what is safe
// from there (arm a toolkit timer, take the LED lock, queue work for the UI
// thread). A read blocks without a time-out; stopping cuts it short by
// closing the interface, so a stop never waits out a silent device.
#include <functional>
#include <string>

#include "core/HidTransportChannel.h"
#include "platform/base/Thread.h"

// The codes of the devices' input reports: the first usage of the report's
// first data item (0 when none is set).
enum DeviceInputCode : USAGE {
  INPUT_SYNC_REQUEST = 0x0401,         // re-read the device's state
  INPUT_SYNC_REQUEST_MARKED = 0x0402,  // the same, resetting the profile first (keyboard)
  INPUT_KEY_FLASH = 0x0403,            // a key press to flash the lights on (mouse)
  INPUT_KEY_PRESS = 0x0500,            // 0x5xx: key slot xx pressed (keyboard)
  INPUT_KEY_RELEASE = 0x0600,          // 0x6xx: key slot xx released
  INPUT_PROFILE = 0x1000,              // 0x10xx: profile xx & 0x0F is active
  INPUT_PROFILE_STAGE = 0x1100,        // 0x11xx: profile, and stage or state (xx & 0xF0) >> 4
  INPUT_PROFILE_SWITCHED = 0x8000,     // bit 15: profile in the high byte's low nibble
};

// The high byte of a code that carries a value in its low byte.
constexpr USAGE InputCodeKind(USAGE code) { return static_cast<USAGE>(code & 0xFF00); }

class CDeviceInputListener {
 public:
  using CodeHandler = std::function<void(USAGE code)>;

  // How long a stop waits for the thread unless the options say otherwise.
  static constexpr DWORD kStopTimeoutMs = 500;
  // The exit texts: keyboard and mouse, mouse pad and headset.
  static constexpr const wchar_t* kSyncExitText = L"MS 设备同步线程设定退出";
  static constexpr const wchar_t* kLedSyncExitText = L"MS设备同步线程设定退出";

  struct Options {
    std::string name = "input listener";  // the thread's name in the debug output
    const wchar_t* exitText = kSyncExitText;
    DWORD stopWaitMs = kStopTimeoutMs;
    // An open while the interface is open: open it again (stopping the
    // listener first), or keep it and its listener.
    bool reopenOpenInterface = true;
  };
  // After a failed read (the device went away) the thread waits this long
  // on its stop event before it reads again.
  static constexpr DWORD kFailedReadPauseMs = 250;

  // The listener of the channel's cable record (guarded by the channel's
  // I/O lock, its open flag IsOpen) or of its receiver record (the second
  // lock, IsReceiverOpen). `name` names the thread in the debug output.
  CDeviceInputListener(HidTransportChannel& channel, bool receiver, Options options);
  CDeviceInputListener(HidTransportChannel& channel, bool receiver, std::string name)
      : CDeviceInputListener(channel, receiver, Options{std::move(name)}) {}
  ~CDeviceInputListener();  // Close
  CDeviceInputListener(const CDeviceInputListener&) = delete;
  CDeviceInputListener& operator=(const CDeviceInputListener&) = delete;

  // Runs on the listener thread for each report read. Set it before Start.
  void SetHandler(CodeHandler handler) { handler_ = std::move(handler); }

  // Stops a listener that still runs (one an earlier open left), opens the
  // interface at `path` (read and write, shared) and starts the listener,
  // also when the open failed: it then waits for its stop event only.
  // True when the interface is open. Without reopenOpenInterface an open
  // interface is kept as it is.
  bool Open(const wchar_t* path);
  // Close, then Open.
  bool Reopen(const wchar_t* path);
  // Stops the listener and closes the interface, whatever the open flag.
  void Close();

  // Starts the thread; false when one runs already.
  bool Start();
  // Sets the stop event, closes the interface to end a pending read and
  // waits up to `timeoutMs` (the options' wait). True when the thread ended
  // in time (a late one is handed to the base layer's reaper, never killed).
  bool Stop() { return Stop(options_.stopWaitMs); }
  bool Stop(DWORD timeoutMs);

  bool IsOpen() const;
  bool IsRunning() const { return thread_.Running(); }
  HidDeviceRecord& Record() { return receiver_ ? channel_.ReceiverRecord() : channel_.CableRecord(); }

 private:
  qova::CriticalSection& Lock() { return receiver_ ? channel_.SecondLock() : channel_.IoLock(); }
  void SetOpenFlag(bool open);
  // Under the lock: clears the open flag and closes the record.
  void CloseRecord();

  HidTransportChannel& channel_;
  const bool receiver_;
  const Options options_;
  CodeHandler handler_;
  qova::WorkerThread thread_;
};
