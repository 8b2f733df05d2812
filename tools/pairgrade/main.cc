// pairgrade: treats consecutive entries of "input.txt" as teammates, lets
// each lift the other's values, and writes to "pairgrade.txt" per pair either
// a classification of the two fighters (menu 0), the pair's sums under the
// normal models (menu 1) or under the renhai models (menu 2).
#include <cstdio>
#include <memory>
#include <string>

#include "engine/decode_entries.h"
#include "engine/name.h"
#include "platform/standard_fds.h"
#include "platform/text_stream.h"
#include "program/menu.h"
#include "program/pair_program.h"
#include "rating/cpy.h"
#include "rating/features.h"
#include "rating/model.h"
#include "rating/poly.h"
#include "rating/shadow.h"
#include "rating/pair_list.h"
#include "rating/team_mix.h"
#include "rating/truncate.h"

namespace {

using rating::ModelTag;

constexpr const char* kProgram = "pairgrade";
constexpr const char* kResultFile = "pairgrade.txt";

int type_test = 0;

// Tables of the menu choice (choice 0 needs none).
rating::ModelTable model_xp, model_fp, model_cp, model_dp, model_fs, model_fspj, model_hs, model_hspj;

rating::PairList name_list;  // with last_list beside every element

bool load_tables(int choice) {
  struct Wanted {
    ModelTag tag;
    rating::ModelTable* table;
  };
  const Wanted normal[] = {{ModelTag::fp, &model_fp}, {ModelTag::cp, &model_cp}, {ModelTag::dp, &model_dp},
                           {ModelTag::xp, &model_xp}};
  const Wanted renhai[] = {{ModelTag::fs, &model_fs}, {ModelTag::fspj, &model_fspj}, {ModelTag::hs, &model_hs},
                           {ModelTag::hspj, &model_hspj}};
  if (choice == 0) return true;
  for (const Wanted& w : choice == 1 ? normal : renhai) {
    std::string err;
    if (!rating::load_model(w.tag, w.table, &err)) {
      std::fprintf(stderr, "%s: %s\n", kProgram, err.c_str());
      return false;
    }
  }
  return true;
}

// The four ratings of one mixed copy: fp, cp, dp and xp under menu 1, fs,
// fspj, hs and hspj under menu 2.
struct Ratings {
  double v[4];
};

// One worker thread's scratch records and terms; the tables, the menu choice
// and, in the pair phase, the list are shared, read only.
struct Worker {
  int alone(engine::DecodedEntry& e);
  void pair(std::size_t i, platform::TextWriter& out);
  Ratings normal_values(engine::Name& x);
  Ratings renhai_values(const engine::Name& x);

  engine::Name scratch;  // the copy whose doubled slot is searched
  // A, B: the stored records of a pair; A2, B2: their mixed copies.
  engine::Name A, B, A2, B2;
  double xp_array[rating::kTerms];
};

// The rest of the per-entry road after the decoding: the shadow numbers, then
// the doubled slot of the entry alone, found on a copy.
int Worker::alone(engine::DecodedEntry& e) {
  const rating::Shadow shadow = rating::shadow_of(e.shadow_prop);
  e.name.shadow_total = shadow.shadow_total;
  e.name.shadow_power = shadow.shadow_power;
  rating::cpy(scratch, e.name);
  scratch.last = rating::kFindDoubled;
  rating::get_43(scratch);
  return scratch.last;
}

// Menu 1: fp, cp and dp on the copy's get_43 features, xp on its get_43_XP
// features.  The copy's doubled slot is fixed, so the features, and with them
// every rating, are the same however often and in whichever order the two
// forms are rebuilt: each form is built and expanded once.
// REQUIRES: x holds its get_43 features.
Ratings Worker::normal_values(engine::Name& x) {
  Ratings r;
  rating::welby_Poly(xp_array, x.xp_x);
  r.v[0] = rating::evaluate(model_fp, xp_array);
  r.v[1] = rating::evaluate(model_cp, xp_array);
  r.v[2] = rating::evaluate(model_dp, xp_array);
  rating::get_43_XP(x);
  rating::welby_Poly(xp_array, x.xp_x);
  r.v[3] = rating::evaluate(model_xp, xp_array);
  return r;
}

Ratings Worker::renhai_values(const engine::Name& x) {
  rating::welby_Poly(xp_array, x.xp_x);
  return {{rating::evaluate(model_fs, xp_array), rating::evaluate(model_fspj, xp_array),
           rating::evaluate(model_hs, xp_array), rating::evaluate(model_hspj, xp_array)}};
}

// One sum of the pair line: its label and which rating of each copy it adds.
struct PairSum {
  const char* label;
  int of_a, of_b;
};
constexpr PairSum kNormalSums[4] = {{"fc:", 0, 1}, {" cf:", 1, 0}, {" wc:", 2, 2}, {" xp:", 3, 3}};
constexpr PairSum kRenhaiSums[4] = {{"fs:", 0, 1}, {" fs':", 1, 0}, {" hs:", 2, 3}, {" hs':", 3, 2}};

// The pair line (the four sums, each cut toward zero, and both entries), then
// each copy's four ratings rounded.
void write_sums(const PairSum (&sums)[4], const Ratings& ra, const Ratings& rb, const char* a, const char* b,
                platform::TextWriter& out) {
  for (const PairSum& sum : sums) {
    out.write(sum.label);
    out.put_int(rating::truncate_to_integer(ra.v[sum.of_a] + rb.v[sum.of_b]));
  }
  out.put(' ');
  out.write(a);
  out.put('+');
  out.write(b);
  out.put('\n');
  for (const Ratings* r : {&ra, &rb}) {
    for (int k = 0; k < 4; ++k) {
      if (k != 0) out.put(' ');
      out.put_fixed(r->v[k], 0);
    }
    out.put('\n');
  }
}

void Worker::pair(std::size_t i, platform::TextWriter& out) {
  rating::prepare_pair(name_list, i, A, B, A2, B2);
  rating::get_43(A2);
  rating::get_43(B2);
  const char* a = name_list.text(i);
  const char* b = name_list.text(i + 1);

  if (type_test == 0) {
    const char* label_a = "WC:";
    const char* label_b = "WC:";
    if (A2.xp_x[rating::kStealthFeature] >= 30.0) {
      label_a = "BC:";
      label_b = "FZ:";
    } else if (B2.xp_x[rating::kStealthFeature] >= 30.0) {
      label_a = "FZ:";
      label_b = "BC:";
    }
    out.write(label_a);
    out.write(a);
    out.put('\n');
    out.write(label_b);
    out.write(b);
    out.put('\n');
  } else if (type_test == 1) {
    write_sums(kNormalSums, normal_values(A2), normal_values(B2), a, b, out);
  } else {
    write_sums(kRenhaiSums, renhai_values(A2), renhai_values(B2), a, b, out);
  }
}

int run() {
  std::fputs("input 0 for type output(which will be helpful when you use crest)\n", stdout);
  std::fputs("input 1 for normal score\n", stdout);
  std::fputs("input 2 for renhai score\n", stdout);
  std::fputs("Notice:input 0 can only recognize fc and wc. You need to check renhai type by yourself.\n", stdout);
  std::fflush(stdout);
  std::string err;
  if (!program::read_menu_choice(0, 2, &type_test, &err)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, err.c_str());
    return 2;
  }
  if (!load_tables(type_test)) return 2;

  // "init 0" marks the start of the reading phase.
  return program::run_pair_program({kProgram, kResultFile, "init 0", engine::Shadows::decode}, name_list,
                                   [] { return std::make_unique<Worker>(); }, [](std::size_t) {});
}

}  // namespace

int main() {
  if (!platform::ensure_standard_fds()) return 1;
  return run();
}
