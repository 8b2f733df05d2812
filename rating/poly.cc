#include "rating/poly.h"

namespace rating {

namespace {

constexpr int kProducts = kTerms - kFeatures;  // 990
static_assert(kTerms == 1034 && kProducts == 990 && kTableSize == kTerms + 1);

// Term number of the product of features a <= b.
constexpr int product_term(int a, int b) { return kFeatures + kFeatures * a - a * (a - 1) / 2 + (b - a); }
static_assert(product_term(0, 0) == 44 && product_term(3, 7) == 177 && product_term(43, 43) == 1033);

// Types of score(), in menu order of the pair scorer.
constexpr ModelTag kScoreTags[8] = {ModelTag::xp, ModelTag::fp,   ModelTag::cp, ModelTag::dp,
                                    ModelTag::fs, ModelTag::fspj, ModelTag::hs, ModelTag::hspj};

}  // namespace

void init_poly(PolyIndex& index) {
  for (int i = 0; i <= kFeatures; ++i) {
    index.pos[i] = i < kFeatures ? i + 1 : 0;
    for (int j = 0; j <= kFeatures; ++j) index.pos2[i][j] = 0;
  }
  for (int a = 0; a < kFeatures; ++a) {
    for (int b = a; b < kFeatures; ++b) {
      index.pos2[a][b] = index.pos2[b][a] = product_term(a, b) + 1;
    }
  }
}

void welby_Poly(double* dst, const double* src) {
  for (int t = 0; t < kFeatures; ++t) dst[t] = src[t];
  double* k = dst + kFeatures;
  for (int a = 0; a < kFeatures; ++a) {
    const double xa = src[a];
    for (int b = a; b < kFeatures; ++b) *k++ = xa * src[b];
  }
}

// The order of the additions is free (the contributions stay far below the
// precision that a printed rating shows), so the sum runs in eight
// independent partial sums: one chain of dependent additions would take the
// adder's latency for each of the 1034 terms.
double evaluate(const ModelTable& c, const double* terms) {
  const double* w = c.c + 1;
  double s[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int t = 0;
  for (; t + 8 <= kTerms; t += 8) {
    for (int l = 0; l < 8; ++l) s[l] += w[t + l] * terms[t + l];
  }
  for (; t < kTerms; ++t) s[t & 7] += w[t] * terms[t];
  return c.c[0] + (((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7])));
}

// The value and the gradient in one pass over the upper triangle.  Row a
// gathers R_a = Q_aa x_a + sum over b > a of Q_ab x_b; the value takes
// x_a R_a (its products x_a x_b Q_ab, grouped per row), the derivative by a
// takes R_a + Q_aa x_a (the square counts twice), and every b > a takes
// Q_ab x_a.  Together that is the sum over both triangles that defines the
// gradient, with each off-diagonal coefficient read once.
Name_sx calc_xp_sx(const engine::Name& n, const ModelTable& model, const PolyIndex& index) {
  const double* x = n.xp_x;
  const double* w = model.c;
  Name_sx r;
  double linear = 0.0;
  double quadratic = 0.0;
  for (int i = 0; i < kFeatures; ++i) {
    linear += w[index.pos[i]] * x[i];
    r.sx[i] = w[index.pos[i]];
  }
  for (int a = 0; a < kFeatures; ++a) {
    const double xa = x[a];
    const int* row = index.pos2[a];
    const double square = w[row[a]] * xa;
    double row_sum = square;
    for (int b = a + 1; b < kFeatures; ++b) {
      const double q = w[row[b]];
      row_sum += q * x[b];
      r.sx[b] += q * xa;
    }
    quadratic += xa * row_sum;
    r.sx[a] += row_sum + square;
  }
  r.xp = w[0] + (linear + quadratic);
  return r;
}

double score(int type, const engine::Name& n, const ModelSet& models, double* xp_array) {
  welby_Poly(xp_array, n.xp_x);
  if (type < 0 || type >= 8) return 0.0;
  return evaluate(*models.get(kScoreTags[type]), xp_array);
}

}  // namespace rating
