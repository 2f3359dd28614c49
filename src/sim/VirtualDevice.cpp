#include "sim/VirtualDevice.h"

#include <algorithm>
#include <chrono>

#include "platform/base/Tick.h"
#include "sim/TrafficLog.h"
#include "sim/WireProtocol.h"

namespace qova::sim {

using namespace wire;

VirtualDevice::VirtualDevice(std::string name, std::uint16_t vendor_id, std::uint16_t product_id,
                             std::uint16_t version, std::vector<VirtualInterface> interfaces,
                             std::shared_ptr<Firmware> firmware, std::shared_ptr<Receiver> receiver)
    : name_(std::move(name)),
      vendor_id_(vendor_id),
      product_id_(product_id),
      version_(version),
      interfaces_(std::move(interfaces)),
      firmware_(std::move(firmware)),
      receiver_(std::move(receiver)) {}

VirtualDevice::~VirtualDevice() {
  {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    stopping_ = true;
  }
  pending_cv_.notify_all();
  if (scheduler_.joinable()) scheduler_.join();
}

int VirtualDevice::CommandInterface() const {
  return firmware_->Model() == DeviceModel::kHeadset ? 3 : 1;
}

void VirtualDevice::Attach(InputSink sink) {
  std::lock_guard<std::mutex> lock(sink_mutex_);
  sink_ = std::move(sink);
}

void VirtualDevice::Detach() {
  {
    std::lock_guard<std::mutex> lock(sink_mutex_);
    sink_ = nullptr;
  }
  // Whatever was still on its way is lost with the device.
  std::lock_guard<std::mutex> lock(pending_mutex_);
  pending_.clear();
}

bool VirtualDevice::Attached() const {
  std::lock_guard<std::mutex> lock(sink_mutex_);
  return static_cast<bool>(sink_);
}

void VirtualDevice::SetUnplugRequest(UnplugRequest request) {
  std::lock_guard<std::mutex> lock(sink_mutex_);
  unplug_request_ = std::move(request);
}

void VirtualDevice::SetWirePace(std::uint32_t frame_us) {
  std::lock_guard<std::mutex> lock(pace_mutex_);
  wire_pace_us_.store(frame_us);
  next_frame_us_ = 0;
}

void VirtualDevice::WaitForWireFrame() {
  const std::uint32_t frame = wire_pace_us_.load();
  if (frame == 0) return;
  // Frames run on a fixed grid, as the bus's do: a report takes the first
  // frame after the previous report's that has not begun yet.
  std::lock_guard<std::mutex> lock(pace_mutex_);
  Clock& clock = GetClock();
  const std::uint64_t now = clock.NowUs();
  std::uint64_t at = next_frame_us_;
  if (at == 0 || at + frame <= now) at = now;  // an idle wire: this frame
  else if (at < now) at += (now - at + frame - 1) / frame * frame;
  next_frame_us_ = at + frame;
  // A manual clock only moves when its test moves it: no waiting there.
  if (clock.IsManual()) return;
  for (std::uint64_t t = clock.NowUs(); t < at; t = clock.NowUs())
    std::this_thread::sleep_for(std::chrono::microseconds(at - t));
}

bool VirtualDevice::HandleOutputReport(int interface_number, const std::uint8_t* report, std::size_t size) {
  if (!report || size == 0 || !Attached()) return false;
  WaitForWireFrame();

  if (report[0] == kCommandReportId && size == kReportSize && interface_number == CommandInterface()) {
    const FaultAction fault = faults_.Next(report[kOffCommand]);
    if (fault.hit && fault.kind == Fault::kUnplug) {
      // Pulled out as the report arrived: it never reached the device. The
      // owner takes it out of the HID layer from the scheduler thread, as
      // this call may come from inside that layer's write.
      Detach();
      Pending p;
      p.dueUs = 0;
      p.unplug = true;
      Schedule(std::move(p));
      return false;
    }
    TrafficLog::Global().Record(name_, Direction::kOut, report, size);
    if (fault.hit && fault.kind == Fault::kSilence) return true;
    Answer answer;
    if (fault.hit && fault.kind == Fault::kStatus) {
      answer = MakeAnswer(report, report[kOffCommand], fault.status);
    } else {
      answer = receiver_ ? receiver_->HandleCommand(report, size) : firmware_->HandleCommand(report, size);
    }
    if (answer.empty()) return true;
    if (fault.hit && fault.kind == Fault::kShort) answer.resize(std::min(answer.size(), fault.length));
    if (fault.hit && fault.kind == Fault::kCorrupt && fault.offset < answer.size()) answer[fault.offset] ^= fault.mask;
    if (fault.hit && fault.kind == Fault::kStrays) {
      // What a shared collection carries besides the answers: reports of the
      // same id with other command bytes, and a short one now and then.
      for (int i = 0; i < fault.strays; ++i) {
        std::vector<std::uint8_t> stray(i % 3 == 2 ? 8 : kReportSize, 0);
        stray[0] = kCommandReportId;
        stray[kOffCommand] = static_cast<std::uint8_t>(report[kOffCommand] ^ (0x40 + i));
        Deliver(interface_number, stray);
      }
    }
    if (fault.hit && fault.kind == Fault::kLate) {
      Schedule({GetClock().NowUs() + fault.delayMs * 1000ull, interface_number, std::move(answer), false});
    } else {
      Deliver(interface_number, answer);
    }
    return true;
  }

  TrafficLog::Global().Record(name_, Direction::kOut, report, size);
  // The headset's LED frame; any other report is taken and ignored, as the
  // devices do with reports they have no use for.
  firmware_->HandleLedReport(report, size);
  return true;
}

void VirtualDevice::SendInput(int interface_number, const std::vector<std::uint8_t>& report, std::uint32_t delay_ms) {
  if (delay_ms == 0) {
    Deliver(interface_number, report);
    return;
  }
  Schedule({GetClock().NowUs() + delay_ms * 1000ull, interface_number, report, false});
}

void VirtualDevice::SendCode(std::uint16_t code) {
  // Behind a receiver the device's reports need the radio link.
  if (receiver_ && !receiver_->Linked()) return;
  const bool headset = firmware_->Model() == DeviceModel::kHeadset;
  const std::vector<std::uint8_t> report = {headset ? kHeadsetConsumerReportId : kConsumerReportId,
                                            static_cast<std::uint8_t>(code & 0xFF),
                                            static_cast<std::uint8_t>(code >> 8)};
  Deliver(CommandInterface(), report);
}

void VirtualDevice::SendSyncRequest(bool marked) { SendCode(marked ? kCodeSyncRequestMarked : kCodeSyncRequest); }
void VirtualDevice::SendKeyFlash() { SendCode(kCodeKeyFlash); }
void VirtualDevice::SendTick() { SendCode(kCodeTick); }
void VirtualDevice::PressKey(std::uint8_t slot) { SendCode(static_cast<std::uint16_t>(kCodeKeyPress + slot)); }
void VirtualDevice::ReleaseKey(std::uint8_t slot) { SendCode(static_cast<std::uint16_t>(kCodeKeyRelease + slot)); }
void VirtualDevice::ChangeProfile(std::uint8_t profile) { SendCode(firmware_->ChangeProfileOnDevice(profile)); }
void VirtualDevice::ChangeStage(std::uint8_t stage) { SendCode(firmware_->ChangeStageOnDevice(stage)); }

void VirtualDevice::Deliver(int interface_number, const std::vector<std::uint8_t>& report) {
  InputSink sink;
  {
    std::lock_guard<std::mutex> lock(sink_mutex_);
    sink = sink_;
  }
  if (!sink) return;  // unplugged: nothing reaches the program
  TrafficLog::Global().Record(name_, Direction::kIn, report.data(), report.size());
  sink(interface_number, report);
}

void VirtualDevice::Schedule(Pending p) {
  {
    std::lock_guard<std::mutex> lock(pending_mutex_);
    if (stopping_) return;
    pending_.push_back(std::move(p));
    if (!scheduler_.joinable()) scheduler_ = std::thread([this] { RunScheduler(); });
  }
  pending_cv_.notify_all();
}

std::size_t VirtualDevice::PendingDeliveries() const {
  std::lock_guard<std::mutex> lock(pending_mutex_);
  return pending_.size();
}

void VirtualDevice::RunScheduler() {
  std::unique_lock<std::mutex> lock(pending_mutex_);
  for (;;) {
    if (stopping_) return;
    if (pending_.empty()) {
      pending_cv_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
      continue;
    }
    auto first = std::min_element(pending_.begin(), pending_.end(),
                                  [](const Pending& a, const Pending& b) { return a.dueUs < b.dueUs; });
    const std::uint64_t due = first->dueUs;
    const std::size_t count = pending_.size();
    // Wake for the due time, a new (perhaps earlier) report, or the end.
    WaitUntilDeadline(lock, pending_cv_, due, [&] { return stopping_ || pending_.size() != count; });
    if (stopping_) return;
    const std::uint64_t now = GetClock().NowUs();
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->dueUs <= now) {
        ready.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    std::stable_sort(ready.begin(), ready.end(), [](const Pending& a, const Pending& b) { return a.dueUs < b.dueUs; });
    lock.unlock();
    for (const Pending& p : ready) {
      if (p.unplug) {
        UnplugRequest request;
        {
          std::lock_guard<std::mutex> sink_lock(sink_mutex_);
          request = unplug_request_;
        }
        if (request) request(*this);
      } else {
        Deliver(p.interfaceNumber, p.report);
      }
    }
    lock.lock();
  }
}

}  // namespace qova::sim
