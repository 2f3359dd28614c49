#include "sim/ProtocolChecker.h"

#include <cstdio>
#include <map>
#include <memory>

#include "sim/WireProtocol.h"

namespace qova::sim {
namespace {

using namespace wire;

constexpr std::uint64_t kEndPauseUs = 10'000;
constexpr std::uint64_t kBulkPauseUs = 500'000;
constexpr std::size_t kCableChunk = 56;
constexpr std::size_t kReceiverChunk = 24;

bool IsWrite(std::uint8_t cmd) {
  return cmd == kWriteMemory || cmd == kWriteKeys || cmd == kWriteFnKeys || cmd == kWriteColors ||
         cmd == kWriteMacro || cmd == kWriteShoot || cmd == kWriteBulk || cmd == kBulkPrepare;
}

// Shooting data goes in 56-byte chunks over either connection.
std::size_t ChunkSize(std::uint8_t cmd, bool receiver) {
  if (!receiver || cmd == kWriteShoot) return kCableChunk;
  return kReceiverChunk;
}

const Firmware& Reference(DeviceModel model) {
  static const Firmware keyboard(DeviceModel::kKeyboard), mouse(DeviceModel::kMouse),
      pad(DeviceModel::kMousePad), headset(DeviceModel::kHeadset);
  switch (model) {
    case DeviceModel::kKeyboard: return keyboard;
    case DeviceModel::kMouse: return mouse;
    case DeviceModel::kMousePad: return pad;
    case DeviceModel::kHeadset: break;
  }
  return headset;
}

struct Chunk {
  std::size_t address = 0;
  std::size_t length = 0;
};

struct DeviceState {
  bool known = false;
  DeviceModel model = DeviceModel::kKeyboard;
  bool receiver = false;
  int depth = 0;
  bool prepared = false;
  bool haveAnswer = false;
  std::uint64_t lastAnswerUs = 0;  // last answer to a command other than a light frame
  std::map<std::uint8_t, Chunk> lastChunk;
  bool bulkFirstPending = false;   // a bulk chunk at address 0 went out
  std::uint64_t bulkFirstOutUs = 0;
  std::uint64_t bulkFirstUs = 0;   // its answer, 0 until it came
};

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
  return buf;
}

}  // namespace

bool DescribeDeviceName(const std::string& name, DeviceModel* model, bool* receiver) {
  struct Row {
    const char* name;
    DeviceModel model;
    bool receiver;
  };
  static const Row rows[] = {
      {"keyboard", DeviceModel::kKeyboard, false}, {"keyboard-receiver", DeviceModel::kKeyboard, true},
      {"mouse", DeviceModel::kMouse, false},       {"mouse-receiver", DeviceModel::kMouse, true},
      {"mousepad", DeviceModel::kMousePad, false}, {"headset", DeviceModel::kHeadset, false},
  };
  for (const Row& r : rows) {
    if (name == r.name) {
      if (model) *model = r.model;
      if (receiver) *receiver = r.receiver;
      return true;
    }
  }
  return false;
}

std::vector<Violation> CheckTraffic(const std::vector<TrafficEntry>& log, const CheckOptions& options) {
  std::vector<Violation> out;
  std::map<std::string, DeviceState> devices;
  auto flag = [&](std::size_t i, const std::string& device, const char* rule, std::string message) {
    out.push_back({i, device, rule, std::move(message)});
  };

  for (std::size_t i = 0; i < log.size(); ++i) {
    const TrafficEntry& e = log[i];
    DeviceState& d = devices[e.device];
    if (!d.known) d.known = DescribeDeviceName(e.device, &d.model, &d.receiver);

    if (!e.IsOut()) {
      // An answer: remember when it came, for the pauses.
      if (e.At(kOffId) != kCommandReportId) continue;
      const std::uint8_t cmd = e.At(kOffCommand);
      if (cmd != kLightFrame) {
        d.haveAnswer = true;
        d.lastAnswerUs = e.timeUs;
      }
      if (cmd == kWriteBulk && d.bulkFirstPending && d.bulkFirstUs == 0) d.bulkFirstUs = e.timeUs;
      continue;
    }

    const std::uint8_t id = e.At(kOffId);
    if (id == kHeadsetLedReportId && d.known && d.model == DeviceModel::kHeadset) {
      if (e.bytes.size() != kHeadsetLedReportSize)
        flag(i, e.device, "report", "LED report of " + std::to_string(e.bytes.size()) + " bytes, not 17");
      continue;
    }
    if (id != kCommandReportId) {
      flag(i, e.device, "report", "output report with id " + Hex2(id));
      continue;
    }
    if (e.bytes.size() != kReportSize) {
      flag(i, e.device, "report", "command report of " + std::to_string(e.bytes.size()) + " bytes, not 64");
      continue;
    }
    const std::uint8_t* r = e.bytes.data();
    const std::uint8_t cmd = r[kOffCommand];
    const std::size_t length = r[kOffLength];
    std::size_t address = static_cast<std::size_t>(r[kOffAddrLow] | (r[kOffAddrHigh] << 8));
    if (cmd == kWriteBulk) address |= static_cast<std::size_t>(r[kOffStatus]) << 16;
    const std::string name = Hex2(cmd);

    const std::uint16_t stored = static_cast<std::uint16_t>(r[kOffSumLow] | (r[kOffSumHigh] << 8));
    if (stored != Sum(r)) flag(i, e.device, "checksum", "command " + name + ": checksum does not match");

    const Firmware* fw = d.known ? &Reference(d.model) : nullptr;
    const CommandSpec* spec = fw ? fw->FindCommand(cmd) : nullptr;
    if (fw && !spec) flag(i, e.device, "command", "command " + name + " is not one this device knows");
    if (cmd != kWriteBulk && r[kOffStatus] != 0)
      flag(i, e.device, "report", "command " + name + ": byte 7 is not 0");

    if (IsDataless(cmd)) {
      bool clean = true;
      for (std::size_t b = kOffLength; b < kReportSize; ++b) clean = clean && r[b] == 0;
      if (!clean) flag(i, e.device, "padding", "command " + name + " carries no data but bytes 4-63 are not 0");
    } else if (spec && spec->access != CommandSpec::kControl) {
      const std::size_t chunk = ChunkSize(cmd, d.receiver);
      if (length == 0) flag(i, e.device, "chunk-size", "command " + name + " with length 0");
      if (length > chunk)
        flag(i, e.device, "chunk-size",
             "command " + name + ": " + std::to_string(length) + " bytes, more than " + std::to_string(chunk) +
                 (d.receiver ? " over the receiver" : " over the cable"));
      auto last = d.lastChunk.find(cmd);
      if (last != d.lastChunk.end() && address == last->second.address + last->second.length &&
          last->second.length != chunk)
        flag(i, e.device, "chunk-run",
             "command " + name + ": the chunk before address " + std::to_string(address) + " held " +
                 std::to_string(last->second.length) + " bytes, not " + std::to_string(chunk));
      d.lastChunk[cmd] = {address, length};
      if (address + length > fw->AreaSize(spec->area))
        flag(i, e.device, "address",
             "command " + name + ": bytes " + std::to_string(address) + "-" + std::to_string(address + length) +
                 " beyond the " + AreaName(spec->area) + " area of " + std::to_string(fw->AreaSize(spec->area)));
    }

    // Bracketing.
    if (cmd == kBegin) {
      ++d.depth;
    } else if (cmd == kEnd) {
      if (d.depth == 0) flag(i, e.device, "bracket", "end command without a begin");
      else --d.depth;
      if (d.depth == 0) d.prepared = false;
      if (options.checkTiming && d.haveAnswer && e.timeUs - d.lastAnswerUs < kEndPauseUs)
        flag(i, e.device, "end-pause",
             "end command " + std::to_string((e.timeUs - d.lastAnswerUs) / 1000) +
                 " ms after the previous answer, less than 10 ms");
    } else if (IsWrite(cmd) && d.depth == 0) {
      flag(i, e.device, "bracket", "command " + name + " outside a begin / end bracket");
    }

    // The bulk write: prepared first, a pause after its first chunk.
    if (cmd == kBulkPrepare) d.prepared = true;
    if (cmd == kWriteBulk) {
      if (address == 0) {
        if (!d.prepared) flag(i, e.device, "bulk-prepare", "bulk write starts without a prepare command");
        d.bulkFirstPending = true;
        d.bulkFirstOutUs = e.timeUs;
        d.bulkFirstUs = 0;
      } else if (d.bulkFirstPending) {
        const std::uint64_t since = d.bulkFirstUs ? d.bulkFirstUs : d.bulkFirstOutUs;
        if (options.checkTiming && e.timeUs - since < kBulkPauseUs)
          flag(i, e.device, "bulk-pause",
               "second bulk chunk " + std::to_string((e.timeUs - since) / 1000) +
                   " ms after the first, less than 500 ms");
        d.bulkFirstPending = false;
      }
    }
  }

  if (options.requireClosedSessions) {
    for (const auto& [device, d] : devices)
      if (d.depth > 0)
        out.push_back({log.size(), device, "bracket", std::to_string(d.depth) + " begin command(s) never ended"});
  }
  return out;
}

std::string FormatViolations(const std::vector<Violation>& violations) {
  std::string s;
  for (const Violation& v : violations) {
    s += "#" + std::to_string(v.index) + " " + v.device + " [" + v.rule + "] " + v.message + "\n";
  }
  return s;
}

}  // namespace qova::sim
