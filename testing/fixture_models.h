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

// Text of a table file: the 1035 entries, each printed so that it reads back
// as the same double.
std::string model_file_text(const rating::ModelTable& table);

// Writes `table` as <dir>/models/model_<tag>.txt (the folder is created).
void write_model_file(const std::string& dir, rating::ModelTag tag, const rating::ModelTable& table);

}  // namespace testing_support
