/*
 * Checks that personal data hidden in links is masked: external relationship targets, field codes,
 * and the tooltip and display attributes. The rewriter picks out the link texts by entry name and
 * markup, decodes each one, hands it to a transform and writes the result back escaped. The usual
 * transform replaces known pairs, masks further items it finds and records those in a session.
 * Text that the transform leaves alone keeps its original bytes.
 */
#include "office/link_rewrite.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

// Rewrites `xml` with the desensitising transform over `pairs` and a fresh session.
std::string desensitised(std::string_view entry, std::string_view xml, const LinkPairs& pairs,
                         MaskSession& session) {
  // Captures by reference, so placeholders assigned during the rewrite end up in the caller's
  // session and can be inspected afterwards.
  const LinkTransform transform = [&](std::string_view text) {
    return transform_link_text(pairs, session, text);
  };
  return rewrite_links(entry, xml, transform);
}

TEST(LinkRewriteTest, ExternalTargetsFieldCodesAndTooltipsAreDesensitised) {
  // Originals with their placeholders already fixed. Mail addresses and phone numbers are not
  // listed, so their masks in the cases come from detection.
  const LinkPairs pairs = {{"张三丰", "[人名1]"}, {"某某公司", "[机构1]"}};
  struct Case {
    std::string name;
    std::string entry;
    std::string xml;
    std::string expected;
  };
  // A target is rewritten only when its mode is external, since changing an internal one would
  // break the path to a part in the package. A changed field code is written in its decoded form,
  // while one without a hit keeps "%20" and "&amp;" as they were.
  const Case cases[] = {
      {"mailto target", "word/_rels/document.xml.rels",
       R"(<Relationship Id="rId9" Type="t/hyperlink" Target="mailto:zhangsan@example.com" TargetMode="External"/>)",
       R"(<Relationship Id="rId9" Type="t/hyperlink" Target="mailto:[邮箱1]" TargetMode="External"/>)"},
      {"internal target stays even with a known original", "word/_rels/document.xml.rels",
       R"(<Relationship Id="rId2" Type="t/image" Target="media/张三丰.png"/>)",
       R"(<Relationship Id="rId2" Type="t/image" Target="media/张三丰.png"/>)"},
      {"percent-encoded field code is written decoded", "word/document.xml",
       R"(<w:instrText xml:space="preserve"> HYPERLINK "http://x.cn/%E5%BC%A0%E4%B8%89%E4%B8%B0" </w:instrText>)",
       R"(<w:instrText xml:space="preserve"> HYPERLINK "http://x.cn/[人名1]" </w:instrText>)"},
      {"field code without items stays byte for byte", "word/document.xml",
       R"(<w:instrText xml:space="preserve"> HYPERLINK "http://x.cn/a%20b&amp;c" </w:instrText>)",
       R"(<w:instrText xml:space="preserve"> HYPERLINK "http://x.cn/a%20b&amp;c" </w:instrText>)"},
      {"phone in a tooltip", "word/document.xml",
       R"(<w:hyperlink w:tooltip="致电 13800138000" r:id="rId3">)",
       R"(<w:hyperlink w:tooltip="致电 [手机号1]" r:id="rId3">)"},
      {"display and plain tooltip", "xl/worksheets/sheet1.xml",
       R"(<hyperlink ref="A1" display="某某公司官网" tooltip="张三丰"/>)",
       R"(<hyperlink ref="A1" display="[机构1]官网" tooltip="[人名1]"/>)"},
      {"only whole attribute names", "word/document.xml", R"(<x mytooltip="张三丰"/>)",
       R"(<x mytooltip="张三丰"/>)"},
      {"field codes only in their element", "word/document.xml", R"(<w:t>张三丰</w:t>)",
       R"(<w:t>张三丰</w:t>)"},
  };
  for (const Case& c : cases) {
    // A new session for each case starts the numbering again, so every first hit gets the number
    // 1.
    MaskSession session;
    EXPECT_EQ(desensitised(c.entry, c.xml, pairs, session), c.expected) << c.name;
  }
}

TEST(LinkRewriteTest, ItemsFoundInLinksAreRecordedInTheSession) {
  MaskSession session;
  // Simulates a session that has already masked one phone number. The counter has to agree with
  // the entries, because the next placeholder takes its number from it.
  session.entries.emplace("[手机号1]", "13900139000");
  session.counters[Kind::Phone] = 1;
  const std::string out =
      desensitised("word/document.xml", R"(<w:hyperlink w:tooltip="13800138000"/>)", {}, session);
  // A different phone number gets 2, so the earlier entry is not overwritten and both can still be
  // restored.
  EXPECT_EQ(out, R"(<w:hyperlink w:tooltip="[手机号2]"/>)");
  EXPECT_EQ(session.entries.at("[手机号2]"), "13800138000");
}

TEST(LinkRewriteTest, SingleCharacterOriginalsAreNeverReplacedInLinks) {
  // The writer only builds pairs of two or more characters; a one-character name stays in links.
  MaskSession session;
  // Only the full two-character original is replaced; its first and its last character standing
  // alone stay as they are.
  EXPECT_EQ(transform_link_text({{"张三", "[人名1]"}}, session, "张 张三 三"), "张 [人名1] 三");
}

TEST(LinkRewriteTest, QuotesAreEscapedInAttributesOnly) {
  // Answers "a" with text containing quotes and angle brackets and returns anything else
  // unchanged, so the escaping of the result can be seen.
  const LinkTransform quote = [](std::string_view text) {
    return std::string(text) == "a" ? std::string("say \"a\" <now>") : std::string(text);
  };
  // A bare quote would end the attribute value early. In element text it does no harm and stays,
  // but angle brackets are escaped in both places.
  EXPECT_EQ(rewrite_links("word/document.xml", R"(<h w:tooltip="a"/>)", quote),
            R"(<h w:tooltip="say &quot;a&quot; &lt;now&gt;"/>)");
  EXPECT_EQ(rewrite_links("word/document.xml", "<w:instrText>a</w:instrText>", quote),
            "<w:instrText>say \"a\" &lt;now&gt;</w:instrText>");
}

TEST(LinkRewriteTest, LinkTextsAreDecodedBeforeTheTransformSeesThem) {
  struct Case {
    std::string raw;
    std::string seen;
  };
  // Character references are decoded first and percent escapes after them. Incomplete or invalid
  // escapes stay as text, so "%zz%41" gives "%zzA". A plus is accepted in front of a single hex
  // digit, which makes "%+F" the byte 0x0F, but a minus is not.
  const Case cases[] = {
      {"a&amp;b", "a&b"},     {"%E5%BC%A0", "张"}, {"%41%+F", std::string("A\x0F", 2)},
      {"%4", "%4"},           {"100%", "100%"},    {"%zz%41", "%zzA"},
      {"%FF%41", "%FF%41"},  // the result would not be UTF-8: only the references are decoded
      {"&lt;%41&gt;", "<A>"}, {"%-1", "%-1"},
  };
  for (const Case& c : cases) {
    std::string seen;
    // Notes what it was given and returns it unchanged, so one call checks both the decoding and
    // the way back to the raw text.
    const LinkTransform record = [&](std::string_view text) {
      seen = text;
      return std::string(text);
    };
    EXPECT_EQ(transform_xml_text(record, c.raw, true), c.raw) << c.raw;  // unchanged: raw back
    EXPECT_EQ(seen, c.seen) << c.raw;
  }
}

TEST(LinkRewriteTest, RelationshipsWithoutAnEndAreLeftAlone) {
  // The tag has no closing bracket, and the long run before it makes the scan cover a large input.
  // The text must come back whole.
  const std::string xml =
      std::string(200000, 'x') + "<Relationship Target=\"a\" TargetMode=\"External\"";
  MaskSession session;
  EXPECT_EQ(desensitised("x.rels", xml, {}, session), xml);
}

}  // namespace
}  // namespace kovra
