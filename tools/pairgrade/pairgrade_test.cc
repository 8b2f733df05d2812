// pairgrade end to end: the real program in a fresh working directory with
// stand-in model tables, its results checked against the rating library
// driven step by step the way the pair scorer is described.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/name.h"
#include "rating/cpy.h"
#include "rating/features.h"
#include "rating/model.h"
#include "rating/poly.h"
#include "rating/shadow.h"
#include "rating/team_mix.h"
#include "testing/fixture_models.h"
#include "testing/run_tool.h"

namespace {

using engine::Name;
using rating::ModelTag;
using testing_support::Outcome;
using testing_support::TempDir;

const std::string kPrompts =
    "input 0 for type output(which will be helpful when you use crest)\n"
    "input 1 for normal score\n"
    "input 2 for renhai score\n"
    "Notice:input 0 can only recognize fc and wc. You need to check renhai type by yourself.\n";

// Runs pairgrade with the menu answer `choice` on `input` (no input file when
// nullopt), with the stand-in tables in the working directory unless
// `tables` is false.
Outcome run(const std::string& choice, const std::optional<std::string>& input, bool tables = true,
            const char* earlier_result = nullptr) {
  TempDir dir;
  if (input) dir.write("input.txt", *input);
  if (tables) testing_support::write_fixture_models(dir.path());
  if (earlier_result) dir.write("pairgrade.txt", earlier_result);
  Outcome o;
  o.run = testing_support::run_in(dir, PAIRGRADE_EXE, choice + "\n");
  o.result = dir.read("pairgrade.txt").value_or("<none>");
  return o;
}

using testing_support::crlf;

// ---- The expected lines, from the library -----------------------------------

struct Entry {
  Name n;
  int last;
  std::string text;
};

// Decoding, shadow and the doubled slot of the entry alone.
Entry read_entry(const std::string& text) {
  char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
  std::memcpy(all, text.data(), text.size());
  engine::split_entry(all, nm, team);
  Entry e{Name{}, 0, text};
  engine::Decoder().decode(e.n, team, nm, nullptr);
  static Name name2;
  const rating::Shadow s = rating::calc_shadow(e.n, nm, name2);
  e.n.shadow_total = s.shadow_total;
  e.n.shadow_power = s.shadow_power;
  Name c = e.n;
  c.last = rating::kFindDoubled;
  rating::get_43(c);
  e.last = c.last;
  return e;
}

const rating::ModelSet& fixture_set() {
  static rating::ModelTable tables[rating::kModelCount];
  static rating::ModelSet set = [] {
    rating::ModelSet s;
    for (int t = 0; t < rating::kModelCount; ++t) {
      tables[t] = testing_support::fixture_table(static_cast<ModelTag>(t));
      s.table[t] = &tables[t];
    }
    return s;
  }();
  return set;
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// The lines of one pair under `choice`, step by step: every rating through
// score() with its own expansion, the feature forms rebuilt in the described
// order.  With `search_again` the mixed copies search their doubled slot
// afresh instead of keeping the one of their entry alone, and with
// `sort_first` the stored records' first ten values are sorted before they
// are copied and mixed (neither of which the program must do).
std::string expected_pair(int choice, const std::string& first, const std::string& second,
                          bool search_again = false, bool sort_first = false) {
  static Name a2, b2;
  static double xp_array[rating::kTerms];
  Entry a = read_entry(first), b = read_entry(second);
  if (sort_first) {
    std::sort(a.n.list, a.n.list + 10);
    std::sort(b.n.list, b.n.list + 10);
  }
  rating::cpy(a2, a.n);
  rating::cpy(b2, b.n);
  rating::team_mix(a.n, b.n, a2, b2);
  a2.last = static_cast<std::uint8_t>(a.last);
  b2.last = static_cast<std::uint8_t>(b.last);
  if (search_again) a2.last = b2.last = rating::kFindDoubled;
  rating::get_43(a2);
  rating::get_43(b2);
  const rating::ModelSet& m = fixture_set();
  auto score = [&](int type, const Name& x) { return rating::score(type, x, m, xp_array); };
  const char* at = a.text.c_str();
  const char* bt = b.text.c_str();
  if (choice == 0) {
    if (a2.xp_x[29] >= 30.0) return format("BC:%s\nFZ:%s\n", at, bt);
    if (b2.xp_x[29] >= 30.0) return format("FZ:%s\nBC:%s\n", at, bt);
    return format("WC:%s\nWC:%s\n", at, bt);
  }
  if (choice == 1) {
    const int fc = static_cast<int>(score(1, a2) + score(2, b2));
    const int cf = static_cast<int>(score(2, a2) + score(1, b2));
    const int wc = static_cast<int>(score(3, a2) + score(3, b2));
    rating::get_43_XP(a2);
    rating::get_43_XP(b2);
    const int xp = static_cast<int>(score(0, a2) + score(0, b2));
    std::string s = format("fc:%d cf:%d wc:%d xp:%d %s+%s\n", fc, cf, wc, xp, at, bt);
    rating::get_43(a2);
    rating::get_43(b2);
    for (Name* x : {&a2, &b2}) {
      s += format("%.0lf %.0lf %.0lf", score(1, *x), score(2, *x), score(3, *x));
      rating::get_43_XP(*x);
      s += format(" %.0lf\n", score(0, *x));
    }
    return s;
  }
  std::string s = format("fs:%d fs':%d hs:%d hs':%d %s+%s\n", static_cast<int>(score(4, a2) + score(5, b2)),
                         static_cast<int>(score(5, a2) + score(4, b2)), static_cast<int>(score(6, a2) + score(7, b2)),
                         static_cast<int>(score(7, a2) + score(6, b2)), at, bt);
  for (Name* x : {&a2, &b2}) {
    s += format("%.0lf %.0lf %.0lf %.0lf\n", score(4, *x), score(5, *x), score(6, *x), score(7, *x));
  }
  return s;
}

// ---- Tests -------------------------------------------------------------------

TEST(Pairgrade, PromptsAndPhaseMarker) {
  Outcome o = run("0", "abc+abc@def\n");
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.run.out, kPrompts);
  EXPECT_EQ(o.run.err, "init 0\n");
}

TEST(Pairgrade, TypeOutputLabels) {
  struct Case {
    const char* what;
    std::string input;
    std::string want;
  };
  const Case cases[] = {
      // Neither fighter has 潜行 (abc, abc@def and bjmi are worked examples).
      {"neither", "abc\nabc@def\n", "WC:abc\nWC:abc@def\n"},
      {"no skills at all", "bjmi+abc\n", "WC:bjmi\nWC:abc\n"},
      // 20@t has 潜行 worth exactly 30.0; paired with itself both reach 30.
      {"both at 30: the first is BC", "20@t+20@t\n", "BC:20@t\nFZ:20@t\n"},
      {"only the second", "bjmi+20@t\n", "FZ:bjmi\nBC:20@t\n"},
      // 8@t alone is worth 8.06; its teammate lifts it to 41.2.
      {"reached through the teammate", "8@t\n382@t\n", "BC:8@t\nFZ:382@t\n"},
  };
  for (const Case& c : cases) {
    Outcome o = run("0", c.input);
    EXPECT_EQ(o.run.status, 0) << c.what;
    EXPECT_EQ(o.result, crlf(c.want)) << c.what;
  }
  // The reaching fighter really is below 30 alone.
  Outcome alone = run("0", "8@t+8@t\n");
  EXPECT_EQ(alone.result, crlf("WC:8@t\nWC:8@t\n"));
  EXPECT_EQ(expected_pair(0, "8@t", "382@t"), "BC:8@t\nFZ:382@t\n");
}

TEST(Pairgrade, NormalScores) {
  const std::string input = "abc\nabc@def\n223@t+227@t\n8@t\n382@t\n";
  Outcome o = run("1", input);
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.run.err, "init 0\n");
  EXPECT_EQ(o.result, crlf(expected_pair(1, "abc", "abc@def") + expected_pair(1, "223@t", "227@t") +
                           expected_pair(1, "8@t", "382@t")));
}

// Fields of a choice 1 pair line: fc, cf, wc, xp and the entries.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> f;
  std::size_t p = 0;
  while (p <= line.size()) {
    std::size_t q = line.find_first_of(" \r", p);
    if (q == std::string::npos) q = line.size();
    f.push_back(line.substr(p, q - p));
    if (q >= line.size() || line[q] == '\r') break;
    p = q + 1;
  }
  return f;
}

TEST(Pairgrade, MixedCopyKeepsTheDoubledSlotOfItsEntryAlone) {
  // 1326@t alone doubles no slot; mixed with 2@t, a fresh search would double
  // slot 0.  Its copy keeps doubling none.
  Outcome o = run("1", "1326@t+2@t\n");
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.result, crlf(expected_pair(1, "1326@t", "2@t")));
  EXPECT_NE(o.result, crlf(expected_pair(1, "1326@t", "2@t", /*search_again=*/true)));
}

TEST(Pairgrade, MixesTheListsAsDecodedNotSorted) {
  // In these pairs, mixing lists whose first ten values were sorted would
  // give a different HP or 攻.
  for (const char* pair : {"11@t+12@t", "58@t+59@t"}) {
    const std::string first(pair, std::strchr(pair, '+')), second(std::strchr(pair, '+') + 1);
    Outcome o = run("1", std::string(pair) + "\n");
    EXPECT_EQ(o.run.status, 0) << pair;
    EXPECT_EQ(o.result, crlf(expected_pair(1, first, second))) << pair;
    EXPECT_NE(o.result, crlf(expected_pair(1, first, second, false, /*sort_first=*/true))) << pair;
  }
}

TEST(Pairgrade, PairInTheOtherOrderExchangesFcAndCf) {
  Outcome ab = run("1", "223@t+227@t\n");
  Outcome ba = run("1", "227@t+223@t\n");
  ASSERT_EQ(ab.run.status, 0);
  ASSERT_EQ(ba.run.status, 0);
  const std::size_t ab1 = ab.result.find('\n'), ba1 = ba.result.find('\n');
  std::vector<std::string> x = fields(ab.result.substr(0, ab1)), y = fields(ba.result.substr(0, ba1));
  ASSERT_EQ(x.size(), 5u) << ab.result;
  ASSERT_EQ(y.size(), 5u) << ba.result;
  EXPECT_EQ(x[0].substr(3), y[1].substr(3)) << "fc of one order is cf of the other";
  EXPECT_EQ(x[1].substr(3), y[0].substr(3));
  EXPECT_EQ(x[2], y[2]) << "wc";
  EXPECT_EQ(x[3], y[3]) << "xp";
  EXPECT_EQ(x[4], "223@t+227@t");
  EXPECT_EQ(y[4], "227@t+223@t");
  // The entries' lines come in the other order.
  const std::size_t ab2 = ab.result.find('\n', ab1 + 1), ba2 = ba.result.find('\n', ba1 + 1);
  EXPECT_EQ(ab.result.substr(ab1 + 1, ab2 - ab1), ba.result.substr(ba2 + 1));
  EXPECT_EQ(ab.result.substr(ab2 + 1), ba.result.substr(ba1 + 1, ba2 - ba1));
}

TEST(Pairgrade, RenhaiScores) {
  const std::string input = "abc+abc@def\n20@t\n\n\n8@t\n";
  Outcome o = run("2", input);
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.result, crlf(expected_pair(2, "abc", "abc@def") + expected_pair(2, "20@t", "8@t")));
}

TEST(Pairgrade, EmptyInputGivesAnEmptyFile) {
  for (const char* choice : {"0", "1", "2"}) {
    Outcome o = run(choice, "");
    EXPECT_EQ(o.run.status, 0) << choice;
    EXPECT_EQ(o.run.err, "init 0\n") << choice;
    EXPECT_EQ(o.result, "") << choice;
  }
}

TEST(Pairgrade, OddCountLeavesTheLastEntryUnpairedAndSaysSo) {
  Outcome o = run("1", "abc\nabc@def\nbjmi\n");
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.result, crlf(expected_pair(1, "abc", "abc@def")));
  EXPECT_EQ(o.run.err, "init 0\npairgrade: input.txt:3: entry \"bjmi\" has no teammate; it was not paired\n");
}

TEST(Pairgrade, OverLongEntryStopsTheReadingAfterWritingThePairsBeforeIt) {
  Outcome o = run("0", "abc+abc@def\n" + std::string(101, 'x') + "\nbjmi\nbjmi\n", true, "earlier result");
  EXPECT_EQ(o.run.status, 1);
  EXPECT_EQ(o.result, crlf("WC:abc\nWC:abc@def\n"));
  EXPECT_NE(o.run.err.find("pairgrade: input.txt:2: entry longer than 100 bytes"), std::string::npos) << o.run.err;
}

TEST(Pairgrade, RejectedRunsLeaveTheResultFileAlone) {
  struct Case {
    const char* what;
    std::string choice;
    bool input;
    bool tables;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"menu answer 3", "3", true, true, 2, "pairgrade: menu answer \"3\" is not valid"},
      {"negative menu answer", "-1", true, true, 2, "pairgrade: menu answer \"-1\" is not valid"},
      {"not a number", "x", true, true, 2, "pairgrade: menu answer \"x\" is not valid"},
      {"no answer", "", true, true, 2, "pairgrade: no menu answer"},
      {"choice 1 without tables", "1", true, false, 2, "model_fp.txt"},
      {"choice 2 without tables", "2", true, false, 2, "model_fs.txt"},
      {"no input.txt", "0", false, true, 1, "pairgrade: input.txt: "},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.choice, c.input ? std::optional<std::string>("abc+bjmi\n") : std::nullopt, c.tables,
                    "earlier result");
    EXPECT_EQ(o.run.status, c.status) << c.what;
    EXPECT_EQ(o.result, "earlier result") << c.what;
    EXPECT_NE(o.run.err.find(c.message), std::string::npos) << c.what << ": " << o.run.err;
  }
  // Choice 0 needs no table.
  Outcome o = run("0", "abc+bjmi\n", /*tables=*/false);
  EXPECT_EQ(o.run.status, 0);
  EXPECT_EQ(o.result, crlf("WC:abc\nWC:bjmi\n"));
}

TEST(Pairgrade, BadTableIsRejectedBeforeAnyFileIsTouched) {
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  dir.write("models/model_dp.txt", "1 2 3\n");
  dir.write("input.txt", "abc+bjmi\n");
  testing_support::RunResult r = testing_support::run_in(dir, PAIRGRADE_EXE, "1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("model_dp.txt"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("init 0"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.read("pairgrade.txt").has_value());
}

// A byte-order mark at the start of "input.txt" is skipped, also when a "+"
// or a line end follows it; the same bytes later are part of an entry.
TEST(Pairgrade, ByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string input, result;
  } cases[] = {
      {"mark then pair", bom + "abc+bjmi\n", "WC:abc\nWC:bjmi\n"},
      {"mark then plus", bom + "+abc+bjmi\n", "WC:abc\nWC:bjmi\n"},
      {"mark then line end", bom + "\r\nabc\r\nbjmi\r\n", "WC:abc\nWC:bjmi\n"},
      {"mark after plus", "abc+" + bom + "bjmi\n", "WC:abc\nWC:" + bom + "bjmi\n"},
  };
  for (const Case& c : cases) {
    // Choice 0 reads no table.
    Outcome o = run("0", c.input, /*tables=*/false);
    EXPECT_EQ(o.run.status, 0) << c.what << ": " << o.run.err;
    EXPECT_EQ(o.result, crlf(c.result)) << c.what;
  }
  // Under a scoring choice the marked input rates as the plain one.
  EXPECT_EQ(run("1", bom + "abc+bjmi\n").result, run("1", "abc+bjmi\n").result);
}

}  // namespace
