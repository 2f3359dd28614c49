#pragma once
// A program folder with the two-language list and a registry of its own,
// set up before a window applies the stored language.
#include <cstdint>
#include <optional>

#include "platform/base/Registry.h"
#include "support/ScratchDir.h"

namespace qova::test {

inline const char kLanguageConfig[] =
    R"({"Language":[)"
    R"({"Language_name":"简体中文","Language_file":"lan_cn.xml","Language_ID":2052,"Language_text":"language_cn_text"},)"
    R"({"Language_name":"English","Language_file":"lan_en.xml","Language_ID":1033,"Language_text":"language_en_text"}]})";

struct LanguageHome {
  LanguageHome() { scratch.Write("app/DefaultData/Language.config", kLanguageConfig); }
  ScratchDir scratch;
  ScopedEnv app{"QOVA_APP_DIR", scratch / "app"};
  ScopedEnv config{"XDG_CONFIG_HOME", scratch / "config"};
  std::optional<std::uint32_t> Stored() const {
    return RegistryStore().GetDword("SOFTWARE\\QOVA T318 Pro Device", "LANGUAGE");
  }
};

}  // namespace qova::test
