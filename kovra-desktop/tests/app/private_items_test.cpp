// Personal items in diagnostics: what reached an uploaded report in review (phones with
// separators, a spaced bank card, paths outside the home folder, file names with other extensions
// or with a blank, an address on a bare host) leaves no trace; the program's own source locations
// and ordinary words stay; log lines lose what the rule detector finds; the crash hook queues no
// item and names the source file inside the tree.
#include "app/private_items.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/error_queue.h"
#include "app/log.h"
#include "app/panic_hook.h"
#include "support/temp_folder.h"

namespace kovra {
namespace {

using testing_support::TempFolder;

// Sets HOME for the life of the object, then puts the old value back.
class ScopedHome {
 public:
  explicit ScopedHome(const char* value) {
    if (const char* old = getenv("HOME")) old_ = old;
    setenv("HOME", value, 1);
  }
  ~ScopedHome() {
    if (old_) {
      setenv("HOME", old_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

// The pieces of the personal items in the cases below; none may survive a scrub.
const std::vector<std::string> kPersonalPieces = {"9999",   "1389",  "0212",  "7890", "客户",
                                                  "张三丰", "合同",  "报价",  "备份", "设置",
                                                  "zsf",    "alice", "tester"};

struct Case {
  const char* input;
  const char* expected;
};

TEST(ReportSafeText, LeavesNothingOfTheItemsSeenInReports) {
  ScopedHome home("/home/tester");
  const Case cases[] = {
      {"电话 138-9999-0000 打不通", "电话 [手机号] 打不通"},
      {"回拨 +86 1389 999 0000", "回拨 [手机号]"},
      {"付款卡 6222 0212 3456 7890 128 失败", "付款卡 [银行卡] 失败"},
      {"打开 /data/客户资料/张三丰/合同 失败", "打开 /[路径] 失败"},
      {"无法读取 D:\\客户\\张三丰的报价.wps", "无法读取 D:\\[路径]\\[文件].wps"},
      {"无法读取 D:/客户/张三丰的报价.wps。", "无法读取 D:/[路径]/[文件].wps。"},
      {"读取失败：报价.rtf，备份.zip，设置.json", "读取失败：[文件].rtf，[文件].zip，[文件].json"},
      {"张三丰 合同.docx 打不开", "[文件].docx 打不开"},
      {"“张三丰 合同.docx”打不开", "“[文件].docx”打不开"},
      {"/data/客户 资料/合同.docx 已删除", "/[路径]/[文件].docx 已删除"},
      {"(/srv/客户/张三丰.pdf)", "(/srv/[路径]/[文件].pdf)"},
      {"发给 zsf@localhost 失败", "发给 [邮箱] 失败"},
      {"/home/tester/文档/年报.pdf", "~/文档/[文件].pdf"},
      {"/home/alice/客户/x.txt", "~/[路径]/[文件].txt"},
      {R"(C:\Users\alice\Documents\报价单.xlsx)", R"(~\Documents\[文件].xlsx)"},
      {"\\\\fileserver\\客户\\合同.docx", "\\\\[路径]\\[文件].docx"},
      // System folders and the program's own source locations stay.
      {"PDF 组件加载失败：/usr/lib/x86_64-linux-gnu/libpdfium.so: cannot open",
       "PDF 组件加载失败：/usr/lib/x86_64-linux-gnu/[文件].so: cannot open"},
      {"程序出错 kovra-desktop/shell/app/log.cpp:123：std::bad_alloc",
       "程序出错 kovra-desktop/shell/app/log.cpp:123：std::bad_alloc"},
      {"界面出错：TypeError: x is undefined @ main.js:12:7",
       "界面出错：TypeError: x is undefined @ main.js:12:7"},
      // An address is the detector's.
      {"连不上 https://apps.kovra.example/pay/api/report", "连不上 [网址]"},
      // No path, no file, no item.
      {"启动 拓岚护卷 v0.9.2 linux x86_64", "启动 拓岚护卷 v0.9.2 linux x86_64"},
      {"TCP/IP 正常，3/4 完成，耗时 1.5s", "TCP/IP 正常，3/4 完成，耗时 1.5s"},
      {"已自动发送错误报告 3 类", "已自动发送错误报告 3 类"},
  };
  for (const Case& c : cases) {
    const std::string scrubbed = report_safe_text(c.input);
    EXPECT_EQ(scrubbed, c.expected) << c.input;
    for (const std::string& piece : kPersonalPieces) {
      EXPECT_EQ(scrubbed.find(piece), std::string::npos) << c.input << " kept " << piece;
    }
  }
}

TEST(ReportSafeText, EachStepOnItsOwn) {
  const Case paths[] = {
      {"/data/客户资料/张三丰/合同", "/[路径]"},
      {"见 /opt/kovra/models/kovra-ner/model.int8.onnx：缺失",
       "见 /opt/kovra/models/kovra-ner/[文件].onnx：缺失"},
      {"和/或", "和/[路径]"},  // a path may follow any character that is no ASCII word's
      {"a/b 与 ~x", "a/b 与 ~x"},
      {"// 注释", "// 注释"},
  };
  for (const Case& c : paths) EXPECT_EQ(scrub_paths(c.input), c.expected) << c.input;

  const Case names[] = {
      {"a.docm b.jpeg", "[文件].docm [文件].jpeg"},  // two names, not one with a blank
      {"a.tar.gz，report.pdf2", "[文件].gz，[文件].pdf2"},
      {"共 3 张三丰 合同.docx", "共 3 [文件].docx"},  // a number is no part of a name
      {"打开报价单.xlsx失败", "[文件].xlsx失败"},
      {"1.5MB v0.9.2 x_y.z_", "1.5MB v0.9.2 x_y.z_"},
      {"log.cpp:40，log.cpp", "log.cpp:40，[文件].cpp"},
  };
  for (const Case& c : names) EXPECT_EQ(scrub_file_names(c.input), c.expected) << c.input;

  EXPECT_EQ(scrub_mail_addresses("zsf@localhost 与 a.b+c@mail.example.cn"), "[邮箱] 与 [邮箱]");
  EXPECT_EQ(redact_detected_items("联系人 张三丰 电话 13812345678"), "联系人 [人名] 电话 [手机号]");
  EXPECT_EQ(redact_detected_items("没有个人信息"), "没有个人信息");
}

TEST(ReportSafeLog, KeepsTheTimestampsAndScrubsEachLine) {
  const std::string log =
      "2025-01-01 00:00:00 打开 张三丰 合同.docx\n"
      "2025-01-01 00:00:01 电话 138-9999-0000\n"
      "a line without a stamp 6222 0212 3456 7890 128";
  EXPECT_EQ(report_safe_log(log),
            "2025-01-01 00:00:00 [文件].docx\n"
            "2025-01-01 00:00:01 电话 [手机号]\n"
            "a line without a stamp [银行卡]");
  EXPECT_EQ(report_safe_log(""), "");
}

TEST(LogSafeMessage, EveryLogLineLosesWhatTheDetectorFinds) {
  EXPECT_EQ(log_safe_message("回拨 138-9999-0000 失败"), "回拨 [手机号] 失败");
  EXPECT_EQ(log_safe_message("启动 拓岚护卷 v0.9.2 linux x86_64"),
            "启动 拓岚护卷 v0.9.2 linux x86_64");
}

TEST(CrashReports, QueueNoItemAndNameTheSourceFileInsideTheTree) {
  ScopedHome home("/home/tester");
  TempFolder dir;
  ErrorQueue queue(dir.path() / "pending-errors.json");
  record_error(queue, kErrorKindCrash,
               "程序出错 kovra-desktop/shell/app/x.cpp:7：打开 /data/客户/张三丰 合同.docx "
               "后回拨 138-9999-0000");
  const std::vector<QueuedError> queued = pending_errors(queue);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].message,
            "程序出错 kovra-desktop/shell/app/x.cpp:7：打开 /[文件].docx 后回拨 [手机号]");

  // The compiler's path of a source file loses the folders of the machine that built it.
  const PanicInfo info = panic_info(nullptr);
  EXPECT_EQ(info.file, "kovra-desktop/tests/app/private_items_test.cpp");
  EXPECT_EQ(source_file_name("/elsewhere/x.cpp"), "/elsewhere/x.cpp");
}

}  // namespace
}  // namespace kovra
