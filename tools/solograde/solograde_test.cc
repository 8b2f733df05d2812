// End-to-end tests of solograde: the real program in a temporary working
// directory with stand-in model tables.  Its results are compared with pinned
// files under testdata/; the rating library is called only to choose the
// entries and tables that make a case tell right from wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/name.h"
#include "rating/features.h"
#include "rating/model.h"
#include "rating/poly.h"
#include "rating/shadow.h"
#include "testing/fixture_models.h"
#include "testing/pinned.h"
#include "testing/run_tool.h"

namespace {

using ::testing::HasSubstr;
using rating::ModelTable;
using rating::ModelTag;
using testing_support::fixture_table;
using testing_support::RunResult;
using testing_support::TempDir;

const char* const kPrompt =
    "input 0 for scqd, input 1 for fp, input 2 for cp, input 3 for dp.\n"
    "input 4 for fs, input 5 for fspj, input 6 for hs, input 7 for hspj.\n"
    "input 8 for all high ones\n";

// The fighter of an entry as solograde rates it, built from the library's
// steps: decode, features from the decode, the shadow term (rounded to single
// once more) for a fighter with 幻术, the hide bonus, the expansion.  The
// tests use it to check what their entries are and to tune tables; the
// results they compare with are pinned.
struct Fighter {
  double x[engine::kFeatureSlots];
  double terms[rating::kTerms];
  float shadow_power;  // of the shadow, whether or not the fighter has 幻术
  double stealth() const { return x[rating::kStealthFeature]; }
  double clone() const { return x[rating::kCloneFeature]; }
  double illusion() const { return x[rating::kIllusionFeature]; }
  double five() const {
    using namespace rating;
    return x[kCloneFeature] + x[kReraiseFeature] + x[kReviveFeature] + x[kCharmFeature] + x[kWheelFeature];
  }
  double hide() const { return x[rating::kHideFeature]; }
};

Fighter fighter(const std::string& entry) {
  char all[engine::kTextBuffer] = {}, name_text[engine::kTextBuffer], team[engine::kTextBuffer];
  entry.copy(all, entry.size());
  engine::split_entry(all, name_text, team);
  engine::Name n{};
  std::int32_t prop[8];
  engine::Decoder decoder;
  decoder.decode(n, team, name_text, prop);
  Fighter f;
  rating::solo_features(n, prop, f.x);
  f.shadow_power = rating::calc_shadow(n, name_text, n).shadow_power;
  if (f.illusion() > 0) {
    f.x[rating::kShadowFeature] =
        static_cast<float>(static_cast<double>(f.shadow_power) * (f.illusion() * rating::kShadowFactor));
  }
  if (f.hide() > 0) f.x[rating::kHideFeature] += rating::kHideBonus;
  rating::welby_Poly(f.terms, f.x);
  return f;
}

// The lines of a result, without their CR LF.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  for (std::size_t p = 0, q; (q = text.find("\r\n", p)) != std::string::npos; p = q + 2) {
    v.push_back(text.substr(p, q - p));
  }
  return v;
}

std::string rounded(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

// A run of solograde with the given menu answer and "input.txt".
class Solograde : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int k = 0; k < rating::kModelCount; ++k) tables_[k] = fixture_table(static_cast<ModelTag>(k));
  }
  ModelTable& table(ModelTag tag) { return tables_[static_cast<int>(tag)]; }
  void write_tables() {
    for (int k = 0; k < rating::kModelCount; ++k) {
      testing_support::write_model_file(dir_.path(), static_cast<ModelTag>(k), tables_[k]);
    }
  }
  // Shifts every table's coefficient of 攻 by `delta`: with +1000 every
  // rating lies far above every threshold, with -1000 far below.
  void shift_all(double delta) {
    for (ModelTable& t : tables_) t.c[2] += delta;
  }
  RunResult run(const std::string& answer, const std::string& input) {
    dir_.write("input.txt", input);
    return testing_support::run_in(dir_, SOLOGRADE_EXE, answer);
  }
  std::string result() const { return dir_.read("GR.txt").value_or("<no GR.txt>"); }

  TempDir dir_;
  ModelTable tables_[rating::kModelCount];
};

// The entries of the pinned results, one line each, and why each is there.
const char* const kPinnedEntries[] = {
    "abc",      // worked entry, no "@": team and name are both abc; slot 14 doubled
    "abc@def",  // worked entry with a team; slot 15 doubled
    "bjmi",     // worked entry without any skill
    "x@",       // empty team
    "@t",       // empty name
    "g0",       // 幻术 (a shadow term) without 隐匿
    "g2",       // 幻术 and 隐匿
    "g22",      // 隐匿 (the hide bonus) without 幻术
    "g46",      // 幻术 below 50 with 隐匿
    "g5607",    // 分身 + 幻术 above 50
    "g32483",   // 潜行 exactly 30
    "g277",     // 潜行 above 30
    "g28",      // 分身 above 50
};

std::string pinned_input() {
  std::string input;
  for (const char* e : kPinnedEntries) input += std::string(e) + "\n";
  return input;
}

std::string pinned(const std::string& name) { return testing_support::pinned_path(__FILE__, name); }

// The line of `entry` in the pinned result of a choice 0..7: "<rating> <entry>".
std::string pinned_line(int choice, const std::string& entry) {
  const std::string all = testing_support::slurp(pinned("GR_" + std::to_string(choice) + ".txt")).value_or("");
  const std::size_t end = all.find(" " + entry + "\r\n");
  if (end == std::string::npos) {
    ADD_FAILURE() << "no line of " << entry << " in the pinned result of choice " << choice;
    return "";
  }
  const std::size_t begin = all.rfind('\n', end) + 1;  // npos + 1 == 0 on the first line
  return all.substr(begin, end + entry.size() + 3 - begin);
}

// Every menu choice on the pinned entries, compared byte for byte with
// testdata/GR_<choice>.txt.  Those files were made by this very test from the
// program as it stood when they were checked in, with the stand-in tables of
// testing/fixture_models.cc; before they were pinned, the ratings of bjmi (no
// skills) and of abc (its worked decode, skills weighed along the slot order)
// were recomputed by hand from the tables' coefficients for every model, and
// their rows of choice 8 from the gates and thresholds.  To
// regenerate them on purpose (after a deliberate change of the tables or of a
// result), run this test with NB_UPDATE_PINS=1 and review the difference.
TEST_F(Solograde, PinnedResults) {
  // The entries are what their comments say.
  const Fighter g2 = fighter("g2"), g0 = fighter("g0"), g22 = fighter("g22");
  ASSERT_TRUE(g2.illusion() > 0 && g2.hide() > 0);
  ASSERT_TRUE(g0.illusion() > 0 && g0.hide() == 0);
  ASSERT_TRUE(g22.illusion() == 0 && g22.hide() > 0);
  ASSERT_NE(g2.x[rating::kShadowFeature], 0.0);
  ASSERT_EQ(g22.x[rating::kShadowFeature], 0.0);
  write_tables();
  for (int choice = 0; choice <= 8; ++choice) {
    const RunResult r = run(std::to_string(choice) + "\n", pinned_input());
    EXPECT_EQ(r.status, 0) << choice << r.err;
    EXPECT_EQ(r.out, kPrompt);
    EXPECT_EQ(r.err, "");
    SCOPED_TRACE("choice " + std::to_string(choice));
    testing_support::expect_pinned(pinned("GR_" + std::to_string(choice) + ".txt"), result());
  }
  // The ratings of the stand-in tables lie in the thousands, as real ones do.
  for (int choice = 0; choice < 8; ++choice) {
    for (const char* e : kPinnedEntries) {
      const double rating = std::atof(pinned_line(choice, e).c_str());
      EXPECT_GT(rating, -5000) << choice << " " << e;
      EXPECT_LT(rating, 20000) << choice << " " << e;
    }
  }
}

// The shadow changes feature 43 only, so it shows in the rating: a fighter
// with 幻术 rates differently when its shadow term is left out.
TEST_F(Solograde, ShadowTermEntersTheRating) {
  Fighter f = fighter("g46");
  const double with = rating::evaluate(table(ModelTag::cqd), f.terms);
  f.x[rating::kShadowFeature] = 0.0;
  rating::welby_Poly(f.terms, f.x);
  EXPECT_GT(std::fabs(with - rating::evaluate(table(ModelTag::cqd), f.terms)), 1.0);
}

// The shadow term is rounded to single once more before it is rated.  A large
// coefficient of HP x shadow term (entry 88) makes the last bits of the term
// show in the printed rating, so the run tells the two roundings apart: the
// pinned testdata/GR_shadow_rounding.txt (made as GR_<choice>.txt are) differs
// from the ratings of the term rounded once in at least two lines.
TEST_F(Solograde, ShadowTermIsRoundedToSingleTwice) {
  table(ModelTag::fp).c[88] = 1e6;
  write_tables();
  const std::vector<std::string> entries = {"g2", "g0", "g46", "g5607"};
  std::string input, once;
  for (const std::string& e : entries) {
    input += e + "\n";
    // The term rounded once only: the product of shadow_power and 幻术 x 0.01
    // kept in double.
    Fighter f = fighter(e);
    f.x[rating::kShadowFeature] = static_cast<double>(f.shadow_power) * (f.illusion() * rating::kShadowFactor);
    rating::welby_Poly(f.terms, f.x);
    once += rounded(rating::evaluate(table(ModelTag::fp), f.terms)) + " " + e + "\r\n";
  }
  const RunResult r = run("1\n", input);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string path = pinned("GR_shadow_rounding.txt");
  testing_support::expect_pinned(path, result());
  const std::vector<std::string> want = lines(testing_support::slurp(path).value_or("")), alt = lines(once);
  ASSERT_EQ(want.size(), alt.size());
  int told_apart = 0;
  for (std::size_t k = 0; k < want.size(); ++k) told_apart += want[k] != alt[k];
  EXPECT_GE(told_apart, 2) << once;
}

struct GateCase {
  const char* entry;
  const char* why;
  std::vector<std::string> tags;  // rows written, in row order
};

// With every rating above every threshold the rows written are exactly those
// whose gates hold.
TEST_F(Solograde, ChoiceEightGates) {
  const GateCase cases[] = {
      {"g32483", "潜行 exactly 30: FP, CP and DP, not FS or HS", {"SCQD", "FP", "CP", "DP", "FSPJ", "HSPJ"}},
      {"g277", "潜行 above 30: CP, not FP or DP", {"SCQD", "CP", "FSPJ", "HSPJ"}},
      {"g15304", "分身 exactly 10 with the sum above 50", {"SCQD", "FP", "DP", "FS", "FSPJ", "HSPJ"}},
      {"g2594", "分身 exactly 10 with the sum below 50", {"SCQD", "FP", "DP", "FSPJ", "HSPJ"}},
      {"g66609", "分身 14 with the sum exactly 50", {"SCQD", "FP", "DP", "FS", "FSPJ", "HSPJ"}},
      {"g283", "分身 25.3 with the sum 25.3", {"SCQD", "FP", "DP", "FSPJ", "HSPJ"}},
      {"g2896", "分身 just below 30 with the sum above 50", {"SCQD", "FP", "DP", "FS", "FSPJ", "HSPJ"}},
      {"g373", "分身 exactly 30: the sum does not matter", {"SCQD", "FP", "DP", "FS", "FSPJ", "HSPJ"}},
      {"g1444", "分身 below 10: never FS, whatever the sum", {"SCQD", "FP", "DP", "FSPJ", "HSPJ"}},
      {"g5607", "分身 + 幻术 above 50, with a shadow", {"SCQD", "FP", "DP", "HS", "FSPJ", "HSPJ"}},
      {"g46", "分身 + 幻术 below 50, with a shadow and 隐匿", {"SCQD", "FP", "DP", "FSPJ", "HSPJ"}},
      {"g28", "分身 above 50: FS and HS", {"SCQD", "FP", "DP", "FS", "HS", "FSPJ", "HSPJ"}},
  };
  // The features each case relies on.
  const std::map<std::string, std::vector<double>> features = {
      // entry: 潜行, 分身, 幻术, five-skill sum (negative: not checked)
      {"g32483", {30, 0, 0, -1}},  {"g15304", {0, 10, 0, -1}}, {"g2594", {0, 10, 0, -1}},
      {"g66609", {0, 14, 0, 50}},  {"g373", {0, 30, 0, 30}},
  };
  for (const auto& [entry, f] : features) {
    const Fighter got = fighter(entry);
    EXPECT_EQ(got.stealth(), f[0]) << entry;
    EXPECT_EQ(got.clone(), f[1]) << entry;
    EXPECT_EQ(got.illusion(), f[2]) << entry;
    if (f[3] >= 0) {
      EXPECT_EQ(got.five(), f[3]) << entry;
    }
  }
  EXPECT_GT(fighter("g277").stealth(), 30);
  EXPECT_LT(fighter("g2896").clone(), 30);
  EXPECT_GT(fighter("g2896").five(), 50);
  EXPECT_GT(fighter("g1444").five(), 50);
  EXPECT_GT(fighter("g5607").illusion(), 50);
  EXPECT_LT(fighter("g46").illusion(), 50);
  EXPECT_GT(fighter("g46").hide(), 0);

  shift_all(+1000);
  write_tables();
  std::string input;
  for (const GateCase& c : cases) input += std::string(c.entry) + "\n";
  const RunResult r = run("8\n", input);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPrompt);
  // The rows of each entry, read back from the lines "<entry> <tag>:<rating>".
  const std::string got = result();
  std::map<std::string, std::vector<std::string>> rows;
  for (const std::string& line : lines(got)) {
    const std::size_t blank = line.find(' '), colon = line.find(':');
    ASSERT_TRUE(blank != std::string::npos && colon != std::string::npos && blank < colon) << line;
    rows[line.substr(0, blank)].push_back(line.substr(blank + 1, colon - blank - 1));
  }
  for (const GateCase& c : cases) EXPECT_EQ(rows[c.entry], c.tags) << c.entry << ": " << c.why;
  // The ratings with them, pinned as GR_<choice>.txt are (shifted tables).
  testing_support::expect_pinned(pinned("GR_8_gates.txt"), got);
}

TEST_F(Solograde, ChoiceEightEntryPassingNoRowLeavesNoLine) {
  shift_all(-1000);
  write_tables();
  const RunResult r = run("8\n", "abc\ng28\ng32483\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(result(), "");
}

// Tunes the 攻 coefficient of `t` until `entry` rates exactly `target` (or
// within `slack` of it).
void tune(ModelTable& t, const Fighter& f, double target, double slack) {
  for (int i = 0; i < 8; ++i) t.c[2] += (target - rating::evaluate(t, f.terms)) / f.x[1];
  for (int i = 0; i < 100000 && slack == 0.0; ++i) {
    const double r = rating::evaluate(t, f.terms);
    if (r == target) return;
    t.c[2] = std::nextafter(t.c[2], r < target ? 1e300 : -1e300);
  }
  ASSERT_NEAR(rating::evaluate(t, f.terms), target, slack > 0 ? slack : 0.0);
}

// A rating exactly at the threshold passes; 4299.6 does not, though it prints
// as 4300.
TEST_F(Solograde, ChoiceEightThresholds) {
  shift_all(-1000);
  const Fighter f = fighter("abc");
  ModelTable& cqd = table(ModelTag::cqd);
  cqd.c[2] += 1000;
  tune(cqd, f, 4300.0, 0.0);
  ASSERT_EQ(rating::evaluate(cqd, f.terms), 4300.0);
  write_tables();
  RunResult r = run("8\n", "abc\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(result(), "abc SCQD:4300\r\n");

  tune(cqd, f, 4299.6, 1e-6);
  write_tables();
  r = run("8\n", "abc\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(result(), "");
  r = run("0\n", "abc\n");
  EXPECT_EQ(result(), "4300 abc\r\n");
}

TEST_F(Solograde, BadMenuAnswersTouchNothing) {
  write_tables();
  dir_.write("GR.txt", "earlier result\r\n");
  // The last two: a minus after the plus sign, and a 65-digit answer whose
  // first 64 digits alone would read as 0.
  const std::string answers[] = {"9\n",   "-1\n", "abc\n",  "", "8x\n", "1.5\n", "99999999999999999999\n",
                                 "+-0\n", std::string(64, '0') + "1\n"};
  for (const std::string& answer : answers) {
    const RunResult r = run(answer, "abc\n");
    EXPECT_EQ(r.status, 2) << answer;
    EXPECT_EQ(r.out, kPrompt) << answer;
    EXPECT_THAT(r.err, HasSubstr("solograde: ")) << answer;
    EXPECT_THAT(r.err, HasSubstr("from 0 to 8")) << answer;
    EXPECT_EQ(result(), "earlier result\r\n") << answer;
  }
  const RunResult r = run("abc\n", "abc\n");
  EXPECT_THAT(r.err, HasSubstr("\"abc\""));

  // Blanks and line ends before the number, and a plus sign, are taken.
  const RunResult plus = run(" \n\t+1\n", "abc\n");
  EXPECT_EQ(plus.status, 0) << plus.err;
  EXPECT_EQ(result(), pinned_line(1, "abc"));
}

// The message quotes the answer whole, with its bytes made visible, and ends
// where it should: a NUL neither ends the answer nor cuts the message.
TEST_F(Solograde, MenuAnswerMessageShowsEveryByte) {
  write_tables();
  dir_.write("GR.txt", "earlier result\r\n");
  const std::string valid = " is not valid; answer a number from 0 to 8\n";
  struct Case {
    const char* what;
    std::string answer;
    std::string err;
  } cases[] = {
      {"NUL after a number", std::string("1\0\n", 3), "solograde: menu answer \"1\\0\"" + valid},
      {"NUL before a number", std::string("\0" "1\n", 3), "solograde: menu answer \"\\0" "1\"" + valid},
      {"byte 0xff", "\xff\n", "solograde: menu answer \"\\xff\"" + valid},
      {"byte-order mark", "\xef\xbb\xbf" "1\n", "solograde: menu answer \"\\xef\\xbb\\xbf" "1\"" + valid},
      {"quote", "\"1\"\n", "solograde: menu answer \"\\\"1\\\"\"" + valid},
      {"Chinese", "一\n", "solograde: menu answer \"一\"" + valid},
      {"long answer", std::string(70, '7') + "\n",
       "solograde: menu answer \"" + std::string(64, '7') + "\"..." + valid},
      {"long answer cut before a character", std::string(63, '7') + "火\n",
       "solograde: menu answer \"" + std::string(63, '7') + "\"..." + valid},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.answer, "abc\n");
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(result(), "earlier result\r\n") << c.what;
  }
}

// Only the chosen tables are read, before "input.txt"; a table that is
// missing, malformed or another tag's stops the run with status 2 and leaves
// "GR.txt" alone.
TEST_F(Solograde, ModelTableFailures) {
  dir_.write("GR.txt", "earlier result\r\n");
  testing_support::write_model_file(dir_.path(), ModelTag::fp, table(ModelTag::fp));
  RunResult r = run("1\n", "abc\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(result(), pinned_line(1, "abc"));

  dir_.write("GR.txt", "earlier result\r\n");
  struct Case {
    const char* answer;
    std::string message;
  } cases[] = {
      {"2\n", "solograde: model_cp.txt not found; tried models/model_cp.txt, "},
      {"8\n", "solograde: model_cqd.txt not found; tried models/model_cqd.txt, "},
  };
  for (const Case& c : cases) {
    r = run(c.answer, "abc\n");
    EXPECT_EQ(r.status, 2) << c.answer;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.answer;
    EXPECT_EQ(result(), "earlier result\r\n") << c.answer;
  }

  // Tables are read before "input.txt" is opened.
  TempDir empty;
  r = testing_support::run_in(empty, SOLOGRADE_EXE, "3\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("model_dp.txt not found"));
  EXPECT_FALSE(empty.read("GR.txt").has_value());

  write_tables();
  dir_.write("models/model_dp.txt", testing_support::model_file_text(table(ModelTag::fs)));
  r = run("3\n", "abc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("solograde: models/model_dp.txt: not the table of dp"));
  EXPECT_THAT(r.err, HasSubstr("match the table of fs"));
  EXPECT_EQ(result(), "earlier result\r\n");

  dir_.write("models/model_dp.txt", testing_support::model_file_text(table(ModelTag::dp)) + "x\n");
  r = run("8\n", "abc\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("solograde: models/model_dp.txt:208: entry 1035 \"x\" is not a finite number"));
  EXPECT_EQ(result(), "earlier result\r\n");
}

TEST_F(Solograde, InputFileRules) {
  write_tables();
  const std::string abc = pinned_line(0, "abc"), bjmi = pinned_line(0, "bjmi");

  RunResult r = run("0\n", "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(result(), "");

  // Empty lines of any number are skipped; a last line without a line feed
  // is rated; CR LF line ends are read as LF.
  r = run("0\n", "\n\nabc\r\n" + std::string(150, '\n') + "bjmi");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(result(), abc + bjmi);

  // An over-long entry ends the run; the entries before it are written.
  r = run("0\n", "abc\n" + std::string(101, 'x') + "\nbjmi\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("input.txt"));
  EXPECT_EQ(result(), abc);

  // Without "input.txt" nothing is written, not even an empty "GR.txt".
  TempDir no_input;
  testing_support::write_fixture_models(no_input.path());
  r = testing_support::run_in(no_input, SOLOGRADE_EXE, "0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("input.txt"));
  EXPECT_FALSE(no_input.read("GR.txt").has_value());
}

TEST_F(Solograde, ProgressLine) {
  write_tables();
  std::string input;
  for (int i = 0; i < 999; ++i) input += "p" + std::to_string(i) + "\n";
  const RunResult r = run("1\n", input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "cnt=1000\n");
  const std::string out = result();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 999);
}

}  // namespace
