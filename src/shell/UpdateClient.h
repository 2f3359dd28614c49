#pragma once
// The update check of one product item (a device or the application): a form
// POST to the update server's "updates" address, its JSON answer turned into
// the record behind an update-list row. Nothing is downloaded or run: the
// reply's "path" is only kept as the row's data.
//
// The server: "BaseUrl" under HKCU\SOFTWARE\QOVA T318 Pro Device\Update (an
// http or https address ending in "/api/"). Without one nothing is sent and
// every item reads as unreachable.
#include <cstdint>
#include <string_view>

#include "core/DeviceCatalogue.h"
#include "platform/dui/UIlib.h"

class HttpStop;

struct UpdateCheckResult {
  int state = 0;     // 1 an update is offered, 7 up to date (row states)
  int deviceId = 0;  // "device_id" of the reply
  CDuiString name;   // "name" of the reply; "NO_LINK_SERVER" when unreachable
  CDuiString oldRevText;
  CDuiString versionName;
  CDuiString updateRevText;
  CDuiString path;
  CDuiString localFile;
};

inline constexpr wchar_t kNoLinkServer[] = L"NO_LINK_SERVER";
// The reply buffer: one byte of it stays zero, so a reply holds at most one
// less.
inline constexpr std::size_t kUpdateReplyBufferBytes = 102400;
inline constexpr std::size_t kUpdateReplyMaxBytes = kUpdateReplyBufferBytes - 1;

class UpdateClient {
 public:
  // vendor_kind_model_typeCode_keyNumber, or "NULL" for an absent item.
  CDuiString BuildAppKey(const BuiltinDeviceRow& row) const;
  // hexVersion non-zero: a device, whose version is a hexadecimal release
  // number; 0: the application (decimal). `stop` ends a running request.
  UpdateCheckResult CheckUpdate(const CDuiString& appKey, int version, int hexVersion,
                                HttpStop* stop = nullptr) const;
  // "DisplayVersion" of the product's Uninstall key without its dots
  // ("1.0.2" is 102); without one, this build's version.
  int GetInstalledVersion() const;

  // The server's base address; empty when none is set.
  static CDuiString BaseUrl();
  // The form body of a check, without a terminator.
  static std::string BuildRequestBody(const CDuiString& appKey, int version, int hexVersion);
  // Fills `result` from a reply body; false when it is no JSON object.
  static bool ParseReply(std::string_view body, int version, int hexVersion, UpdateCheckResult& result);
  // The leading decimal digits of a version text once its dots are gone.
  static int VersionNumber(const CDuiString& text);
};
