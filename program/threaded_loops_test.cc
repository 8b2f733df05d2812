// The line loop and the pair loop on several threads give the result file,
// the progress lines and the exit status of the one-thread run, byte for
// byte, also where the reading ends early.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/decode_entries.h"
#include "platform/text_stream.h"
#include "program/line_program.h"
#include "program/pair_program.h"
#include "rating/pair_list.h"
#include "testing/run_tool.h"

namespace program {
namespace {

using testing_support::TempDir;

constexpr int kThreadCounts[] = {2, 3, 7};

// Inputs of a few thousand entries, so that every thread gets chunks, in
// lists of teammates so that the decoders' team reuse is at work.
struct Input {
  const char* what;
  std::string text;
};
const Input* inputs() {
  static const std::string many = testing_support::generated_entries(2601, 7);
  static const Input in[] = {
      {"over-long entry in the middle", many + std::string(101, 'y') + "\n" + many},
      {"no line feed at the end", many + "last@team"},
  };
  return in;
}
constexpr int kInputs = 2;

struct LoopRun {
  int status;
  std::string err;
  std::string result;
};

void expect_same(const LoopRun& got, const LoopRun& want, const std::string& what) {
  EXPECT_EQ(got.status, want.status) << what;
  EXPECT_EQ(got.err, want.err) << what;
  EXPECT_TRUE(got.result == want.result) << what << ": the result differs";
}

// The line loop with a per-entry work that writes what the decoding gave.
struct SheetWork {
  void operator()(engine::DecodedEntry& e, platform::TextWriter& out) {
    out.write(e.text.NAME_ALL);
    for (std::int32_t p : e.prop) {
      out.put(' ');
      out.put_int(p);
    }
    out.put(' ');
    out.put_int(e.text.line);
    out.put(' ');
    for (int s = 0; s < engine::kSlots; ++s) out.put(static_cast<char>('a' + e.name.levels[s] % 26));
    out.put('\n');
  }
};

LoopRun run_lines(const std::string& input, int threads) {
  TempDir dir;
  dir.write("input.txt", input);
  testing_support::InDir in(dir);
  testing::internal::CaptureStderr();
  LoopRun r;
  r.status = run_line_program("sheet", "sheet.txt", [] { return SheetWork(); }, threads);
  r.err = testing::internal::GetCapturedStderr();
  r.result = dir.read("sheet.txt").value_or("<none>");
  return r;
}

TEST(LineProgram, EveryThreadCountWritesWhatOneThreadWrites) {
  for (int i = 0; i < kInputs; ++i) {
    const Input& in = inputs()[i];
    const LoopRun one = run_lines(in.text, 1);
    EXPECT_NE(one.err.find("cnt=2000\n"), std::string::npos) << in.what;
    EXPECT_NE(one.result.find("n"), std::string::npos) << in.what;
    for (int threads : kThreadCounts) {
      expect_same(run_lines(in.text, threads), one, in.what + std::string(", threads ") + std::to_string(threads));
    }
  }
  const LoopRun too_long = run_lines(inputs()[0].text, 1);
  EXPECT_EQ(too_long.status, 1);
  EXPECT_NE(too_long.err.find("input.txt:2602:"), std::string::npos) << too_long.err;
}

// A result file that cannot be created ends the run early: the input that
// could come to nothing is not read to its end.
TEST(LineProgram, UncreatableResultStopsTheReading) {
  const std::string input = testing_support::generated_entries(20000, 7);
  for (int threads : {1, 3}) {
    TempDir dir;
    dir.write("input.txt", input);
    testing_support::InDir in(dir);
    testing::internal::CaptureStderr();
    const int status = run_line_program("sheet", "missing/sheet.txt", [] { return SheetWork(); }, threads);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << threads;
    EXPECT_NE(err.find("sheet: missing/sheet.txt: "), std::string::npos) << err;
    EXPECT_EQ(err.find("cnt=10000"), std::string::npos) << threads << ": read on after the failure";
  }
}

// A pair worker that writes both entries of a pair, their doubled slots and
// something of their records.
struct PairWorker {
  explicit PairWorker(const rating::PairList* l) : list(l) {}
  int alone(engine::DecodedEntry& e) {
    e.name.shadow_total = static_cast<float>(e.shadow_prop[0]);
    e.name.shadow_power = static_cast<float>(e.shadow_prop[7]);
    return e.name.skill_order[0] % 16;
  }
  void pair(std::size_t i, platform::TextWriter& out) {
    list->load(i, a);
    list->load(i + 1, b);
    out.write(a.text);
    out.put('+');
    out.write(b.text);
    for (const engine::Name* n : {&a, &b}) {
      out.put(' ');
      out.put_int(n->last);
      out.put(' ');
      out.put_fixed(n->shadow_power, 2);
      for (int k = 0; k < engine::kListSize; k += 9) out.put(static_cast<char>('0' + n->list[k] % 64));
    }
    out.put('\n');
  }
  const rating::PairList* list;
  engine::Name a, b;
};

LoopRun run_pairs(const std::string& input, int threads, std::size_t memory_limit = 0) {
  TempDir dir;
  dir.write("input.txt", input);
  dir.write("pairs.txt", "earlier\r\n");
  testing_support::InDir in(dir);
  rating::PairList list;
  if (memory_limit != 0) list.limit_memory(memory_limit);
  testing::internal::CaptureStderr();
  LoopRun r;
  r.status = run_pair_program(
      {"pairs", "pairs.txt", "reading", engine::Shadows::decode}, list,
      [&list] { return std::make_unique<PairWorker>(&list); },
      [](std::size_t pair) {
        if (pair % 100 == 0) std::fprintf(stderr, "i=%zu\n", pair);
      },
      threads);
  r.err = testing::internal::GetCapturedStderr();
  r.result = dir.read("pairs.txt").value_or("<none>");
  return r;
}

TEST(PairProgram, EveryThreadCountWritesWhatOneThreadWrites) {
  for (int i = 0; i < kInputs; ++i) {
    const Input& in = inputs()[i];
    const LoopRun one = run_pairs(in.text, 1);
    EXPECT_NE(one.err.find("i=1200\n"), std::string::npos) << in.what;
    for (int threads : kThreadCounts) {
      expect_same(run_pairs(in.text, threads), one, in.what + std::string(", threads ") + std::to_string(threads));
    }
  }
}

TEST(PairProgram, ListOutOfMemoryIsReportedAndTouchesNoResult) {
  const std::string input = testing_support::generated_entries(2000, 7);
  for (int threads : {1, 3}) {
    const LoopRun r = run_pairs(input, threads, 1000 * rating::PairList::kBytesPerElement + 12000);
    EXPECT_EQ(r.status, 1) << threads;
    EXPECT_EQ(r.result, "earlier\r\n") << threads;
    EXPECT_EQ(r.err.rfind("reading\npairs: out of memory while keeping the entries of input.txt: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" entries were read, and the list takes about "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("i=0"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace program
