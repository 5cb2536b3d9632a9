// The updater: asks the update endpoint whether a newer version exists, and downloads, checks and
// installs it.
//
// The endpoint serves a JSON manifest:
//   {"version": "0.9.3", "notes": "…", "platforms": {"linux-x86_64":
//       {"url": "https://…/kovra-0.9.3-linux-x86_64.tar.gz", "signature": "<base64 minisign>"}}}
// `notes` is optional; other members are ignored. The package is a tar.gz of the whole per-user
// installation folder, signed with minisign (update_signature.h). Versions are dotted numbers
// ("0.9.2", a leading "v" allowed), compared number by number; a missing number counts as 0,
// build information after "+" is ignored and a pre-release ("1.0.0-beta") comes before its
// release.
//
// Only https addresses are contacted (plain http to 127.0.0.1 as well, for local test services:
// http_client.h). Nothing is written before the package's signature verifies, and the running
// installation is exchanged atomically (update_install.h).
//
// Stateless: every function may run on any thread; each check or download uses its own request.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kovra/error.h"

namespace kovra {

// The platform whose package this build installs.
inline constexpr std::string_view kUpdatePlatform = "linux-x86_64";
// Time-outs: the manifest is small; a package may take a while on a slow line.
inline constexpr std::chrono::seconds kManifestTimeout{20};
inline constexpr std::chrono::minutes kPackageTimeout{30};
// The largest manifest and package accepted.
inline constexpr std::size_t kMaxManifestBytes = std::size_t{256} << 10;
inline constexpr std::size_t kMaxPackageBytes = std::size_t{1} << 30;

// Where updates come from and how they are checked: the manifest's address and the base64 form
// of the minisign public-key text that packages must verify against. The running application's
// come from the build (`updater_settings`); tests pass their own.
struct UpdaterSettings {
  std::string endpoint;
  std::string public_key;
};

// The settings this build was made with (CMake: KOVRA_UPDATE_ENDPOINT, KOVRA_UPDATE_PUBLIC_KEY).
UpdaterSettings updater_settings();

// An update the endpoint offers: the offered and running versions, the release notes (empty
// when the manifest has none), and where the package and its signature are.
struct UpdateRecord {
  std::string version;
  std::string current;
  std::string notes;
  std::string url;
  std::string signature;
};

// -1, 0 or 1 as `a` is older than, equal to or newer than `b`; none when either is not a version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

// Reads a manifest: the record when it offers a version newer than `current` for this platform,
// none when it does not. Fails (kind `Format`) for a manifest that cannot be read or lacks this
// platform's package.
Result<std::optional<UpdateRecord>> read_manifest(std::string_view text, std::string_view current);

// Fetches and reads the manifest at `settings.endpoint`. Fails with the client's error, or for a
// status other than 200.
Result<std::optional<UpdateRecord>> check_for_update(const UpdaterSettings& settings,
                                                     std::string_view current);

// Called after every received chunk of the package: its length and the total the server
// announced, or none.
using UpdateChunkFn =
    std::function<void(std::uint64_t chunk, std::optional<std::uint64_t> announced)>;

// Downloads the record's package, verifies its signature against `settings.public_key` (a failure
// whose text contains "signature"; nothing is written then) and installs it in place of
// `install_dir` (update_install.h).
Result<void> download_and_install(const UpdaterSettings& settings, const UpdateRecord& record,
                                  const std::filesystem::path& install_dir,
                                  const UpdateChunkFn& on_chunk);

// The folder of the running executable (the installation folder), or an empty path when it
// cannot be read.
std::filesystem::path default_install_dir();

// Starts the executable of this process anew from its path, which after an installation is the
// new version's; answers only when that fails.
Error restart_into_update();

}  // namespace kovra
