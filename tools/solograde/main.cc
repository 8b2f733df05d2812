// solograde: rates every entry of "input.txt" under the rating model chosen on
// the console and writes "GR.txt": one line per entry with the rating and the
// entry, or, for choice 8, a tagged line for every model whose gate and
// threshold the fighter passes.
#include <cstdio>
#include <string>

#include "engine/name.h"
#include "platform/standard_fds.h"
#include "program/line_program.h"
#include "program/menu.h"
#include "rating/features.h"
#include "rating/model.h"
#include "rating/poly.h"
#include "rating/shadow.h"

namespace {

using rating::ModelTag;

constexpr int kChoices = 8;     // 0..7: one model each
constexpr int kAllHigh = 8;     // every model behind its gate
constexpr ModelTag kChoiceModel[kChoices] = {ModelTag::cqd, ModelTag::fp,   ModelTag::cp, ModelTag::dp,
                                             ModelTag::fs,  ModelTag::fspj, ModelTag::hs, ModelTag::hspj};

int type;
rating::ModelTable tables[kChoices];  // by menu choice; only the chosen ones are loaded

bool load_tables(std::string* err) {
  for (int c = 0; c < kChoices; ++c) {
    if (type != kAllHigh && type != c) continue;
    if (!rating::load_model(kChoiceModel[c], &tables[c], err)) return false;
  }
  return true;
}

void put_tagged(platform::TextWriter& out, const char* entry, const char* tag, double rating) {
  out.write(entry);
  out.put(' ');
  out.write(tag);
  out.put(':');
  out.put_fixed(rating, 0);
  out.put('\n');
}

// One worker thread's rating of entries: the features and their expansion
// are its own scratch space; the tables and the choice are shared, read only.
class Rater {
 public:
  void operator()(engine::DecodedEntry& e, platform::TextWriter& out);

 private:
  double rate(int choice) const { return rating::evaluate(tables[choice], xp_array); }
  void write_high_ones(const char* entry, platform::TextWriter& out);

  double xp_x[engine::kFeatureSlots];
  double xp_array[rating::kTerms];
};

// The rows of choice 8, in their fixed order (HS before FSPJ).  A row whose
// gate fails is not evaluated; a rating equal to the threshold passes.
void Rater::write_high_ones(const char* entry, platform::TextWriter& out) {
  const double stealth = xp_x[rating::kStealthFeature];
  const double clone = xp_x[rating::kCloneFeature];
  const double illusion = xp_x[rating::kIllusionFeature];
  // 分身 + 护符 + 苏生 + 魅惑 + 命轮, added in this order.
  const double five = clone + xp_x[rating::kReraiseFeature] + xp_x[rating::kReviveFeature] +
                      xp_x[rating::kCharmFeature] + xp_x[rating::kWheelFeature];
  const struct Row {
    bool gate;
    int choice;
    double threshold;
    const char* tag;
  } rows[] = {
      {true, 0, 4300, "SCQD"},
      {stealth <= 30, 1, 5000, "FP"},
      {stealth >= 30, 2, 4700, "CP"},
      {stealth <= 30, 3, 4700, "DP"},
      {clone >= 10 && (clone >= 30 || five >= 50) && stealth < 30, 4, 4500, "FS"},
      {clone + illusion >= 50 && stealth < 30, 6, 4200, "HS"},
      {true, 5, 4900, "FSPJ"},
      {true, 7, 4500, "HSPJ"},
  };
  for (const Row& row : rows) {
    if (!row.gate) continue;
    const double r = rate(row.choice);
    if (r >= row.threshold) put_tagged(out, entry, row.tag, r);
  }
}

void Rater::operator()(engine::DecodedEntry& e, platform::TextWriter& out) {
  const engine::EntryText& entry = e.text;
  engine::Name& name = e.name;
  rating::solo_features(name, e.prop, xp_x);

  // The shadow is decoded only for a fighter with 幻术, into the entry's own
  // record: features 0..42 are taken, and the next decode rebuilds every
  // engine field.  The shadow term is rounded to single once more here.
  using rating::kHideFeature;
  using rating::kIllusionFeature;
  if (xp_x[kIllusionFeature] > 0) {
    const rating::Shadow shadow = rating::calc_shadow(name, entry.NAME, name);
    xp_x[rating::kShadowFeature] = static_cast<float>(static_cast<double>(shadow.shadow_power) *
                                                      (xp_x[kIllusionFeature] * rating::kShadowFactor));
  }
  if (xp_x[kHideFeature] > 0) xp_x[kHideFeature] += rating::kHideBonus;

  rating::welby_Poly(xp_array, xp_x);
  if (type == kAllHigh) {
    write_high_ones(entry.NAME_ALL, out);
    return;
  }
  out.put_fixed(rate(type), 0);
  out.put(' ');
  out.write(entry.NAME_ALL);
  out.put('\n');
}

}  // namespace

int main() {
  if (!platform::ensure_standard_fds()) return 1;
  std::fputs("input 0 for scqd, input 1 for fp, input 2 for cp, input 3 for dp.\n", stdout);
  std::fputs("input 4 for fs, input 5 for fspj, input 6 for hs, input 7 for hspj.\n", stdout);
  std::fputs("input 8 for all high ones\n", stdout);
  std::fflush(stdout);

  std::string err;
  if (!program::read_menu_choice(0, kAllHigh, &type, &err) || !load_tables(&err)) {
    std::fprintf(stderr, "solograde: %s\n", err.c_str());
    return 2;
  }
  return program::run_line_program("solograde", "GR.txt", [] { return Rater(); });
}
