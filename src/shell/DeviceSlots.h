#pragma once
// The main window's device slots: one per HID interface the catalogue
// supports, indexed like DeviceIdentityTable, each free (not connected, no
// path) or claimed by the present interface whose path it holds. Slot
// indexes are the wParam of WM_DEVICE_ARRIVED and WM_DEVICE_REMOVED.
//
// Threads: after start-up only the discovery thread writes the connected
// flags and paths; the UI thread reads them while that thread waits in its
// synchronous send, so the list needs no lock.
#include <vector>

#include "core/DeviceCatalogue.h"

namespace qova::shell {

using DeviceSlotList = std::vector<DeviceIdentity>;

// A copy of every catalogue row, in table order.
DeviceSlotList MakeDeviceSlots();

inline bool IsSlotFree(const DeviceIdentity& slot) { return slot.connected == 0 && slot.path.IsEmpty(); }

// False as soon as one slot is free.
bool AreAllSlotsConnected(const DeviceSlotList& slots);
// Some catalogue row and some free slot have the candidate's vendor id,
// product id, collection and interface number.
bool IsWantedInterface(const DeviceSlotList& slots, const DeviceIdentity& candidate);
// Claims the first free slot equal to the candidate on those four words and
// its usage page and usage, when a catalogue row matches all six too: the
// slot is connected with the candidate's path. False when nothing matched.
bool ClaimDeviceSlot(DeviceSlotList& slots, const DeviceIdentity& candidate, int* index);
// Frees a claimed slot (connected 0, empty path).
void ReleaseDeviceSlot(DeviceSlotList& slots, int index);

// The first catalogue row with these four words, or -1.
int FindIdentityRow(WORD vendorId, WORD productId, WORD modelId, WORD subKind);
// The first device-bar layout row with these, or -1.
int FindOptionLayoutRow(int vendorId, int productId, int modelId, int variant);

// The slot's partner through the other connection links back to it and is
// connected with a path.
bool IsLinkedPartnerConnected(const DeviceSlotList& slots, int index);
// The identity its device's page is known by: a consumer slot goes to its
// vendor slot, a receiver's vendor slot to its cable partner. The catalogue
// maps every keyboard slot to row 0, every mouse slot to row 4, the pad's
// to row 8 and the headset's to row 10. An index outside the list gives an
// empty identity.
DeviceIdentity CanonicalIdentity(const DeviceSlotList& slots, int index);

// Receiver model ids (the 2.4 GHz interfaces of keyboard and mouse).
inline bool IsReceiverModel(int modelId) {
  return modelId == DEVICE_KIND_KEYBOARD_RECEIVER || modelId == DEVICE_KIND_MOUSE_RECEIVER;
}

}  // namespace qova::shell
