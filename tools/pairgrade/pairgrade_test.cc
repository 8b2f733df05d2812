// pairgrade end to end: the real program in a fresh working directory with
// stand-in model tables, its results compared with pinned files under
// testdata/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/entry.h"
#include "engine/name.h"
#include "rating/cpy.h"
#include "rating/features.h"
#include "rating/team_mix.h"
#include "testing/fixture_models.h"
#include "testing/pinned.h"
#include "testing/run_tool.h"

namespace {

using engine::Name;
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

// ---- Pinned results ------------------------------------------------------

// The pairs of the pinned results, and why each is there.  Some pairs are
// written on one line with "+", the others on two lines.
const char* const kPinnedInput =
    "abc+abc@def\n"              // worked entries without and with a team; slots 14 and 15 doubled
    "bjmi\n20@t\n"                // no skills at all; 潜行 exactly 30 on the second only
    "bjmi+bjmi\n"                // the same entry twice: mixing changes nothing
    "8@t\n382@t\n"                // 潜行 reaches 30 only through the teammate
    "1326@t+2@t\n"               // the mixed copy keeps the doubled slot of its entry alone
    "11@t+12@t\n"                // mixing the lists as decoded, not sorted, matters
    "mix07@crew\nmix12@crew\n"    // teammates that lift many of each other's values
    "g46+g5607\n"                // 幻术 (shadow terms), 隐匿 on the first
    "g0+g0\n";                   // a shadow fighter paired with itself

std::string pinned(const std::string& name) { return testing_support::pinned_path(__FILE__, name); }

// The two mixed copies of a pair as the pair phase builds them: decode, copy,
// team_mix.  The copies' doubled slot is searched afresh (kFindDoubled), and
// with `sort_first` the first ten values of both entries are sorted before
// they are copied and mixed.  Neither is what the program does: the cases
// below use this to show that their pairs tell those faults apart.
struct MixedPair {
  Name a, b, a2, b2;
};
MixedPair mixed(const std::string& first, const std::string& second, bool sort_first = false) {
  MixedPair m{};
  engine::Decoder decoder;
  for (auto [n, text] : {std::pair{&m.a, &first}, std::pair{&m.b, &second}}) {
    char all[engine::kTextBuffer] = {}, nm[engine::kTextBuffer], team[engine::kTextBuffer];
    text->copy(all, text->size());
    engine::split_entry(all, nm, team);
    decoder.decode(*n, team, nm, nullptr);
    if (sort_first) std::sort(n->list, n->list + 10);
  }
  rating::cpy(m.a2, m.a);
  rating::cpy(m.b2, m.b);
  rating::team_mix(m.a, m.b, m.a2, m.b2);
  m.a2.last = m.b2.last = rating::kFindDoubled;
  rating::get_43(m.a2);
  rating::get_43(m.b2);
  return m;
}

// The doubled slot of an entry alone.
int doubled_alone(const std::string& entry) {
  Name n = mixed(entry, entry).a;
  n.last = rating::kFindDoubled;
  rating::get_43(n);
  return n.last;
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
}

// Each menu choice on the pinned pairs, compared byte for byte with
// testdata/pairgrade_<choice>.txt.  Those files were made by this very test
// from the program as it stood when they were checked in, with the stand-in
// tables of testing/fixture_models.cc; before they were pinned the lines of
// bjmi+bjmi (no skills, no shadow, nothing mixed in) were recomputed by hand
// from the tables' coefficients, and the labels of choice 0 agree with the
// cases of TypeOutputLabels.  To
// regenerate them on purpose (after a deliberate change of the tables or of a
// result), run this test with NB_UPDATE_PINS=1 and review the difference.
TEST(Pairgrade, PinnedResults) {
  for (const char* choice : {"0", "1", "2"}) {
    Outcome o = run(choice, kPinnedInput);
    EXPECT_EQ(o.run.status, 0) << choice;
    EXPECT_EQ(o.run.out, kPrompts) << choice;
    EXPECT_EQ(o.run.err, "init 0\n") << choice;
    SCOPED_TRACE(std::string("choice ") + choice);
    testing_support::expect_pinned(pinned(std::string("pairgrade_") + choice + ".txt"), o.result);
  }
}

// The pinned pairs that tell the faults apart do so: a fresh search for the
// doubled slot of 1326@t's mixed copy would double slot 0, where the entry
// alone doubles none; and sorting the first ten values before mixing changes
// HP or an attribute of 11@t+12@t.  (58@t+59@t is another such pair.)
TEST(Pairgrade, PinnedPairsTellTheFaultsApart) {
  EXPECT_EQ(doubled_alone("1326@t"), rating::kNoDoubled);
  EXPECT_EQ(mixed("1326@t", "2@t").a2.last, 0);
  for (auto [first, second] : {std::pair{"11@t", "12@t"}, std::pair{"58@t", "59@t"}}) {
    const MixedPair plain = mixed(first, second), sorted = mixed(first, second, /*sort_first=*/true);
    const bool differs = std::memcmp(plain.a2.xp_x, sorted.a2.xp_x, 8 * sizeof(double)) != 0 ||
                         std::memcmp(plain.b2.xp_x, sorted.b2.xp_x, 8 * sizeof(double)) != 0;
    EXPECT_TRUE(differs) << first << "+" << second;
  }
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
  // The pair's three lines, as in the pinned result whose first pair it is.
  const std::string pinned_1 = testing_support::slurp(pinned("pairgrade_1.txt")).value_or("");
  std::size_t third = 0;
  for (int k = 0; k < 3; ++k) third = pinned_1.find('\n', third) + 1;
  EXPECT_EQ(o.result, pinned_1.substr(0, third));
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

TEST(Pairgrade, ReadErrorBeforeThePairsLeavesTheEarlierResult) {
  TempDir dir;
  if (!testing_support::make_unreadable_input(dir)) GTEST_SKIP() << "no input whose read fails here";
  dir.write("pairgrade.txt", "earlier result\r\n");
  testing_support::RunResult r = testing_support::run_in(dir, PAIRGRADE_EXE, "0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "init 0\npairgrade: input.txt: Input/output error; the rest of the input was not processed\n");
  EXPECT_EQ(dir.read("pairgrade.txt"), "earlier result\r\n");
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
