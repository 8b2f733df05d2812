// Stand-in rating tables for tests: each has its table's documented intercept
// and telling coefficients, and deterministic non-zero pseudo-random values
// everywhere else, so the loader accepts them and ratings are reproducible.
#pragma once

#include <string>

#include "rating/model.h"

namespace testing_support {

rating::ModelTable fixture_table(rating::ModelTag tag);

// Writes the nine fixture tables as <dir>/models/model_<tag>.txt.
void write_fixture_models(const std::string& dir);

}  // namespace testing_support
