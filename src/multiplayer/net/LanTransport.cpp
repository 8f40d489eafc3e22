#include "multiplayer/net/NetTransport.h"

namespace multiplayer {

// Play on one network is not built yet.
std::shared_ptr<NetTransport> MakeLanTransport() { return nullptr; }

}  // namespace multiplayer
