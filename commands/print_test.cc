// Every printout printed by the command is, byte for byte, what the same
// printout gives from the menus with the same records and parameters: the
// menus' path runs in the test (the parameter screen typed into where the
// printout has one), the command runs as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "platform/key_codes.h"
#include "reports/reports.h"
#include "testing/pdf_check.h"

namespace tolva::testing {
namespace {

struct PrintCase {
  const char* name;
  // The menus' path: the keys typed into the parameter screen before its
  // procedure runs (none: the menu calls the print procedure itself).
  void (*menu)(Context&);
  std::function<void(ScriptedKeyboard&)> keys;
  std::vector<std::string> args;  // after "print NAME"
};

void NoKeys(ScriptedKeyboard&) {}

// The menu item of a printout without a parameter screen calls the print
// procedure with REQUEST_MODE as the menu leaves it.
template <void (*Print)(Context&)>
void FromMenu(Context& ctx) {
  Print(ctx);
}

const std::vector<PrintCase>& Cases() {
  static const std::vector<PrintCase> cases = {
      {"daily", DALYRPT,
       [](ScriptedKeyboard& k) {
         k.Type("12/02/89");
         k.Push(kKeyEnter);
       },
       {"--date", "12/2/89"}},
      {"detailed", FromMenu<DETPRDPRNT>, NoKeys, {}},
      {"summary", FromMenu<SUMPRDPRNT>, NoKeys, {}},
      {"payments", FromMenu<PMTLIST>, NoKeys, {}},
      {"accounts", FromMenu<LSTACCTS>, NoKeys, {}},
      {"labels", PRLABELS, [](ScriptedKeyboard& k) { k.Push(kKeyEnter); }, {}},
      {"formats", FromMenu<CONAMLIST>, NoKeys, {}},
      {"small-statements", SMSTMT,
       [](ScriptedKeyboard& k) {
         k.Type("DECEMBER 1989");
         k.Push(kKeyEnter);
         k.Type("12/31/89");
         k.Push(kKeyEnter);
       },
       {"--statement-date", "DECEMBER 1989", "--last-date", "1989-12-31"}},
      {"letter-statements", LTRSTMT,
       [](ScriptedKeyboard& k) {
         k.Type("DEC 31, 1989");
         k.Push(kKeyEnter);
         k.Push({kKeyDown, kKeyEnter});  // the second format in the table
         k.Type("12/31/89");
         k.Push(kKeyEnter);
       },
       {"--statement-date", "DEC 31, 1989", "--format", "02", "--last-date", "12/31/89"}},
  };
  return cases;
}

class PrintCommandTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintCommandTest, PrintsTheBytesOfTheMenus) {
  const PrintCase& c = GetParam();
  PrintWorld world;
  AddSampleRecords(world);
  c.keys(world.fake.keyboard);
  c.menu(world.ctx);
  EXPECT_EQ(world.fake.keyboard.overrun(), 0);
  ASSERT_FALSE(world.printed().empty());

  std::vector<std::string> args = {"print", c.name, "-o", "out.txt"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const CommandResult r = RunTolva(args, world.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(SameStream(world.printed(), ReadWholeFile(world.dir + "/out.txt")));
}

INSTANTIATE_TEST_SUITE_P(EveryPrintout, PrintCommandTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// The statements' options take what their screen takes: a date text in
// the code page's characters as a person types them (Ä, 0x8E, in
// "JÄNNER"), a format number without its leading zero; what the screen
// could not take is refused as a usage error, naming it.
TEST(PrintCommand, TheStatementsOptionsTakeWhatTheirScreenTakes) {
  PrintWorld world;
  AddSampleRecords(world);
  world.fake.keyboard.Type("J\x8ENNER 1990");
  world.fake.keyboard.Push(kKeyEnter);
  world.fake.keyboard.Push({kKeyDown, kKeyEnter});  // the second format, 02
  world.fake.keyboard.Type("12/31/89");
  world.fake.keyboard.Push(kKeyEnter);
  LTRSTMT(world.ctx);
  ASSERT_NE(world.printed().find("J\x8ENNER 1990"), std::string::npos);
  const CommandResult r =
      RunTolva({"print", "letter-statements", "--statement-date", "JÄNNER 1990", "--format", "2",
                "--last-date", "12/31/89", "-o", "-"},
               world.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SameStream(world.printed(), r.out));

  struct Refused {
    std::string date, format, message;
  };
  const Refused refused[] = {
      {"5 \xE2\x82\xAC", "01", "--statement-date: the character \"\xE2\x82\xAC\" cannot be printed"},
      {"A\tB", "01", "--statement-date: the character \"\\x09\" cannot be printed"},
      {"J\xC4NNER", "01", "--statement-date: the character \"\\xC4\" cannot be printed"},
      {"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", "01", "--statement-date: at most 15 characters"},
  };
  for (const Refused& c : refused) {
    const CommandResult bad =
        RunTolva({"print", "letter-statements", "--statement-date", c.date, "--format", c.format,
                  "--last-date", "12/31/89", "-o", "-"},
                 world.dir);
    EXPECT_EQ(bad.status, 2) << c.date;
    EXPECT_EQ(bad.err.rfind("tolva: " + c.message, 0), 0u) << bad.err;
  }
  const CommandResult none =
      RunTolva({"print", "letter-statements", "--statement-date", "X", "--format", "7",
                "--last-date", "12/31/89", "-o", "-"},
               world.dir);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "tolva: there is no company format \"7\" nor \"07\"\n");
}

// Without -o the printout goes where the console prints: the printer of
// $TOLVA_PRINTER, appended to as a printer is; -o - is standard output.
TEST(PrintCommand, GoesToTheConfiguredPrinterOrToStandardOutput) {
  PrintWorld world;
  AddSampleRecords(world);
  FromMenu<SUMPRDPRNT>(world.ctx);
  const std::string expected = world.printed();

  const std::string printer = world.dir + "/printer.log";
  for (int run = 1; run <= 2; ++run) {
    const CommandResult r = RunTolva({"print", "summary"}, world.dir, {"TOLVA_PRINTER=" + printer});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(ReadWholeFile(printer), expected + expected);

  const CommandResult r = RunTolva({"print", "summary", "-o", "-"}, world.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(SameStream(expected, r.out));
}


// --pdf FILE prints the printout as a PDF whose pages are the text's pages
// on paper; a folder takes one file per statement besides, on the
// statements' own form. -o and --pdf together are a usage error.
TEST(PrintCommand, PrintsToAPdfFile) {
  PrintWorld world;
  AddSampleRecords(world);
  FromMenu<DETPRDPRNT>(world.ctx);
  const std::vector<TextPage> expected = PaperPages(world.printed(), 66);

  CommandResult r = RunTolva({"print", "detailed", "--pdf", "out.pdf"}, world.dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string pdf = world.dir + "/out.pdf";
  EXPECT_EQ(ReadWholeFile(pdf).substr(0, 5), "%PDF-");
  std::string report;
  EXPECT_TRUE(QpdfCheck(pdf, &report)) << report;
  const std::vector<TextPage> layout = LayoutText(pdf);
  ASSERT_EQ(layout.size(), expected.size());
  for (size_t p = 0; p < expected.size(); ++p)
    EXPECT_EQ(NonEmptyLines(layout[p]), NonEmptyLines(expected[p])) << "page " << p + 1;

  std::filesystem::create_directory(world.dir + "/stmts");
  r = RunTolva({"print", "small-statements", "--statement-date", "DECEMBER 1989",
                "--last-date", "1989-12-31", "--pdf", "stmts/"},
               world.dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(world.dir + "/stmts"))
    names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"STMT-C0001-1989-12-31.pdf", "STMT-C0002-1989-12-31.pdf",
                                      "STMT-C0003-1989-12-31.pdf"}));
  EXPECT_TRUE(names[3].starts_with("small-statements-")) << names[3];
  // The statements' own form: 42 lines at 6 to the inch.
  EXPECT_DOUBLE_EQ(ReadPdfInfo(world.dir + "/stmts/" + names[0]).height, 42 * 12.0);

  r = RunTolva({"print", "detailed", "--pdf", "a.pdf", "-o", "b.txt"}, world.dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("excludes"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tolva::testing
