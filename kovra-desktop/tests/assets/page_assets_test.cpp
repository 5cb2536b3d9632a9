// The stored page assets as the hosts serve them: the lookup order of request paths, content
// types and the page's policy.
#include "assets/page_assets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/app_policy.h"
#include "assets/stored_assets.h"
#include "kovra/text.h"

namespace kovra {
namespace {

// The tests compare against what page_asset answers for the build at hand, not against copies of
// the files, so editing the page does not break them.
class PageAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<std::string> stored = page_asset("/index.html");
    // A skip in SetUp keeps the test body from running, so the tests of this fixture can rely on
    // page_ being filled.
    if (!stored) GTEST_SKIP() << "the build stored no page";
    page_ = *stored;
    style_ = page_asset("/style.css").value_or("");
  }

  std::string page_;
  std::string style_;
};

// The bytes fall back to the page, but the content type still follows the requested path:
// "/nothing.txt" gets the page's bytes as text/plain, while a path without an extension gets
// text/html.
TEST_F(PageAssetsTest, EveryPathWithoutItsOwnAssetIsAnsweredWithThePageAndItsPolicy) {
  struct Case {
    const char* path;
    const char* content_type;
  };
  const Case cases[] = {
      {"", "text/html"},
      {"/", "text/html"},
      {"/index", "text/html"},
      {"/index.html", "text/html"},
      {"/nothing.txt", "text/plain"},
      {"/a/b/c", "text/html"},
  };
  // Joining with "; " is right only while kAppContentPolicy has no script-src of its own. With
  // one, page_policy adds to that directive instead of appending a new one.
  const std::string script_src = "script-src 'self' " + std::string(global_script_hash());
  for (const Case& c : cases) {
    Result<AssetResponse> answer = resolve_asset(c.path, kAppContentPolicy);
    ASSERT_TRUE(answer.has_value()) << c.path;
    EXPECT_EQ(answer->bytes, page_) << c.path;
    EXPECT_EQ(answer->content_type, c.content_type) << c.path;
    ASSERT_TRUE(answer->policy.has_value()) << c.path;
    EXPECT_EQ(*answer->policy, std::string(kAppContentPolicy) + "; " + script_src) << c.path;
  }
}

TEST_F(PageAssetsTest, OtherAssetsAreFoundByDecodedPathAndServedWithoutPolicy) {
  struct Case {
    const char* path;
    const char* key;
    const char* content_type;
  };
  // Both spellings of the escape, %2E and %2e, give a dot. resolve_asset also accepts a closing
  // slash or a missing leading one, which page_asset does not do for its keys.
  const Case cases[] = {
      {"/style.css", "/style.css", "text/css"},   {"/style%2Ecss", "/style.css", "text/css"},
      {"/style%2ecss", "/style.css", "text/css"}, {"/style.css/", "/style.css", "text/css"},
      {"style.css", "/style.css", "text/css"},    {"/main.js", "/main.js", "text/javascript"},
      {"/logo.png", "/logo.png", "image/png"},    {"/%6Cogo.png", "/logo.png", "image/png"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> stored = page_asset(c.key);
    if (!stored) continue;  // not part of this build yet
    Result<AssetResponse> answer = resolve_asset(c.path, kAppContentPolicy);
    ASSERT_TRUE(answer.has_value()) << c.path;
    EXPECT_EQ(answer->bytes, *stored) << c.path;
    EXPECT_EQ(answer->content_type, c.content_type) << c.path;
    EXPECT_FALSE(answer->policy.has_value()) << c.path;
  }
}

TEST_F(PageAssetsTest, StoredAssetsDecompressToTheirFiles) {
  EXPECT_NE(page_.find("<html"), std::string::npos);
  EXPECT_TRUE(utf8_valid(page_));
  if (std::optional<std::string> logo = page_asset("/logo.png")) {
    // These eight bytes are the PNG signature. It contains CR LF and a lone LF, so any line-end
    // conversion on the way into the build would show here.
    EXPECT_EQ(logo->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }
  EXPECT_FALSE(page_asset("/nothing.txt").has_value());
  EXPECT_FALSE(page_asset("index.html").has_value());  // keys start with "/"
}

TEST_F(PageAssetsTest, OnlyAWholeValidStreamDecompresses) {
  for (const StoredAsset& asset : stored_assets()) {
    const std::vector<std::uint8_t> stream(asset.stream.begin(), asset.stream.end());
    EXPECT_EQ(decompress_asset(stream), page_asset(asset.key)) << asset.key;
    // Taking end() - 1 needs a stream of at least one byte. Losing only the last byte must already
    // give nothing, not a shortened asset.
    std::vector<std::uint8_t> truncated(stream.begin(), stream.end() - 1);
    EXPECT_EQ(decompress_asset(truncated), std::nullopt) << asset.key;
    std::vector<std::uint8_t> longer = stream;
    // One byte after a complete stream is an error too, so decompress_asset has to check that the
    // input is used up, not only that the stream ended well.
    longer.push_back(0);
    EXPECT_EQ(decompress_asset(longer), std::nullopt) << asset.key;
  }
  EXPECT_EQ(decompress_asset(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}), std::nullopt);
}

TEST(PagePolicyTest, ScriptSrcListsSelfAndTheHashExactlyOnce) {
  const std::string hash(global_script_hash());
  // A SHA-256 hash has 32 bytes, which is 44 characters in Base64. With the 8 characters of
  // 'sha256- and the closing quote that makes 53.
  ASSERT_EQ(hash.size(), 53u);
  EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("'")) << hash;

  struct Case {
    const char* configured;
    std::string expected;
  };
  // An existing 'self' is not repeated, other sources keep their place in front, a final semicolon
  // is dropped, and an empty policy yields the directive without a leading separator.
  const Case cases[] = {
      {"default-src 'self'", "default-src 'self'; script-src 'self' " + hash},
      {"default-src 'self'; script-src 'self'; img-src data:",
       "default-src 'self'; script-src 'self' " + hash + "; img-src data:"},
      {"script-src https://x.test;", "script-src https://x.test 'self' " + hash},
      {"", "script-src 'self' " + hash},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_policy(c.configured), c.expected) << c.configured;
  }
}

TEST(PercentDecodeTest, DecodesEscapesAndRepairsTheResult) {
  struct Case {
    const char* text;
    std::string expected;
  };
  // Broken or cut-off escapes stay as written. %E6%8B%93 is one character spread over three
  // escapes, so the UTF-8 repair has to look at the decoded whole, not at single bytes.
  const Case cases[] = {
      {"/a%20b", "/a b"}, {"%E6%8B%93", "拓"},     {"%zz%2", "%zz%2"},
      {"100%", "100%"},   {"%FF", "\xEF\xBF\xBD"},  // not UTF-8: replaced
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_decode(c.text), c.expected) << c.text;
  }
}

TEST(ContentTypeTest, FollowsTheExtensionOnly) {
  EXPECT_EQ(content_type_for("/x/INDEX.HTML"), "text/html");
  // The dot belongs to a folder, and only the last path segment counts.
  EXPECT_EQ(content_type_for("/a.b/c"), std::nullopt);
  EXPECT_EQ(content_type_for("/readme"), std::nullopt);
  EXPECT_EQ(content_type_for("/data.json"), "application/json");
}

}  // namespace
}  // namespace kovra
