#include "shell/DeviceSlots.h"

namespace qova::shell {
namespace {

bool SameFourWords(const DeviceIdentity& a, const DeviceIdentity& b) {
  return a.vendorId == b.vendorId && a.productId == b.productId && a.collectionNumber == b.collectionNumber &&
         a.interfaceNumber == b.interfaceNumber;
}

bool SameSixWords(const DeviceIdentity& a, const DeviceIdentity& b) {
  return SameFourWords(a, b) && a.usagePage == b.usagePage && a.usage == b.usage;
}

// Some catalogue row matches the candidate by `same`.
bool InCatalogue(const DeviceIdentity& candidate, bool (*same)(const DeviceIdentity&, const DeviceIdentity&)) {
  for (const DeviceIdentity& row : DeviceIdentityTable)
    if (same(row, candidate)) return true;
  return false;
}

bool InRange(const DeviceSlotList& slots, int index) { return index >= 0 && index < static_cast<int>(slots.size()); }

}  // namespace

DeviceSlotList MakeDeviceSlots() {
  return DeviceSlotList(std::begin(DeviceIdentityTable), std::end(DeviceIdentityTable));
}

bool AreAllSlotsConnected(const DeviceSlotList& slots) {
  for (const DeviceIdentity& s : slots)
    if (s.connected == 0) return false;
  return true;
}

bool IsWantedInterface(const DeviceSlotList& slots, const DeviceIdentity& candidate) {
  if (!InCatalogue(candidate, SameFourWords)) return false;
  for (const DeviceIdentity& s : slots)
    if (IsSlotFree(s) && SameFourWords(s, candidate)) return true;
  return false;
}

bool ClaimDeviceSlot(DeviceSlotList& slots, const DeviceIdentity& candidate, int* index) {
  if (!InCatalogue(candidate, SameSixWords)) return false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    DeviceIdentity& s = slots[i];
    if (!IsSlotFree(s) || !SameSixWords(s, candidate)) continue;
    s.connected = 1;
    s.path = candidate.path;
    if (index) *index = static_cast<int>(i);
    return true;
  }
  return false;
}

void ReleaseDeviceSlot(DeviceSlotList& slots, int index) {
  if (!InRange(slots, index)) return;
  slots[index].connected = 0;
  slots[index].path = L"";
}

int FindIdentityRow(WORD vendorId, WORD productId, WORD modelId, WORD subKind) {
  for (int i = 0; i < kDeviceIdentityTableCount; ++i) {
    const DeviceIdentity& r = DeviceIdentityTable[i];
    if (r.vendorId == vendorId && r.productId == productId && r.modelId == modelId && r.role == subKind) return i;
  }
  return -1;
}

int FindOptionLayoutRow(int vendorId, int productId, int modelId, int variant) {
  return FindDeviceOptionLayoutRow(vendorId, productId, modelId, variant);
}

bool IsLinkedPartnerConnected(const DeviceSlotList& slots, int index) {
  if (!InRange(slots, index) || !slots[index].linked) return false;
  const int partner = slots[index].linkedSlot;
  if (!InRange(slots, partner) || slots[partner].linkedSlot != index) return false;
  return slots[partner].connected != 0 && !slots[partner].path.IsEmpty();
}

DeviceIdentity CanonicalIdentity(const DeviceSlotList& slots, int index) {
  if (!InRange(slots, index)) return DeviceIdentity{};
  DeviceIdentity id = slots[index];
  auto linkedOf = [&](const DeviceIdentity& s) -> const DeviceIdentity* {
    return InRange(slots, s.linkedSlot) ? &slots[s.linkedSlot] : nullptr;
  };
  if (id.role == DEVICE_ROLE_INPUT) {
    for (const DeviceIdentity& s : slots) {
      if (s.productId == id.productId && s.vendorId == id.vendorId && s.modelId == id.modelId &&
          s.role == DEVICE_ROLE_COMMAND) {
        id = s;
        if (IsReceiverModel(id.modelId) && id.linked)
          if (const DeviceIdentity* partner = linkedOf(id)) id = *partner;
        break;
      }
    }
  } else if (id.role == DEVICE_ROLE_COMMAND && IsReceiverModel(id.modelId) && id.linked) {
    const DeviceIdentity* partner = linkedOf(id);
    if (partner && partner->linkedSlot == index) id = *partner;
  }
  return id;
}

}  // namespace qova::shell
