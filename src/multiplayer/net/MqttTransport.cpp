#include "multiplayer/net/NetTransport.h"

namespace multiplayer {

// Online play is not built yet.
std::shared_ptr<NetTransport> MakeOnlineTransport() { return nullptr; }

}  // namespace multiplayer
