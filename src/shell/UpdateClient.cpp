#include "shell/UpdateClient.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/StringHelpers.h"
#include "platform/base/JsonText.h"
#include "platform/base/Registry.h"
#include "platform/http/HttpClient.h"

namespace {

const char kUpdateKey[] = "SOFTWARE\\QOVA T318 Pro Device\\Update";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QOVA T318 Pro Device";

// A member read as text: strings as they are, numbers in their JSON form,
// anything else empty.
std::string MemberText(const Json::Value& doc, const char* name) {
  const Json::Value& v = doc[name];
  if (v.isString()) return v.asString();
  if (v.isIntegral() || v.isDouble() || v.isBool()) return v.asString();
  return {};
}

int MemberInt(const Json::Value& doc, const char* name) {
  const Json::Value& v = doc[name];
  if (v.isInt()) return v.asInt();
  if (v.isUInt()) return static_cast<int>(v.asUInt());
  if (v.isString()) return std::atoi(v.asString().c_str());
  return 0;
}

CDuiString OldRevText(int version, int hexVersion) {
  CDuiString text;
  if (hexVersion) text.Format(L"V%04x", static_cast<unsigned>(version));
  else text.Format(L"V%d", version);
  return text;
}

}  // namespace

CDuiString UpdateClient::BuildAppKey(const BuiltinDeviceRow& row) const {
  if (row.version == 0) return L"NULL";
  CDuiString key;
  key.Format(L"%ls_%d_%ls_%ls_%d", row.vendor.GetData(), row.kind, row.model.GetData(), row.typeCode.GetData(),
             row.keyNumber);
  return key;
}

CDuiString UpdateClient::BaseUrl() {
  return CDuiString::FromUtf8(qova::RegistryStore().GetString(kUpdateKey, "BaseUrl").value_or(""));
}

std::string UpdateClient::BuildRequestBody(const CDuiString& appKey, int version, int hexVersion) {
  char number[16];
  if (hexVersion) std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(version));
  else std::snprintf(number, sizeof number, "%d", version);
  return "app_key=" + HttpFormEncode(appKey.ToUtf8()) + "&version=" + HttpFormEncode(number);
}

bool UpdateClient::ParseReply(std::string_view body, int version, int hexVersion, UpdateCheckResult& result) {
  Json::Value doc;
  if (qova::ParseJsonText(body, &doc) != qova::JsonTextError::kNone || !doc.isObject()) return false;
  result.path = Utf8ToWide(MemberText(doc, "path"));
  result.name = Utf8ToWide(MemberText(doc, "name"));
  result.versionName = Utf8ToWide(MemberText(doc, "version_name"));
  const std::string offeredText = MemberText(doc, "version");
  result.updateRevText = L"V" + Utf8ToWide(offeredText);
  result.deviceId = MemberInt(doc, "device_id");
  const auto offered = static_cast<std::uint32_t>(std::strtoul(offeredText.c_str(), nullptr, hexVersion ? 16 : 10));
  result.oldRevText = OldRevText(version, hexVersion);
  if (!hexVersion) result.updateRevText = result.versionName;
  result.state = static_cast<std::int32_t>(offered) > version ? 1 : 7;
  return true;
}

UpdateCheckResult UpdateClient::CheckUpdate(const CDuiString& appKey, int version, int hexVersion,
                                            HttpStop* stop) const {
  UpdateCheckResult result;
  result.state = 7;
  const CDuiString base = BaseUrl();
  if (base.IsEmpty()) {
    // No server named: nothing goes out, the item is unreachable.
    result.name = kNoLinkServer;
    return result;
  }
  const std::string body = BuildRequestBody(appKey, version, hexVersion);
  std::string reply;
  HttpResetSettings();
  const int n = HttpRequest(L"POST", (base + L"updates").view(), body.data(), body.size(), reply,
                            kUpdateReplyMaxBytes, stop);
  if (n <= 0) {
    result.name = reply.rfind(kHttpNoLinkServer, 0) == 0 ? CDuiString(kNoLinkServer) : CDuiString();
    return result;
  }
  ParseReply(reply, version, hexVersion, result);
  return result;
}

int UpdateClient::VersionNumber(const CDuiString& text) {
  std::string digits;
  for (char c : text.ToUtf8())
    if (c != '.') digits += c;
  return std::atoi(digits.c_str());
}

int UpdateClient::GetInstalledVersion() const {
  if (auto shown = qova::RegistryStore().GetString(kUninstallKey, "DisplayVersion"))
    if (int v = VersionNumber(CDuiString::FromUtf8(*shown))) return v;
  // This build's version: the application row's text without its "V".
  const CDuiString own = BuiltinDeviceTable[kBuiltinDeviceTableCount - 1].versionText;
  return VersionNumber(own.Mid(own.GetAt(0) == L'V' ? 1 : 0));
}
