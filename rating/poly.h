// Quadratic expansion of the features and evaluation of model tables.
//
// A rating is a quadratic polynomial in the 44 features: an intercept, one
// coefficient per feature and one per product of two features (squares
// included), 1034 terms in all.  Term t(a, b) of the product of features
// a <= b is 44 + 44a - a(a - 1)/2 + (b - a); entry 1 + t of a table is its
// coefficient, entry 0 the intercept.
#pragma once

#include "engine/name.h"
#include "rating/features.h"
#include "rating/model.h"

namespace rating {

// Table positions of each feature's and each product's coefficient.
// Constant once built; safe to share between threads.
struct PolyIndex {
  int pos[kFeatures + 1];                     // pos[i] = i + 1; entry 44 unused (0)
  int pos2[kFeatures + 1][kFeatures + 1];     // symmetric; row and column 44 unused (0)
};

// Fills `index` (both index tables).
void init_poly(PolyIndex& index);

// Writes the 1034 terms of src[0..43] into dst[0..1033].  dst and src differ.
void welby_Poly(double* dst, const double* src);

// c[0] + sum of c[1 + t] * terms[t] over the 1034 terms.
double evaluate(const ModelTable& c, const double* terms);

// Rating of a fighter and its partial derivatives by the 44 features.
struct Name_sx {
  double xp;
  double sx[kFeatures];
};

// Value and gradient of `model` at n.xp_x[0..43], through the index tables.
// Reads only its arguments; any thread may call it.
Name_sx calc_xp_sx(const engine::Name& n, const ModelTable& model, const PolyIndex& index);

// The pair scorer's rating of type 0..7 (xp, fp, cp, dp, fs, fspj, hs, hspj):
// expands n.xp_x into xp_array (kTerms doubles, the caller's) and evaluates
// the table.  Returns 0.0 for any other type, after the expansion.
// REQUIRES: the table of `type` is loaded in `models`.
double score(int type, const engine::Name& n, const ModelSet& models, double* xp_array);

}  // namespace rating
