#include "rating/poly.h"

#include <cstring>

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

// Two doubles at a time: SSE2 is part of every x86-64, so the products and
// partial sums run in vector registers without any target flag.  Each lane
// does exactly the scalar operations, so the results are the same bits.
typedef double Pair __attribute__((vector_size(16)));

namespace {

inline Pair load_pair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

void welby_Poly(double* __restrict dst, const double* __restrict src) {
  std::memcpy(dst, src, sizeof(double) * kFeatures);
  double* k = dst + kFeatures;
  for (int a = 0; a < kFeatures; ++a) {
    const double xa = src[a];
    const Pair xa2 = {xa, xa};
    int b = a;
    for (; b + 2 <= kFeatures; b += 2, k += 2) store_pair(k, xa2 * load_pair(src + b));
    if (b < kFeatures) *k++ = xa * src[b];
  }
}

// The order of the additions is free (the contributions stay far below the
// precision that a printed rating shows), so the sum runs in eight
// independent partial sums, two per vector register: one chain of dependent
// additions would take the adder's latency for each of the 1034 terms.
double evaluate(const ModelTable& c, const double* terms) {
  const double* w = c.c + 1;
  Pair s0 = {0, 0}, s1 = {0, 0}, s2 = {0, 0}, s3 = {0, 0};
  int t = 0;
  for (; t + 8 <= kTerms; t += 8) {
    s0 += load_pair(w + t) * load_pair(terms + t);
    s1 += load_pair(w + t + 2) * load_pair(terms + t + 2);
    s2 += load_pair(w + t + 4) * load_pair(terms + t + 4);
    s3 += load_pair(w + t + 6) * load_pair(terms + t + 6);
  }
  for (; t + 2 <= kTerms; t += 2) s0 += load_pair(w + t) * load_pair(terms + t);
  const Pair s = (s0 + s1) + (s2 + s3);
  double sum = s[0] + s[1];
  for (; t < kTerms; ++t) sum += w[t] * terms[t];
  return c.c[0] + sum;
}

// The value and the gradient in one pass over the upper triangle.  Row a
// gathers R_a = Q_aa x_a + sum over b > a of Q_ab x_b; the value takes
// x_a R_a (its products x_a x_b Q_ab, grouped per row), the derivative by a
// takes R_a + Q_aa x_a (the square counts twice), and every b > a takes
// Q_ab x_a.  Together that is the sum over both triangles that defines the
// gradient, with each off-diagonal coefficient read once.  The coefficients
// of row a lie side by side from pos2[a][a] on (the terms are numbered row by
// row), so the row runs two products at a time.
Name_sx calc_xp_sx(const engine::Name& n, const ModelTable& model, const PolyIndex& index) {
  const double* x = n.xp_x;
  const double* w = model.c;
  Name_sx r;
  double linear = 0.0;
  for (int i = 0; i < kFeatures; ++i) {
    linear += w[index.pos[i]] * x[i];
    r.sx[i] = w[index.pos[i]];
  }
  double quadratic = 0.0;
  for (int a = 0; a < kFeatures; ++a) {
    const double xa = x[a];
    const Pair xa2 = {xa, xa};
    const double* q = w + index.pos2[a][a] - a;  // q[b] = Q_ab for b >= a
    const double square = q[a] * xa;
    Pair row = {0, 0};
    int b = a + 1;
    if (b & 1) {
      // Pairs start at even features in every row, so each pair of sx read
      // back is exactly a pair written by the row before.
      row[0] = q[b] * x[b];
      r.sx[b] += q[b] * xa;
      ++b;
    }
    for (; b + 2 <= kFeatures; b += 2) {
      const Pair qb = load_pair(q + b);
      row += qb * load_pair(x + b);
      store_pair(r.sx + b, load_pair(r.sx + b) + qb * xa2);
    }
    double row_sum = square + (row[0] + row[1]);
    if (b < kFeatures) {
      row_sum += q[b] * x[b];
      r.sx[b] += q[b] * xa;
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
