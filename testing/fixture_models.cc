#include "testing/fixture_models.h"


#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "rating/features.h"
#include "testing/run_tool.h"

namespace testing_support {

namespace {

// splitmix64: a small deterministic generator, the same on every platform.
std::uint64_t mix(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// A value in [-1, -0.2] or [0.2, 1], never zero.
double unit(int tag, int entry) {
  const std::uint64_t z = mix(mix(static_cast<std::uint64_t>(tag) * 7919 + 1) + static_cast<std::uint64_t>(entry));
  const double u = static_cast<double>(z >> 11) * 0x1.0p-53;  // [0, 1)
  const double magnitude = 0.2 + 0.8 * std::fmod(u * 2.0, 1.0);
  return u < 0.5 ? -magnitude : magnitude;
}

// Typical size of each feature on a decoded fighter, so that every term of the
// polynomial contributes about the same amount and the ratings land in the
// thousands as real ones do.
double typical(int feature) {
  if (feature == 0) return 280.0;                          // HP
  if (feature <= 7) return 65.0;                           // attributes
  if (feature == rating::kShadowFeature) return 80.0;      // shadow term
  return 30.0;                                             // skill values
}

constexpr double kLinearScale = 150.0;
constexpr double kProductScale = 60.0;
constexpr double kTargetRating = 4200.0;  // rating of the typical fighter without skills

}  // namespace

rating::ModelTable fixture_table(rating::ModelTag tag) {
  const int tag_no = static_cast<int>(tag);
  const rating::ModelInfo& info = rating::model_info(tag);
  rating::ModelTable t;
  t.c[0] = info.intercept;
  for (int i = 0; i < rating::kFeatures; ++i) t.c[1 + i] = unit(tag_no, 1 + i) * kLinearScale / typical(i);
  int entry = 1 + rating::kFeatures;
  for (int a = 0; a < rating::kFeatures; ++a) {
    for (int b = a; b < rating::kFeatures; ++b, ++entry) {
      t.c[entry] = unit(tag_no, entry) * kProductScale / (typical(a) * typical(b));
    }
  }
  for (int k = 0; k < 5; ++k) t.c[rating::kTellingEntries[k]] = info.telling[k];

  // The documented HP coefficients alone would swing a rating by thousands
  // per few HP; the products HP x attribute take the slope out around the
  // typical fighter.
  const double hp_slope = t.c[1] + 2.0 * t.c[45] * typical(0);
  for (int a = 1; a <= 7; ++a) {
    t.c[45 + a] = -hp_slope / (7.0 * typical(a)) * (1.0 + 0.1 * unit(tag_no, 2000 + a));
  }
  // Then the linear attribute coefficients bring the typical fighter to the
  // target rating.
  double x0[rating::kFeatures] = {};
  for (int i = 0; i < 8; ++i) x0[i] = typical(i);
  double value = t.c[0];
  for (int a = 0; a < 8; ++a) {
    value += t.c[1 + a] * x0[a];
    for (int b = a; b < 8; ++b) {
      value += t.c[1 + rating::kFeatures + rating::kFeatures * a - a * (a - 1) / 2 + (b - a)] * x0[a] * x0[b];
    }
  }
  const double shift = (kTargetRating - value) / (7.0 * typical(1));
  for (int a = 1; a <= 7; ++a) {
    t.c[1 + a] += shift;
    if (t.c[1 + a] == 0.0) t.c[1 + a] = 1e-3;
  }
  return t;
}

std::string model_file_text(const rating::ModelTable& table) {
  // Five numbers a line, separated by commas and blanks, with a comma after
  // the last one: the loader takes white space and/or commas.
  std::string text;
  char buf[40];
  for (int k = 0; k < rating::kTableSize; ++k) {
    std::snprintf(buf, sizeof buf, "%.17g,", table.c[k]);
    text += buf;
    text += (k % 5 == 4) ? "\n" : " ";
  }
  return text;
}

void write_model_file(const std::string& dir, rating::ModelTag tag, const rating::ModelTable& table) {
  const std::filesystem::path folder = std::filesystem::path(dir) / "models";
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / rating::model_file_name(tag);
  write_file(path.string(), model_file_text(table));
}

void write_fixture_models(const std::string& dir) {
  for (int k = 0; k < rating::kModelCount; ++k) {
    const auto tag = static_cast<rating::ModelTag>(k);
    write_model_file(dir, tag, fixture_table(tag));
  }
}

}  // namespace testing_support
