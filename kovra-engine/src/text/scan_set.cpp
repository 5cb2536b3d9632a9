#include "text/scan_set.h"

#include <re2/re2.h>
#include <re2/set.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "text/regex_impl.h"

namespace kovra {
namespace {

// Limits of the set: the length of one member and the count of members. A set beyond them
// could outgrow its memory, and then it would tell nothing for any member.
constexpr std::size_t kLongestMember = 4096;
constexpr std::size_t kMostMembers = 128;
// Memory of the compiled set and its DFA.
constexpr std::size_t kSetMemory = 32 << 20;

struct Registry {
  std::mutex mutex;
  std::vector<std::string> members;
  // The set compiled over the first `compiled_count` members.
  std::shared_ptr<const re2::RE2::Set> compiled;
  std::size_t compiled_count = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::optional<std::size_t> ScanSet::add(std::string_view unanchored) {
  if (unanchored.size() > kLongestMember) return std::nullopt;
  // Parsed once alone, so that a member the set cannot take never spoils the set.
  re2::RE2::Set alone(regex_detail::re2_options(kSetMemory), re2::RE2::UNANCHORED);
  const std::string member(unanchored);
  if (alone.Add(member, nullptr) < 0) return std::nullopt;
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  if (r.members.size() >= kMostMembers) return std::nullopt;
  r.members.push_back(member);
  return r.members.size() - 1;
}

std::shared_ptr<const std::vector<bool>> ScanSet::run(std::string_view text) {
  Registry& r = registry();
  std::shared_ptr<const re2::RE2::Set> set;
  std::size_t count = 0;
  {
    const std::lock_guard lock(r.mutex);
    if (r.members.empty()) return nullptr;
    if (r.compiled_count != r.members.size()) {
      auto fresh = std::make_shared<re2::RE2::Set>(regex_detail::re2_options(kSetMemory),
                                                   re2::RE2::UNANCHORED);
      for (const std::string& member : r.members) {
        if (fresh->Add(member, nullptr) < 0) return nullptr;
      }
      if (!fresh->Compile()) return nullptr;
      r.compiled = std::move(fresh);
      r.compiled_count = r.members.size();
    }
    set = r.compiled;
    count = r.compiled_count;
  }
  std::vector<int> matched;
  re2::RE2::Set::ErrorInfo error{};
  if (!set->Match(re2::StringPiece(text.data(), text.size()), &matched, &error) &&
      error.kind != re2::RE2::Set::kNoError) {
    return nullptr;
  }
  auto answer = std::make_shared<std::vector<bool>>(count, false);
  for (const int m : matched) (*answer)[static_cast<std::size_t>(m)] = true;
  return answer;
}

}  // namespace kovra
