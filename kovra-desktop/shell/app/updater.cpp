// The manifest, its versions, and the download that ends in an installation.
#include "app/updater.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "app/folders.h"
#include "app/http_client.h"
#include "app/update_install.h"
#include "app/update_signature.h"
#include "kovra/json_record.h"

#ifndef KOVRA_UPDATE_ENDPOINT
// Finds out whether a newer version is offered and, if so, brings its package onto the machine.
// check_for_update fetches the manifest and hands the body to read_manifest, which relies on
// compare_versions; the record that comes out is the input of download_and_install. No state is
// kept between the two steps, so the caller has to carry the record over. restart_into_update has
// its place after a successful installation.
#define KOVRA_UPDATE_ENDPOINT ""
#endif
#ifndef KOVRA_UPDATE_PUBLIC_KEY
#define KOVRA_UPDATE_PUBLIC_KEY ""
#endif

namespace kovra {
namespace {

std::unexpected<Error> bad_manifest(std::string message) {
  return fail(ErrorKind::Format, "update manifest " + std::move(message));
}

// Splits a dotted version into its numbers: "v0.9.2" gives 0, 9 and 2. One bad part voids the
// whole text, be it empty ("1..2", "1."), signed, or too large for 64 bits.
std::optional<std::vector<std::uint64_t>> version_numbers(std::string_view text) {
  if (text.starts_with('v') || text.starts_with('V')) text.remove_prefix(1);
  std::vector<std::uint64_t> numbers;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops quietly at the first non-digit, so the end pointer must reach the end of
    // the part; without that test "9x" would pass as 9.
    if (part.empty() || error != std::errc{} || end != part.data() + part.size()) {
      return std::nullopt;
    }
    numbers.push_back(value);
    if (dot == std::string_view::npos) return numbers;
    text.remove_prefix(dot + 1);
  }
}

// Answers null both for a missing member and for one that is not a string, so callers test once.
// The pointer leads into `object` and must not outlive it.
const Json* text_member(const Json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? &*found : nullptr;
}

}  // namespace

UpdaterSettings updater_settings() { return {KOVRA_UPDATE_ENDPOINT, KOVRA_UPDATE_PUBLIC_KEY}; }

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  // Build information after "+" does not count; a pre-release ("-…") comes before its release.
  const auto split = [](std::string_view text) {
    // The "+" part is cut first because it may itself hold a dash: "1.0.0+a-b" would otherwise
    // look like a pre-release.
    text = text.substr(0, text.find('+'));
    const std::size_t dash = text.find('-');
    return std::pair(text.substr(0, dash),
                     dash == std::string_view::npos ? std::string_view() : text.substr(dash + 1));
  };
  const auto [a_core, a_pre] = split(a);
  const auto [b_core, b_pre] = split(b);
  const auto left = version_numbers(a_core);
  const auto right = version_numbers(b_core);
  if (!left || !right) return std::nullopt;
  // Parts are compared as integers up to the longer list: "0.10" is newer than "0.9.2" because 10
  // > 9, and "1.0" equals "1.0.0".
  for (std::size_t i = 0; i < std::max(left->size(), right->size()); ++i) {
    const std::uint64_t x = i < left->size() ? (*left)[i] : 0;
    const std::uint64_t y = i < right->size() ? (*right)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal cores, the side without a pre-release ranks higher: "1.0.0" against "1.0.0-beta"
  // gives 1.
  if (a_pre.empty() != b_pre.empty()) return a_pre.empty() ? 1 : -1;
  const int order = a_pre.compare(b_pre);
  return order == 0 ? 0 : order < 0 ? -1 : 1;
}

Result<std::optional<UpdateRecord>> read_manifest(std::string_view text, std::string_view current) {
  auto document = parse_json(text);
  if (!document) return bad_manifest("is not JSON");
  const Json& manifest = document->value;
  if (!manifest.is_object()) return bad_manifest("is not an object");
  const Json* version = text_member(manifest, "version");
  if (version == nullptr) return bad_manifest("has no version");
  const std::optional<int> order = compare_versions(version->get<std::string>(), current);
  if (!order) return bad_manifest("has an unreadable version");
  // An equal or older offer ends here, before the package members are looked at, so such a
  // manifest is accepted even when it has no package for this platform.
  if (*order <= 0) return std::optional<UpdateRecord>{};

  const auto platforms = manifest.find("platforms");
  // `contains` has to come before [], which on a const object requires the key to exist.
  if (platforms == manifest.end() || !platforms->is_object() ||
      !platforms->contains(kUpdatePlatform) || !(*platforms)[kUpdatePlatform].is_object()) {
    return bad_manifest("has no package for " + std::string(kUpdatePlatform));
  }
  const Json& package = (*platforms)[kUpdatePlatform];
  const Json* url = text_member(package, "url");
  const Json* signature = text_member(package, "signature");
  if (url == nullptr || signature == nullptr) {
    return bad_manifest("lacks the package's url or signature");
  }
  const Json* notes = text_member(manifest, "notes");
  return std::optional<UpdateRecord>(
      UpdateRecord{version->get<std::string>(), std::string(current),
                   notes != nullptr ? notes->get<std::string>() : std::string(),
                   url->get<std::string>(), signature->get<std::string>()});
}

Result<std::optional<UpdateRecord>> check_for_update(const UpdaterSettings& settings,
                                                     std::string_view current) {
  const HttpClient client(kManifestTimeout);
  HttpRequest request;
  request.url = settings.endpoint;
  request.max_reply_bytes = kMaxManifestBytes;
  auto reply = client.send(request);
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (reply->status != 200) {
    return fail(ErrorKind::Plain, "update endpoint answered HTTP " + std::to_string(reply->status));
  }
  return read_manifest(reply->body, current);
}

Result<void> download_and_install(const UpdaterSettings& settings, const UpdateRecord& record,
                                  const std::filesystem::path& install_dir,
                                  const UpdateChunkFn& on_chunk) {
  // A system-wide installation is refused before the download.
  if (auto per_user = check_per_user_install(install_dir); !per_user) return per_user;

  const HttpClient client(kPackageTimeout);
  HttpRequest request;
  request.url = record.url;
  request.max_reply_bytes = kMaxPackageBytes;
  std::uint64_t reported = 0;
  const HttpProgressFn progress = [&](std::uint64_t received, std::uint64_t total) {
    // The client reports running totals while `on_chunk` wants lengths: totals of 4096 and then
    // 10000 are passed on as 4096 and 5904. A total that has not grown is dropped, which also
    // keeps the unsigned subtraction from wrapping.
    if (received <= reported) return;
    const std::uint64_t chunk = received - reported;
    reported = received;
    if (on_chunk) on_chunk(chunk, total > 0 ? std::optional(total) : std::nullopt);
  };
  auto reply = client.send(request, progress);
  if (!reply) return std::unexpected(std::move(reply.error()));
  if (reply->status != 200) {
    return fail(ErrorKind::Plain, "update download answered HTTP " + std::to_string(reply->status));
  }
  // The same in-memory bytes are verified and then installed. Keep this order: install_package
  // must not see a package whose signature has not been checked.
  if (auto verified = verify_package_signature(reply->body, settings.public_key, record.signature);
      !verified) {
    return verified;
  }
  return install_package(reply->body, install_dir);
}

std::filesystem::path default_install_dir() {
  const std::optional<std::filesystem::path> executable = current_executable();
  return executable ? executable->parent_path() : std::filesystem::path();
}

Error restart_into_update() {
  const std::optional<std::filesystem::path> executable = current_executable();
  if (!executable) return make_error(ErrorKind::Io, "cannot find the program to start");
  return restart_application(*executable);
}

}  // namespace kovra
