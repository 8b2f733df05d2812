// The rating model tables: nine tables of 1035 coefficients, read from data
// files and checked against the intercept and five telling coefficients that
// each real table is known to have.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rating/features.h"

namespace rating {

// A rating is a quadratic polynomial in the features: one term per feature
// and one per product of two features, squares included (rating/poly.h).
inline constexpr int kTerms = kFeatures + kFeatures * (kFeatures + 1) / 2;  // 1034
inline constexpr int kTableSize = 1 + kTerms;  // intercept, then one coefficient per term

enum class ModelTag { xp, cqd, fp, cp, dp, fs, fspj, hs, hspj };
inline constexpr int kModelCount = 9;

struct ModelTable {
  double c[kTableSize];
};

// What is known of a real table: its intercept (entry 0) and its entries 1,
// 44, 45, 1033 and 1034.
struct ModelInfo {
  const char* tag;  // "xp", "cqd", ...; the file is "model_<tag>.txt"
  double intercept;
  double telling[5];
};
inline constexpr int kTellingEntries[5] = {1, 44, 45, 1033, 1034};

const ModelInfo& model_info(ModelTag tag);

// "model_<tag>.txt", the file that holds the table of `tag`.
std::string model_file_name(ModelTag tag);

// The largest size that table entry `entry` (0..1034) may have: each entry
// times the largest size its term can take on any fighter stays within 1e250,
// so that no rating, sum of ratings or gradient can overflow.  The loader
// refuses a table beyond it; fitted tables stay far inside.
double max_coefficient(int entry);

// The tables a program has loaded, indexed by tag; null where not loaded.
struct ModelSet {
  std::array<const ModelTable*, kModelCount> table{};
  const ModelTable* get(ModelTag tag) const { return table[static_cast<int>(tag)]; }
};

// Folders searched for "model_<tag>.txt" by the program whose executable is
// at `exe` (an absolute path free of links, as /proc/self/exe gives it), in
// order: "models" in the working directory, then the program's own data
// folder.  A program of the build tree it was compiled in takes the source
// tree's "models" folder; any other copy is an installed one and takes
// "share/namebattle/models" beside its "bin" folder, wherever the install was
// put.  With `exe` empty (not known) only "models" is searched.
std::vector<std::string> model_search_dirs(const std::string& exe);

// The same for the running program.
std::vector<std::string> model_search_dirs();

// Reads and checks the table of `tag`.  On failure returns false and sets
// *err to a message naming the file and the problem, or, when no folder holds
// the file, every path tried and where the tables go.
bool load_model(ModelTag tag, ModelTable* table, std::string* err);

}  // namespace rating
