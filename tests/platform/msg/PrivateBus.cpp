// Every test of this program runs with a bus folder of its own, so windows
// of other test programs running at the same time are never found here.
#include "support/PrivateBusFolder.h"

namespace {

[[maybe_unused]] ::testing::Environment* const g_private_bus =
    ::testing::AddGlobalTestEnvironment(new qova::test::PrivateBusFolder);

}  // namespace
