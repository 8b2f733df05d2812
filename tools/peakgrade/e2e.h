// Helpers of the end-to-end tests of peakgrade: a run of the real program in
// a fresh directory with the stand-in tables, and the lines of a
// single-threaded run of the same search to compare it with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "platform/text_stream.h"
#include "rating/poly.h"
#include "rating/raise_search.h"
#include "testing/fixture_models.h"
#include "testing/run_tool.h"
#include "tools/peakgrade/phases.h"
#include "tools/peakgrade/result_line.h"

namespace peakgrade_test {

using testing_support::RunResult;
using testing_support::TempDir;

inline const std::string kPrompt =
    "1 for cp, 2 for fp, 3 for dp\n"
    "4 for fs, 5 for fspj, 6 for hs, 7 for hspj\n"
    "input:\n";

struct PeakRun {
  RunResult run;
  std::string result;  // "GR_crest.txt", "<none>" when missing
};

// peakgrade in a fresh directory with the fixture tables; no "input.txt"
// when `input` is null.
inline PeakRun run(const std::string* input, const std::string& console) {
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  if (input != nullptr) dir.write("input.txt", *input);
  PeakRun r;
  r.run = testing_support::run_in(dir, PEAKGRADE_EXE, console);
  r.result = dir.read("GR_crest.txt").value_or("<none>");
  return r;
}
inline PeakRun run(const std::string& input, int choice = 1) { return run(&input, std::to_string(choice) + "\n"); }

// The entries of `input` as the program's own reading phase stores them
// under the table of `choice`, read from a file.
struct Stored {
  std::unique_ptr<rating::ModelTable> table;
  std::unique_ptr<rating::PolyIndex> index;
  rating::RaiseInput in;
  engine::ReadStatus status;  // what ended the reading
  std::string log;            // its progress lines
};
inline std::unique_ptr<Stored> stored_entries(const std::string& input, int choice, int threads = 1) {
  TempDir dir;
  dir.write("input.txt", input);
  auto s = std::make_unique<Stored>();
  s->table = std::make_unique<rating::ModelTable>(testing_support::fixture_table(peakgrade::model_of_choice(choice)));
  s->index = std::make_unique<rating::PolyIndex>();
  rating::init_poly(*s->index);
  s->in.model = s->table.get();
  s->in.index = s->index.get();
  s->in.tptp = choice;
  platform::TextReader reader;
  std::string err;
  EXPECT_TRUE(reader.open((dir.path() + "/input.txt").c_str(), &err)) << err;
  engine::EntryReader entries(reader, engine::EntryReader::Separators::lines, "input.txt");
  std::FILE* log = std::tmpfile();
  s->status = peakgrade::read_entries(entries, s->in, log, threads).status;
  std::rewind(log);
  for (int c; (c = std::fgetc(log)) != EOF;) s->log.push_back(static_cast<char>(c));
  std::fclose(log);
  return s;
}

// The result lines of the same search run on one thread, in entry order.
inline std::vector<std::string> single_threaded(const std::string& input, int choice) {
  const std::unique_ptr<Stored> stored = stored_entries(input, choice);
  const rating::RaiseInput& in = stored->in;
  std::vector<std::string> lines;
  rating::RaiseSearch search(in);
  for (std::int32_t o = 0; o < in.size(); ++o) {
    char buf[peakgrade::kResultLineRoom];
    const rating::RaiseResult r = search.rate(o);
    const int n = peakgrade::format_result_line(r.xp, r.best, in.text(o), buf);
    lines.push_back(std::string(buf, static_cast<std::size_t>(n) - 1) + "\r\n");
  }
  return lines;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

inline std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Standard error, split into what the main thread writes in order (up to and
// including "init 1") and the set of lines the threads write after it.
struct Log {
  std::string main;
  std::multiset<std::string> threads;
};
inline Log log_of(const std::string& err) {
  Log log;
  const std::size_t at = err.find("init 1\n");
  if (at == std::string::npos) {
    log.main = err;
    return log;
  }
  log.main = err.substr(0, at + 7);
  for (const std::string& line : split_lines(err.substr(at + 7))) log.threads.insert(line);
  return log;
}

inline std::string entries(int n) {
  std::string input;
  for (int i = 0; i < n; ++i) {
    input += (i % 2 ? "m" : "w") + std::to_string(i * 2654435761u % 1000003u) + "@team" + std::to_string(i / 300) + "\n";
  }
  return input;
}

struct CountCase {
  int entries;
  std::string main_log;
  std::multiset<std::string> thread_log;
};

inline void expect_counts(const CountCase& c, bool compare_lines) {
  const std::string input = entries(c.entries);
  const PeakRun r = run(input);
  const std::string what = std::to_string(c.entries) + " entries";
  EXPECT_EQ(r.run.status, 0) << what << ": " << r.run.err;
  const Log log = log_of(r.run.err);
  EXPECT_EQ(log.main, c.main_log) << what;
  EXPECT_EQ(log.threads, c.thread_log) << what;
  const std::vector<std::string> lines = split_lines(r.result);
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.entries)) << what;
  if (compare_lines) {
    EXPECT_EQ(sorted(lines), sorted(single_threaded(input, 1))) << what;
  }
}

}  // namespace peakgrade_test
