/*
 * Checks the polynomial code from the bottom up, so that later tests can lean on earlier ones. The
 * index tables are pinned first, then the expansion is matched to them term by term. Evaluation,
 * the gradient routine and score() are then compared with closed forms or with each other.
 * Comparisons are exact where both sides do the same roundings, and use a scaled tolerance where
 * the order of operations differs.
 */
#include "rating/poly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rating/shadow.h"
#include "testing/fixture_models.h"

namespace rating {
namespace {

using testing_support::fixture_table;

// PolyIndex has no member initializers, so the result depends on init_poly writing row and column
// 44 too.
PolyIndex index_tables() {
  PolyIndex index;
  init_poly(index);
  return index;
}

TEST(InitPoly, Positions) {
  const PolyIndex index = index_tables();
  for (int i = 0; i < kFeatures; ++i) EXPECT_EQ(index.pos[i], i + 1);
  EXPECT_EQ(index.pos[44], 0);
  EXPECT_EQ(index.pos2[0][0], 45);   // HP squared
  EXPECT_EQ(index.pos2[0][1], 46);   // HP x 攻
  EXPECT_EQ(index.pos2[3][7], 178);  // term t(3, 7) = 177, plus one
  EXPECT_EQ(index.pos2[7][3], 178);
  EXPECT_EQ(index.pos2[42][43], 1033);
  EXPECT_EQ(index.pos2[43][43], 1034);
  std::set<int> seen;
  for (int a = 0; a <= kFeatures; ++a) {
    for (int b = 0; b <= kFeatures; ++b) {
      if (a == kFeatures || b == kFeatures) {
        EXPECT_EQ(index.pos2[a][b], 0) << a << "," << b;
        continue;
      }
      EXPECT_EQ(index.pos2[a][b], index.pos2[b][a]) << a << "," << b;
      if (a <= b) seen.insert(index.pos2[a][b]);
    }
  }
  // 990 distinct values with least 45 and greatest 1034 fill that range exactly (1034 - 45 + 1 =
  // 990), so no two products share a coefficient and no entry is skipped.
  EXPECT_EQ(seen.size(), 990u);
  EXPECT_EQ(*seen.begin(), 45);
  EXPECT_EQ(*seen.rbegin(), 1034);
  // A refill over tables already built must give the same bytes. memcmp is valid here because the
  // struct holds only ints and so has no padding.
  PolyIndex again = index;
  init_poly(again);
  EXPECT_EQ(std::memcmp(&again, &index, sizeof index), 0);
}

TEST(WelbyPoly, ExpansionExample) {
  double x[kFeatures] = {1, 2};
  double terms[kTerms];
  welby_Poly(terms, x);
  for (int t = 0; t < kTerms; ++t) {
    // Terms 0 and 1 are the features; 44 is 1 * 1, 45 is 1 * 2, and 88 = 44 + 44 * 1 is the square
    // of feature 1, 2 * 2.
    const double want = t == 0 ? 1 : t == 1 ? 2 : t == 44 ? 1 : t == 45 ? 2 : t == 88 ? 4 : 0;
    ASSERT_EQ(terms[t], want) << "term " << t;
  }
}

TEST(WelbyPoly, ProductsInRowOrderMatchTheIndexTables) {
  const PolyIndex index = index_tables();
  double x[kFeatures];
  for (int i = 0; i < kFeatures; ++i) x[i] = 1.0 + i * 0.5;
  double terms[kTerms];
  welby_Poly(terms, x);
  // The tables number coefficients from 1, after the intercept, while the terms have no intercept
  // entry; hence the minus one.
  for (int i = 0; i < kFeatures; ++i) EXPECT_EQ(terms[index.pos[i] - 1], x[i]);
  for (int a = 0; a < kFeatures; ++a) {
    // b covers the lower triangle as well, so a lookup with a > b must reach the same term as its
    // mirror.
    for (int b = 0; b < kFeatures; ++b) {
      ASSERT_EQ(terms[index.pos2[a][b] - 1], x[a] * x[b]) << a << "," << b;
    }
  }
}

TEST(Evaluate, ZeroFeaturesRateAsTheIntercept) {
  const PolyIndex index = index_tables();
  engine::Name n{};
  double terms[kTerms];
  welby_Poly(terms, n.xp_x);
  for (int k = 0; k < kModelCount; ++k) {
    const ModelTable t = fixture_table(static_cast<ModelTag>(k));
    EXPECT_EQ(evaluate(t, terms), model_info(static_cast<ModelTag>(k)).intercept);
    const Name_sx sx = calc_xp_sx(n, t, index);
    EXPECT_EQ(sx.xp, t.c[0]);
    // At zero features each quadratic contribution is a product with 0, so the gradient is exactly
    // the linear coefficients.
    for (int i = 0; i < kFeatures; ++i) EXPECT_EQ(sx.sx[i], t.c[1 + i]) << "table " << k << " feature " << i;
  }
  EXPECT_EQ(evaluate(fixture_table(ModelTag::fp), terms), 27937.31993836646);
}

// Only feature k set to v: the value and every derivative in closed form.
TEST(CalcXpSx, SingleFeatureIdentities) {
  const PolyIndex index = index_tables();
  const ModelTable w = fixture_table(ModelTag::cqd);
  // Both parities matter because calc_xp_sx handles an odd first column singly. Row 42 has only
  // that single step, and row 43 only its square.
  for (int k : {0, 1, 7, 24, 42, 43}) {
    for (double v : {1.0, 37.0, -2.5, 406.0}) {
      engine::Name n{};
      n.xp_x[k] = v;
      const Name_sx r = calc_xp_sx(n, w, index);
      const double q = w.c[index.pos2[k][k]];
      const double xp = w.c[0] + w.c[1 + k] * v + q * (v * v);
      // The tolerance follows the sizes of the three parts, not their sum, which may be small when
      // they cancel.
      EXPECT_NEAR(r.xp, xp, 1e-12 * (std::fabs(w.c[0]) + std::fabs(w.c[1 + k] * v) + std::fabs(q * v * v)))
          << k << " " << v;
      EXPECT_EQ(r.sx[k], w.c[1 + k] + 2.0 * q * v) << k << " " << v;
      for (int i = 0; i < kFeatures; ++i) {
        if (i == k) continue;
        // For i < k this product arrives through row i's own sum, for i > k through the update
        // made by row k; both must give the same bits.
        ASSERT_EQ(r.sx[i], w.c[1 + i] + w.c[index.pos2[i][k]] * v) << k << " " << v << " " << i;
      }
    }
  }
}

TEST(Score, TypesSelectTheirTablesAndOthersGiveZero) {
  ModelTable tables[kModelCount];
  ModelSet set;
  for (int k = 0; k < kModelCount; ++k) {
    tables[k] = fixture_table(static_cast<ModelTag>(k));
    set.table[k] = &tables[k];
  }
  engine::Name n{};
  for (int i = 0; i < kFeatures; ++i) n.xp_x[i] = 3.0 + i;
  double want_terms[kTerms];
  welby_Poly(want_terms, n.xp_x);
  const ModelTag order[8] = {ModelTag::xp, ModelTag::fp, ModelTag::cp, ModelTag::dp,
                             ModelTag::fs, ModelTag::fspj, ModelTag::hs, ModelTag::hspj};
  std::vector<double> xp_array(kTerms);
  for (int type = 0; type < 8; ++type) {
    EXPECT_EQ(score(type, n, set, xp_array.data()), evaluate(*set.get(order[type]), want_terms)) << type;
  }
  for (int type : {-1, 8, 9}) {
    // The features are positive, so no term can be -1: a match below proves that score() rewrote
    // the buffer before returning 0.0.
    std::fill(xp_array.begin(), xp_array.end(), -1.0);
    EXPECT_EQ(score(type, n, set, xp_array.data()), 0.0) << type;
    EXPECT_EQ(std::memcmp(xp_array.data(), want_terms, sizeof want_terms), 0) << type;
  }
  // Only xp_x is read: the tables of types that are not asked for may be absent.
  ModelSet only_fp;
  only_fp.table[static_cast<int>(ModelTag::fp)] = &tables[static_cast<int>(ModelTag::fp)];
  EXPECT_EQ(score(1, n, only_fp, xp_array.data()), evaluate(tables[static_cast<int>(ModelTag::fp)], want_terms));
}

// For decoded fighters, with their shadows, under every table: the value of
// calc_xp_sx equals the expansion's rating, and each derivative equals the
// central difference quotient of the full evaluation, which is exact for a
// quadratic up to rounding.
TEST(CalcXpSx, AgreesWithExpansionAndDifferenceQuotients) {
  const PolyIndex index = index_tables();
  ModelTable tables[kModelCount];
  for (int k = 0; k < kModelCount; ++k) tables[k] = fixture_table(static_cast<ModelTag>(k));
  engine::Decoder decoder;
  engine::Name scratch{};
  double terms[kTerms];
  int with_shadow = 0;
  for (int e = 0; e < 300; ++e) {
    const std::string name = "grad" + std::to_string(e * 101);
    const std::string team = e % 2 ? "team" + std::to_string(e % 5) : name;
    engine::Name n{};
    decoder.decode(n, team.c_str(), name.c_str(), nullptr);
    // The shadow power and the request to search for the doubled slot must both be in place before
    // get_43 builds the features from them.
    n.shadow_power = calc_shadow(n, name.c_str(), scratch).shadow_power;
    n.last = kFindDoubled;
    get_43(n);
    with_shadow += n.xp_x[kShadowFeature] != 0.0;
    const ModelTable& w = tables[e % kModelCount];

    welby_Poly(terms, n.xp_x);
    const double full = evaluate(w, terms);
    const Name_sx r = calc_xp_sx(n, w, index);
    ASSERT_NEAR(r.xp, full, 1e-12 * std::max(1.0, std::fabs(full))) << name;

    for (int i = 0; i < kFeatures; ++i) {
      engine::Name up = n, down = n;
      // A step as large as 1 costs no accuracy on a quadratic and keeps rounding small in the
      // quotient: for a square at 37, (38 * 38 - 36 * 36) / 2 = 74 = 2 * 37.
      const double h = 1.0;
      up.xp_x[i] += h;
      down.xp_x[i] -= h;
      welby_Poly(terms, up.xp_x);
      const double f_up = evaluate(w, terms);
      welby_Poly(terms, down.xp_x);
      const double f_down = evaluate(w, terms);
      const double quotient = (f_up - f_down) / (2 * h);
      // The quotient subtracts two ratings near `full`, so its rounding error scales with the
      // rating and not with the derivative.
      ASSERT_NEAR(r.sx[i], quotient, 1e-9 * std::max(1.0, std::fabs(full))) << name << " feature " << i;
    }
  }
  // Guards against a vacuous pass: without enough non-zero shadow features, the coefficients of
  // that feature would go unexercised.
  EXPECT_GT(with_shadow, 10);
}

}  // namespace
}  // namespace rating
