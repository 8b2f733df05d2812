#include "rating/model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "rating/poly.h"
#include "testing/fixture_models.h"
#include "testing/run_tool.h"

namespace rating {
namespace {

using ::testing::HasSubstr;
using testing_support::fixture_table;
using testing_support::model_file_text;
using testing_support::TempDir;

// Runs the loader with `dir` as the working directory, as the programs do.
class InDir {
 public:
  // The old directory is stored before the switch. Declare an InDir after its TempDir: destruction
  // runs in reverse, so the process leaves the folder before the TempDir object is destroyed.
  explicit InDir(const TempDir& dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
  }
  ~InDir() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// Outcome of one load. The table has no initial value, so read it only when ok is true.
struct Loaded {
  bool ok;
  std::string err;
  ModelTable table;
};

// "models" is the first folder searched, so the text written here is found before any table in the
// configured or installed folders.
Loaded load_text(ModelTag tag, const std::string& text) {
  TempDir dir;
  dir.write(std::string("models/model_") + model_info(tag).tag + ".txt", text);
  InDir in(dir);
  Loaded r;
  r.ok = load_model(tag, &r.table, &r.err);
  return r;
}

// Writes one number per line, so entry k stands on line k + 1; the expected messages rely on this,
// as in ":8: entry 7". The token replaces the number unchanged, which allows text that no double
// could print.
std::string table_text_with(ModelTag tag, int entry, const std::string& token) {
  std::string text;
  const ModelTable t = fixture_table(tag);
  char buf[40];
  for (int k = 0; k < kTableSize; ++k) {
    if (k == entry) {
      text += token;
    } else {
      // 17 significant digits are enough for a double to read back exactly, so the untouched
      // entries still pass the intercept check and the bitwise comparisons.
      std::snprintf(buf, sizeof buf, "%.17g", t.c[k]);
      text += buf;
    }
    text += "\n";
  }
  return text;
}

TEST(ModelInfo, TagsAndDocumentedValues) {
  const char* tags[kModelCount] = {"xp", "cqd", "fp", "cp", "dp", "fs", "fspj", "hs", "hspj"};
  for (int k = 0; k < kModelCount; ++k) EXPECT_STREQ(model_info(static_cast<ModelTag>(k)).tag, tags[k]);
  EXPECT_EQ(model_info(ModelTag::fp).intercept, 27937.31993836646);
  EXPECT_EQ(model_info(ModelTag::hspj).telling[4], 0.006390313);
}

// The working directory's "models" first, then the program's data folder:
// the source tree's for a program of the build tree (this test is one), the
// folder beside "bin" for any other copy of an executable.
TEST(ModelSearchDirs, BuildTreeAndInstalledPrograms) {
  const std::vector<std::string> here = model_search_dirs();
  ASSERT_EQ(here.size(), 2u);
  EXPECT_EQ(here[0], "models");
  EXPECT_EQ(here[1], NB_MODEL_DIR);
  struct Case {
    const char* exe;
    std::vector<std::string> dirs;
  } cases[] = {
      {"/opt/nb/bin/solograde", {"models", "/opt/nb/share/namebattle/models"}},
      {"/home/u/.local/bin/peakgrade", {"models", "/home/u/.local/share/namebattle/models"}},
      {"/solograde", {"models", "/share/namebattle/models"}},
      {"", {"models"}},
  };
  for (const Case& c : cases) EXPECT_EQ(model_search_dirs(c.exe), c.dirs) << c.exe;
  // A folder beside the build tree whose name merely starts like it is no
  // part of it.
  const std::string build_dir = NB_BUILD_DIR;
  EXPECT_EQ(model_search_dirs(build_dir + "/tools/solograde/solograde")[1], NB_MODEL_DIR);
  EXPECT_EQ(model_search_dirs(build_dir + "-copy/bin/solograde")[1],
            std::filesystem::path(build_dir + "-copy/share/namebattle/models").lexically_normal().string());
}

TEST(LoadModel, ReadsEveryFixtureTableExactly) {
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  InDir in(dir);
  for (int k = 0; k < kModelCount; ++k) {
    const auto tag = static_cast<ModelTag>(k);
    ModelTable t;
    std::string err;
    ASSERT_TRUE(load_model(tag, &t, &err)) << err;
    const ModelTable want = fixture_table(tag);
    // Compares bytes, so even a last-bit difference or a changed sign of zero would show.
    EXPECT_EQ(std::memcmp(&t, &want, sizeof t), 0) << model_info(tag).tag;
  }
}

// Separators: white space of any kind and at most one comma between numbers,
// and one comma after the last.  Numbers convert to the nearest double.
TEST(LoadModel, SeparatorsAndNumberForms) {
  ModelTable t = fixture_table(ModelTag::cp);
  std::string text;
  char buf[40];
  for (int k = 0; k < kTableSize; ++k) {
    std::snprintf(buf, sizeof buf, "%.17g", t.c[k]);
    text += buf;
    // The three forms alternate with k. The last entry is 1034, and 1034 % 3 is 2, so the file
    // ends in a bare comma and covers the optional one after the last number.
    text += k % 3 == 0 ? " ,\t" : k % 3 == 1 ? "\r\n" : ",";
  }
  Loaded r = load_text(ModelTag::cp, text);
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(std::memcmp(&r.table, &t, sizeof t), 0);

  // Entries 2 and 3 are not telling entries, so they may take any finite nonzero value and the
  // table is still accepted.
  r = load_text(ModelTag::cp, table_text_with(ModelTag::cp, 2, "+0.1"));
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.table.c[2], 0.1);
  r = load_text(ModelTag::cp, table_text_with(ModelTag::cp, 3, "-25e-3"));
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.table.c[3], -0.025);
}

TEST(LoadModel, RejectsMalformedFiles) {
  const ModelTag tag = ModelTag::fs;
  const std::string good = model_file_text(fixture_table(tag));
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"word", table_text_with(tag, 7, "abc"), "models/model_fs.txt:8: entry 7 \"abc\" is not a finite number"},
      {"nan", table_text_with(tag, 0, "nan"), ":1: entry 0 \"nan\" is not a finite number"},
      {"infinity", table_text_with(tag, 1034, "inf"), "entry 1034 \"inf\" is not a finite number"},
      {"overflow", table_text_with(tag, 500, "1e999"),
       "entry 500 \"1e999\" is too large to be represented as a double (it overflows to infinity)"},
      {"trailing junk", table_text_with(tag, 12, "1.5x"), "entry 12 \"1.5x\""},
      {"hex", table_text_with(tag, 12, "0x10"), "entry 12 \"0x10\""},
      {"two commas", good.substr(0, 40) + "," + good.substr(40), "empty entry"},
      {"leading comma", "," + good, ":1: empty entry 0"},
      {"empty", "", "holds 0 numbers; a table has 1035"},
      {"one short", good.substr(0, good.rfind(',', good.size() - 3) + 1), "holds 1034 numbers"},
      {"one more", good + "1.5", "holds 1036 numbers"},
      {"a zero", table_text_with(tag, 600, "0.0"), "entry 600 is 0.0"},
      {"negative zero", table_text_with(tag, 3, "-0"), "entry 3 is 0.0"},
      {"coefficient beyond its bound", table_text_with(tag, 500, "1e308"),
       "models/model_fs.txt: entry 500 is 1e+308; its term can reach 11236 in size, so a rating could overflow: "
       "the entry must lie between -8.89996e+245 and 8.89996e+245"},
      {"shadow term squared beyond its bound", table_text_with(tag, 1034, "-2e244"),
       "entry 1034 is -2e+244; its term can reach 910116 in size"},
      {"intercept beyond its bound", table_text_with(tag, 0, "1.5e250"),
       "entry 0 is 1.5e+250; an intercept this large could make a rating overflow: the entry must lie between "
       "-1e+250 and 1e+250"},
      {"intercept one ulp off", table_text_with(tag, 0, "-1785.6149886443672"), "not the table of fs"},
      {"telling entry off", table_text_with(tag, 1033, "-0.006061791845"), "not the table of fs"},
  };
  for (const Case& c : cases) {
    const Loaded r = load_text(tag, c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.what;
    EXPECT_THAT(r.err, HasSubstr("model_fs.txt")) << c.what;
  }
}

// A token is quoted whole, with its bytes made visible, so the message shows
// what the file holds and ends where it should; a NUL does not end a token.
TEST(LoadModel, QuotesTheTokenWhole) {
  const ModelTag tag = ModelTag::fs;
  const std::string at = "models/model_fs.txt:8: entry 7 ";
  struct Case {
    const char* what;
    std::string token;
    std::string message;
  } cases[] = {
      {"NUL inside", std::string("1.5\0x", 5), at + "\"1.5\\0x\" is not a finite number"},
      {"NUL after a number", std::string("2\0", 2), at + "\"2\\0\" is not a finite number"},
      {"byte 0xff", "1\xff", at + "\"1\\xff\" is not a finite number"},
      {"byte-order mark", "\xef\xbb\xbf" "3.5", at + "\"\\xef\\xbb\\xbf3.5\" is not a finite number"},
      {"quote and backslash", "a\"b\\c", at + "\"a\\\"b\\\\c\" is not a finite number"},
      {"Chinese", "一点五", at + "\"一点五\" is not a finite number"},
      {"long token", std::string(39, '9') + "火x",
       at + "\"" + std::string(39, '9') + "\"... is not a finite number"},
      {"underflow", "1e-400",
       at + "\"1e-400\" is too small to be represented as a double (it underflows to zero)"},
      {"negative underflow", "-2.5e-330",
       at + "\"-2.5e-330\" is too small to be represented as a double (it underflows to zero)"},
      {"negative overflow", "-1e400",
       at + "\"-1e400\" is too large to be represented as a double (it overflows to infinity)"},
  };
  for (const Case& c : cases) {
    const Loaded r = load_text(tag, table_text_with(tag, 7, c.token));
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.err, c.message) << c.what;
  }
  // The smallest doubles are numbers like any other.
  EXPECT_TRUE(load_text(tag, table_text_with(tag, 7, "4.9e-324")).ok);
}

// A table at the bound of every entry still rates every fighter finitely,
// with the largest features and the signs all alike, and so does the sum of
// two such ratings and the gradient; a table just inside its bounds loads.
TEST(MaxCoefficient, KeepsEveryRatingFinite) {
  ModelTable extreme;
  for (int k = 0; k < kTableSize; ++k) extreme.c[k] = max_coefficient(k);
  engine::Name n{};
  n.xp_x[0] = 406;
  for (int i = 1; i <= 7; ++i) n.xp_x[i] = 99;
  for (int i = 8; i < kShadowFeature; ++i) n.xp_x[i] = 106;
  n.xp_x[kHideFeature] = 126;
  n.xp_x[kShadowFeature] = 954;
  double terms[kTerms];
  welby_Poly(terms, n.xp_x);
  const double rating = evaluate(extreme, terms);
  EXPECT_TRUE(std::isfinite(rating + rating)) << rating;
  EXPECT_GT(rating, 1e252);
  PolyIndex index;
  init_poly(index);
  const Name_sx sx = calc_xp_sx(n, extreme, index);
  EXPECT_TRUE(std::isfinite(sx.xp));
  for (int i = 0; i < kFeatures; ++i) EXPECT_TRUE(std::isfinite(sx.sx[i] * 1000.0)) << i;

  // Fitted tables are far inside: their largest coefficient, 221.7, is
  // below the bound of the largest term.
  EXPECT_GT(max_coefficient(kTableSize - 1), 1e240);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", max_coefficient(500) * (1 - 1e-15));
  const Loaded r = load_text(ModelTag::fs, table_text_with(ModelTag::fs, 500, buf));
  EXPECT_TRUE(r.ok) << r.err;
}

// The telling entries may differ from the documented values by a relative
// 1e-9, no more; the intercept must be the documented double.
TEST(LoadModel, TellingTolerance) {
  const ModelTag tag = ModelTag::dp;
  const double telling = model_info(tag).telling[2];  // entry 45
  char buf[40];
  // Half the allowed relative difference must pass, and twice the allowed one must fail just
  // below.
  std::snprintf(buf, sizeof buf, "%.17g", telling * (1 + 5e-10));
  EXPECT_TRUE(load_text(tag, table_text_with(tag, 45, buf)).ok);
  std::snprintf(buf, sizeof buf, "%.17g", telling * (1 + 2e-9));
  EXPECT_FALSE(load_text(tag, table_text_with(tag, 45, buf)).ok);
  // This intercept differs by a relative 2e-16 or so, far inside the tolerance of the telling
  // entries, which shows that the tolerance does not apply to it.
  EXPECT_FALSE(load_text(tag, table_text_with(tag, 0, "-27434.20929616612")).ok);
}

TEST(LoadModel, NamesTheTableASwappedFileHolds) {
  const Loaded r = load_text(ModelTag::cp, model_file_text(fixture_table(ModelTag::fp)));
  EXPECT_FALSE(r.ok);
  EXPECT_THAT(r.err, HasSubstr("models/model_cp.txt: not the table of cp: its intercept or its entries 1, 44, "
                               "45, 1033, 1034 differ; they match the table of fp (model_fp.txt)"));
}

TEST(LoadModel, NotFoundListsEveryPathTried) {
  std::string tried;
  for (const std::string& folder : model_search_dirs()) {
    const std::string path = folder + "/model_hs.txt";
    if (std::filesystem::exists(path)) GTEST_SKIP() << path << " exists";
    tried += (tried.empty() ? "" : ", ") + path;
  }
  TempDir dir;
  InDir in(dir);
  ModelTable t;
  std::string err;
  EXPECT_FALSE(load_model(ModelTag::hs, &t, &err));
  EXPECT_EQ(err, "model_hs.txt not found; tried " + tried +
                     ". The fitted rating tables are not shipped with the programs: put the nine model_<tag>.txt "
                     "files in one of those folders (" NB_MODEL_DIR "/README.md says what they are and where they go)");
}

TEST(LoadModel, UnreadableFile) {
  TempDir dir;
  // On Linux a folder can be opened for reading but the first read fails, which reaches the
  // "cannot read" branch rather than "cannot open". It also shows that such a failure ends the
  // search instead of counting as not found.
  std::filesystem::create_directories(dir.path() + "/models/model_hs.txt");  // a folder in its place
  InDir in(dir);
  ModelTable t;
  std::string err;
  EXPECT_FALSE(load_model(ModelTag::hs, &t, &err));
  EXPECT_THAT(err, HasSubstr("models/model_hs.txt: cannot read"));
}

}  // namespace
}  // namespace rating
