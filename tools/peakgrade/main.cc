// peakgrade: asks for one of seven rating models, reads every entry of
// "input.txt", and writes to "GR_crest.txt", per entry, its current rating
// and the best rating it reaches when one value of its list, at one of the
// positions 7..127, is raised to 63.  The entries are decoded on the main
// thread; the search runs on 30 consumer threads fed by one producer, so the
// result lines come in the order the consumers finish them.
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/entry.h"
#include "platform/standard_fds.h"
#include "platform/text_stream.h"
#include "program/input_file.h"
#include "program/menu.h"
#include "program/result_file.h"
#include "rating/model.h"
#include "rating/poly.h"
#include "rating/raise_search.h"
#include "rating/worker_phase.h"
#include "tools/peakgrade/phases.h"

namespace {

constexpr const char* kProgram = "peakgrade";
constexpr const char* kResultFile = "GR_crest.txt";
constexpr int thread_number = 30;  // consumer threads

int tptp = 0;
rating::ModelTable model;
rating::PolyIndex poly_index;  // pos and pos2
rating::RaiseInput entries;    // name_list and the texts
rating::QData queue;
std::mutex Mutex_Lock;         // the output lock: one task's result lines or one progress line at a time

int fail(const std::string& message, int status) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return status;
}

int run() {
  std::fputs("1 for cp, 2 for fp, 3 for dp\n", stdout);
  std::fputs("4 for fs, 5 for fspj, 6 for hs, 7 for hspj\n", stdout);
  std::fputs("input:", stdout);
  std::fflush(stdout);
  std::string err;
  const bool chosen = program::read_menu_choice(peakgrade::kLowestChoice, peakgrade::kHighestChoice, &tptp, &err);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  // Without a valid choice there is no table, and no entry may be rated
  // without one: nothing is read and no result file is touched.
  if (!chosen) return fail(err, 2);
  if (!rating::load_model(peakgrade::model_of_choice(tptp), &model, &err)) return fail(err, 2);
  rating::init_poly(poly_index);
  entries.model = &model;
  entries.index = &poly_index;
  entries.tptp = tptp;

  platform::TextReader in;
  if (!program::open_input(kProgram, in)) return 1;
  std::fputs("init 0\n", stderr);
  engine::EntryReader reader(in, engine::EntryReader::Separators::lines, program::kInputFile);
  const peakgrade::ReadOutcome read = peakgrade::read_entries(reader, entries, stderr);
  // A list that outgrew the memory is not rated in part: the result file,
  // not opened yet, stays as it was.
  if (read.out_of_memory) return fail(peakgrade::out_of_memory_message(read, program::kInputFile, kResultFile), 1);
  int status = 0;
  if (read.status != engine::ReadStatus::end) status = fail(reader.describe(read.status), 1);
  std::fputs("init 1\n", stderr);

  // The first result line creates the result file: a run that stored no
  // entry, or whose consumer threads could not start, leaves it as it was.
  // A clean run without entries still empties it.
  program::ResultFile out(kResultFile);
  const bool rated = peakgrade::rate_entries(queue, Mutex_Lock, entries, thread_number, out, stderr, &err);
  if (!rated) status = fail(err, 1);
  if (!out.close(read.status == engine::ReadStatus::end && rated, &err)) status = fail(err, 1);
  return status;
}

}  // namespace

int main() {
  if (!platform::ensure_standard_fds()) return 1;
  return run();
}
