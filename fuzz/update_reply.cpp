// Update server replies: any bytes, read as a device's and as the
// application's answer, must neither crash nor yield a state other than
// offered (1) or up to date (7).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/UpdateClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  for (int hex : {1, 0}) {
    UpdateCheckResult r;
    r.state = 7;
    if (UpdateClient::ParseReply(body, hex ? 0x0102 : 1000, hex, r) && r.state != 1 && r.state != 7) std::abort();
    (void)r.name.ToUtf8();
  }
  (void)UpdateClient::VersionNumber(CDuiString::FromUtf8(body.substr(0, 64)));
  return 0;
}
