/*
 * Checks how an Error becomes text and gains context: display joins the message and its causes
 * with ": ", and wrap puts a new message in front of the old ones.
 */
#include "kovra/error.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(ErrorTest, DisplayJoinsMessageAndCausesOutermostFirst) {
  struct Case {
    Error error;
    std::string expected;
  };
  // An empty message drops out with its separator, so the last case gives "cause", not ": cause".
  const Case cases[] = {
      {Error{ErrorKind::Plain, "读取失败", {}}, "读取失败"},
      {Error{ErrorKind::Io, "读取失败", {"权限不足", "EACCES"}}, "读取失败: 权限不足: EACCES"},
      {Error{ErrorKind::Plain, "", {"cause"}}, "cause"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.display(), c.expected) << c.expected;
}

TEST(ErrorTest, WrapKeepsTheKindAndPushesTheMessageDown) {
  const Error inner{ErrorKind::Model, "shape mismatch", {"input 0"}};
  const Error outer = inner.wrap("模型运行失败");
  EXPECT_EQ(outer.kind, ErrorKind::Model);
  EXPECT_EQ(outer.display(), "模型运行失败: shape mismatch: input 0");
}

}  // namespace
}  // namespace kovra
