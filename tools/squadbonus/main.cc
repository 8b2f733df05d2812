// squadbonus: treats consecutive entries of "input.txt" as teammates and
// writes to "squadbonus.txt", for every pair, the team's total gain in 八围
// and 技能总和 and both fighters' sheets with what each takes from the other.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/decode_entries.h"
#include "engine/name.h"
#include "platform/standard_fds.h"
#include "platform/text_stream.h"
#include "program/pair_program.h"
#include "rating/cpy.h"
#include "rating/pair_list.h"
#include "rating/team_mix.h"
#include "tools/squadbonus/team_sheet.h"

namespace {

constexpr const char* kProgram = "squadbonus";
constexpr const char* kResultFile = "squadbonus.txt";
constexpr std::size_t kProgressPairs = 100;  // an "i=<pair>" line before pairs 0, 100, 200, ...

rating::PairList name_list;  // with last_list beside every element

// One worker thread's scratch records; the list, in the pair phase, is
// shared, read only.
struct Worker {
  int alone(engine::DecodedEntry& e);
  void pair(std::size_t i, platform::TextWriter& out);

  engine::Name scratch;  // the copy whose doubled slot is searched
  // A, B: the stored records of a pair; A2, B2: their mixed copies.
  engine::Name A, B, A2, B2;
};

// The doubled slot of the entry alone.
int Worker::alone(engine::DecodedEntry& e) {
  rating::cpy(scratch, e.name);
  scratch.last = engine::kFindDoubled;
  squadbonus::calc_stats(scratch);
  return scratch.last;
}

void Worker::pair(std::size_t i, platform::TextWriter& out) {
  rating::prepare_pair(name_list, i, A, B, A2, B2);
  // The copies were taken and mixed before any of the four is sorted.
  squadbonus::calc_stats(A);
  squadbonus::calc_stats(B);
  squadbonus::calc_stats(A2);
  squadbonus::calc_stats(B2);

  // Strictly left to right: the last bits of the sum decide between 0.00 and
  // -0.00 for a pair whose mixing changes nothing.
  double total = A2.sum8;
  total += A2.skill_sum;
  total -= A.sum8;
  total -= A.skill_sum;
  total -= B.sum8;
  total -= B.skill_sum;
  total += B2.sum8;
  total += B2.skill_sum;
  out.write("战队总加成：");
  out.put_fixed(total, 2);
  out.put('\n');

  squadbonus::output(A2, A, out);
  out.write("\n\n");
  squadbonus::output(B2, B, out);
  out.write("\n------------------------------------------\n");
}

}  // namespace

int main() {
  if (!platform::ensure_standard_fds()) return 1;
  return program::run_pair_program({kProgram, kResultFile, nullptr, engine::Shadows::skip}, name_list,
                                   [] { return std::make_unique<Worker>(); },
                                   [](std::size_t pair) {
                                     if (pair % kProgressPairs == 0) std::fprintf(stderr, "i=%zu\n", pair);
                                   });
}
