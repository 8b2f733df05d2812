#include "rating/model.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "engine/name.h"
#include "engine/skills.h"
#include "engine/quote.h"
#include "rating/features.h"

// The build defines these three: the build tree, the source tree's tables
// folder, and the installed tables folder relative to the installed "bin".
#ifndef NB_BUILD_DIR
#define NB_BUILD_DIR ""
#endif
#ifndef NB_MODEL_DIR
#define NB_MODEL_DIR "models"
#endif
#ifndef NB_MODEL_DIR_FROM_BIN
#define NB_MODEL_DIR_FROM_BIN "../share/namebattle/models"
#endif

namespace rating {

namespace {

// Intercepts and telling coefficients of the nine fitted tables, in tag order.
constexpr ModelInfo kModelInfo[kModelCount] = {
    {"xp", -10030.802267276438,
     {4.23812347791656, -8.12353640315822, -0.01788836117345, 0.00035552834885, 0.00530345515535}},
    {"cqd", -8457.233371942744, {-9.449336205173, 10.142273207196, -0.008320005786, -0.00283752456, 0.007779555}},
    {"fp", 27937.31993836646, {-56.569133508719, -0.647142347864, 0.003746840063, 0.007770973421, 0.009261028}},
    {"cp", -5146.764278024939, {-11.366725934153, 6.605694271341, -0.002920669772, 0.004695965891, 0.01834735}},
    {"dp", -27434.209296166126, {22.049405870987, 2.156394504277, -0.015552805483, 0.002977952559, 0.010908206}},
    {"fs", -1785.614988644367, {-6.587421337528, 6.269075777595, 0.000266454124, -0.006061791833, 0.018526439}},
    {"fspj", -8445.301815904137, {7.064467818979, 7.857818338584, -0.004378023063, 0.00491796074, 0.005649199}},
    {"hs", 1160.195573726001, {-14.191871206418, 1.209129716089, 0.009922275192, -0.002962029126, 0.012215374}},
    {"hspj", -11531.33207595471, {-2.422436557226, 5.197353365041, 0.002842805416, 0.004033855182, 0.006390313}},
};

// Relative, because the telling values range from about 0.0004 to 57. For fp, entry 1 may differ
// by about 5.7e-8, but entry 45 by only about 3.7e-12.
constexpr double kTellingTolerance = 1e-9;  // relative

// The largest size each feature can take.  List values are 0..63, so HP is at
// most 154 + 4 * 63 and an attribute 63 + 36; a slot level is at most twice
// 63 - 10 (doubled, or with its slot bonus) and a chain factor at most 1;
// 隐匿 adds its bonus of 20; the shadow term is a shadow number times 0.01 of
// the 幻术 value, and the shadow numbers stay below 900 in size: shadow_power
// is largest with every raw median 63 but the one it subtracts (below), and
// shadow_total stays within about -285 and 304.  Mixing and raising only
// move list values within 0..63, so these hold for every copy that is rated.
constexpr double kMaxListValue = 63;
constexpr double kMaxHp = engine::kHpBase + 4 * kMaxListValue;
constexpr double kMaxAttribute = kMaxListValue + engine::kAttributeBase;
constexpr double kMaxSkill = 2 * (kMaxListValue - engine::kLevelFloor);
constexpr double kMaxHide = kMaxSkill + kHideBonus;
constexpr double kMaxShadowNumber = 900;
static_assert(kMaxShadowNumber > (2.8 + 0.6 + 2.5 + 1.2 + 1 + 1) * kMaxListValue + 0.8 * kMaxHp + 1);
constexpr double kMaxShadowTerm = kMaxShadowNumber * (kMaxSkill * kShadowFactor);
static_assert(kMaxHp == 406 && kMaxAttribute == 99 && kMaxSkill == 106 && kHideFeature == 42 &&
              kShadowFeature == kFeatures - 1);

constexpr double max_feature(int i) {
  if (i == 0) return kMaxHp;
  if (i <= 7) return kMaxAttribute;
  if (i == kHideFeature) return kMaxHide;
  if (i == kShadowFeature) return kMaxShadowTerm;
  return kMaxSkill;
}

// No coefficient times the largest size of its term may exceed this.  A
// rating then stays below 1035 times it, and so do the sums of two ratings,
// the gradient (89 such products over a feature's size) and a raised copy's
// rating from it, all far from the 1.8e308 where doubles overflow.  Fitted
// tables have contributions of at most about 1e6.
constexpr double kMaxContribution = 1e250;

// Largest size of each table entry's term: 1 for the intercept, the feature's
// largest size for a linear term, the product of two for a product term.
struct TermSizes {
  double of[kTableSize];
  constexpr TermSizes() : of{} {
    of[0] = 1;
    int k = 1;
    for (int i = 0; i < kFeatures; ++i) of[k++] = max_feature(i);
    for (int a = 0; a < kFeatures; ++a) {
      for (int b = a; b < kFeatures; ++b) of[k++] = max_feature(a) * max_feature(b);
    }
  }
};
constexpr TermSizes kTermSizes;
static_assert(kTermSizes.of[45] == kMaxHp * kMaxHp &&
              kTermSizes.of[kTableSize - 1] == kMaxShadowTerm * kMaxShadowTerm);

bool matches(const ModelInfo& info, const ModelTable& t) {
  if (t.c[0] != info.intercept) return false;
  for (int k = 0; k < 5; ++k) {
    const double want = info.telling[k];
    // Written as a negated <= so that a NaN counts as a mismatch; a plain > would let it pass.
    if (!(std::fabs(t.c[kTellingEntries[k]] - want) <= kTellingTolerance * std::fabs(want))) return false;
  }
  return true;
}

// Reads the whole file at `path`.  Returns 1 when read, 0 when there is no
// such file (the search goes on), -1 on any other failure (with *err set).
int read_file(const std::string& path, std::string* text, std::string* err) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    // ENOTDIR means that a part of the folder path is a plain file, so the table cannot be there
    // either. Other errors, such as a denied permission, stop the search.
    if (errno == ENOENT || errno == ENOTDIR) return 0;
    *err = path + ": cannot open: " + std::strerror(errno);
    return -1;
  }
  text->clear();
  char buf[1 << 14];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, got);
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may overwrite errno and so spoil the message.
  const int saved = errno;
  std::fclose(f);
  if (failed) {
    *err = path + ": cannot read: " + std::strerror(saved);
    return -1;
  }
  return 1;
}

// A token longer than this is quoted cut, in messages.
constexpr std::size_t kQuotedToken = 40;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Parses the numbers of a table file: decimal numbers separated by white
// space and/or one comma, with an optional comma after the last one.  Stops
// counting past the table size so an oversized file still reports its count.
bool parse_table(const std::string& path, const std::string& text, ModelTable* table, std::string* err) {
  int count = 0;
  long line = 1;
  bool comma = false;  // a comma since the last number
  const char* p = text.data();
  const char* end = p + text.size();
  while (true) {
    while (p < end && (is_space(*p) || *p == ',')) {
      if (*p == ',') {
        if (comma || count == 0) {
          *err = path + ":" + std::to_string(line) + ": empty entry " + std::to_string(count) +
                 " (a comma with no number before it)";
          return false;
        }
        comma = true;
      } else if (*p == '\n') {
        ++line;
      }
      ++p;
    }
    if (p == end) break;
    const char* start = p;
    while (p < end && !is_space(*p) && *p != ',') ++p;
    const std::string_view token(start, static_cast<std::size_t>(p - start));
    const char* first = start + (token[0] == '+' && token.size() > 1 && token[1] != '-' ? 1 : 0);
    double value = 0.0;
    const auto r = std::from_chars(first, p, value);
    if (r.ec != std::errc() || r.ptr != p || !std::isfinite(value)) {
      *err = path + ":" + std::to_string(line) + ": entry " + std::to_string(count) + " " +
             engine::quote_visible(token, kQuotedToken) + " is ";
      if (r.ec == std::errc::result_out_of_range && r.ptr == p) {
        // A decimal number beyond the doubles: strtod tells which end.
        const bool huge = std::fabs(std::strtod(std::string(first, p).c_str(), nullptr)) > 1.0;
        *err += huge ? "too large to be represented as a double (it overflows to infinity)"
                     : "too small to be represented as a double (it underflows to zero)";
      } else {
        *err += "not a finite number";
      }
      return false;
    }
    if (count < kTableSize) table->c[count] = value;
    ++count;
    comma = false;
  }
  if (count != kTableSize) {
    *err = path + ": holds " + std::to_string(count) + " numbers; a table has " + std::to_string(kTableSize);
    return false;
  }
  return true;
}

std::string short_number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

bool check_table(ModelTag tag, const std::string& path, const ModelTable& t, std::string* err) {
  for (int k = 0; k < kTableSize; ++k) {
    if (t.c[k] == 0.0) {
      *err = path + ": entry " + std::to_string(k) +
             " is 0.0; no fitted coefficient is zero, so the table is truncated or a filler";
      return false;
    }
    const double bound = max_coefficient(k);
    if (std::fabs(t.c[k]) > bound) {
      *err = path + ": entry " + std::to_string(k) + " is " + short_number(t.c[k]) + "; " +
             (k == 0 ? std::string("an intercept this large could make a rating overflow")
                     : "its term can reach " + short_number(kTermSizes.of[k]) +
                           " in size, so a rating could overflow") +
             ": the entry must lie between -" + short_number(bound) + " and " + short_number(bound);
      return false;
    }
  }
  const ModelInfo& info = model_info(tag);
  if (matches(info, t)) return true;
  *err = path + ": not the table of " + info.tag + ": its intercept or its entries ";
  for (int k : kTellingEntries) *err += std::to_string(k) + (k == kTellingEntries[4] ? " differ" : ", ");
  for (int other = 0; other < kModelCount; ++other) {
    if (matches(kModelInfo[other], t)) {
      *err += std::string("; they match the table of ") + kModelInfo[other].tag + " (" +
              model_file_name(static_cast<ModelTag>(other)) + ")";
      break;
    }
  }
  return false;
}

}  // namespace

// The enum value is the row number, so ModelTag and kModelInfo must keep the same order.
const ModelInfo& model_info(ModelTag tag) { return kModelInfo[static_cast<int>(tag)]; }

std::string model_file_name(ModelTag tag) { return std::string("model_") + model_info(tag).tag + ".txt"; }

double max_coefficient(int entry) { return kMaxContribution / kTermSizes.of[entry]; }

// One executable file serves both the build tree and the install (installing
// copies it), so where it lies decides its data folder: below the build tree
// it was compiled in, it is a developer's program and takes the source tree's
// folder; anywhere else it is installed and takes the folder beside its
// "bin", found from its own path so that an install can be moved or put under
// any prefix, and never reads the tables of the machine it was built on.
std::vector<std::string> model_search_dirs(const std::string& exe) {
  std::vector<std::string> dirs = {"models"};
  if (exe.empty()) return dirs;
  const std::string build_dir = NB_BUILD_DIR;
  const bool in_build_tree = !build_dir.empty() && exe.size() > build_dir.size() &&
                             exe.compare(0, build_dir.size(), build_dir) == 0 && exe[build_dir.size()] == '/';
  if (in_build_tree) {
    dirs.push_back(NB_MODEL_DIR);
  } else {
    // The executable's path holds no links, so "bin/.." is its parent folder.
    dirs.push_back((std::filesystem::path(exe).parent_path() / NB_MODEL_DIR_FROM_BIN).lexically_normal().string());
  }
  if (dirs[1] == dirs[0]) dirs.pop_back();
  return dirs;
}

std::vector<std::string> model_search_dirs() {
  char path[4096];
  const ssize_t got = readlink("/proc/self/exe", path, sizeof path);
  if (got <= 0 || static_cast<std::size_t>(got) == sizeof path) return model_search_dirs(std::string());
  return model_search_dirs(std::string(path, static_cast<std::size_t>(got)));
}

bool load_model(ModelTag tag, ModelTable* table, std::string* err) {
  const std::string name = model_file_name(tag);
  const std::vector<std::string> dirs = model_search_dirs();
  std::string tried;
  std::string text;
  for (const std::string& dir : dirs) {
    const std::string path = dir + "/" + name;
    const int got = read_file(path, &text, err);
    if (got < 0) return false;
    if (got == 0) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    return parse_table(path, text, table, err) && check_table(tag, path, *table, err);
  }
  *err = name + " not found; tried " + tried +
         ". The fitted rating tables are not shipped with the programs: put the nine model_<tag>.txt files in " +
         (dirs.size() > 1 ? "one of those folders (" : "that folder (") + dirs.back() +
         "/README.md says what they are and where they go)";
  return false;
}

}  // namespace rating
