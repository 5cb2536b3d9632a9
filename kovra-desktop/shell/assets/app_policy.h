// The content-security policy the application configures for its page, before the shell adds the
// page's script sources when serving it (assets/page_assets.h: `page_policy`).
//
// - default-src: only the application's own origin;
// - style-src: own origin plus inline styles (the page sets style attributes);
// - img-src: own origin plus data: addresses (page pictures arrive as JPEG data addresses);
// - connect-src: exactly the command bridge's two origins, the "ipc:" scheme and its plain-HTTP
//   form on the bridge's reserved local host; no request of the page reaches the network.
#pragma once

#include <string_view>

namespace kovra {

inline constexpr std::string_view kAppContentPolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src ipc: http://ipc.localhost";

}  // namespace kovra
