// End-to-end tests of peakgrade: the real program, 30 consumer threads, in a
// temporary working directory with stand-in model tables, against the lines
// of a single-threaded run of the same search.
#include "tools/peakgrade/e2e.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/name.h"
#include "program/result_file.h"
#include "rating/features.h"
#include "rating/shadow.h"
#include "rating/thread_start.h"
#include "rating/worker_phase.h"
#include "testing/pinned.h"

namespace {

using namespace peakgrade_test;

// One task takes up to 100 entries, so these three all fall in task 0, and the "i=3" on its
// progress line is the index just past the last entry it rated.
TEST(Peakgrade, WorkedEntriesUnderEveryChoice) {
  const std::string input = "abc\nabc@def\nbjmi\n";
  for (int choice = 1; choice <= 7; ++choice) {
    const PeakRun r = run(input, choice);
    EXPECT_EQ(r.run.status, 0) << "choice " << choice << ": " << r.run.err;
    EXPECT_EQ(r.run.out, kPrompt);
    EXPECT_EQ(r.run.err, "init 0\ninit 1\ntask 0 finished, i=3\n") << "choice " << choice;
    // Both sides are sorted because the lines reach the file in the order in which the consumers
    // hand them over, which need not be input order.
    EXPECT_EQ(sorted(split_lines(r.result)), sorted(single_threaded(input, choice))) << "choice " << choice;
  }
}

TEST(Peakgrade, ResultLinesEqualASingleThreadedRun) {
  // Enough entries for every consumer to take several tasks.
  const std::string input = entries(4'000);
  // model_of_choice() indexes its table with the choice minus 1, so these three choices run the
  // cp, fs and hs tables.
  for (int choice : {1, 4, 6}) {
    const PeakRun r = run(input, choice);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    const std::vector<std::string> want = single_threaded(input, choice);
    // Pins the size of the reference itself. Without it, a reference and a result that lacked the
    // same entries would still compare equal.
    ASSERT_EQ(want.size(), 4'000u);
    EXPECT_EQ(sorted(split_lines(r.result)), sorted(want)) << "choice " << choice;
  }
}

// Every menu choice over a few hundred fighters, the lines sorted (the
// consumers finish in any order) and compared byte for byte with
// testdata/GR_crest_<choice>.txt.  Those files were made by this very test
// from the program as it stood when they were checked in, with the stand-in
// tables of testing/fixture_models.cc, so that a change of how the entries are
// stored or searched cannot move a single result byte unnoticed.  To
// regenerate them on purpose, run this test with NB_UPDATE_PINS=1 and review
// the difference.
TEST(Peakgrade, PinnedResults) {
  // The last lines add shapes that the first 300 entries need not contain, such as "x@" and "@t",
  // which leave nothing on one side of the "@". Any edit to this string changes the expected text
  // of all seven pinned files.
  const std::string input = entries(300) + "abc\nabc@def\nbjmi\nx@\n@t\ng0\ng2\ng22\ng46\ng5607\ng28\n";
  for (int choice = 1; choice <= 7; ++choice) {
    SCOPED_TRACE("choice " + std::to_string(choice));
    const PeakRun r = run(input, choice);
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    std::string got;
    // split_lines() leaves each line its line end, so joining the sorted lines needs no separator
    // and the line ends are pinned too.
    for (const std::string& line : sorted(split_lines(r.result))) got += line;
    testing_support::expect_pinned(
        testing_support::pinned_path(__FILE__, "GR_crest_" + std::to_string(choice) + ".txt"), got);
  }
}

TEST(Peakgrade, LineCountsAndProgressLines) {
  // With 100 entries to a task, 150 entries make task 0 (up to i=100) and a task 1 of 50 entries,
  // yet only task 0 is listed here. The slow test likewise lists just tasks 0 and 100 for 10,001
  // entries. No case gets near a "ccnnt=" line: after 150 entries the counter, which starts at 1,
  // stands at 151.
  const CountCase cases[] = {
      {0, "init 0\ninit 1\n", {}},
      {1, "init 0\ninit 1\n", {"task 0 finished, i=1\n"}},
      {150, "init 0\ninit 1\n", {"task 0 finished, i=100\n"}},
  };
  for (const CountCase& c : cases) expect_counts(c, true);
}

TEST(Peakgrade, InputShapes) {
  // 100 bytes is the longest entry that is accepted; OverLongEntryEndsTheReadingAndIsReported
  // covers 101.
  const std::string e100(100, 'q');
  struct Case {
    const char* what;
    std::string input, same_as;  // same_as: an input whose lines the result must equal
  } cases[] = {
      {"\"+\" is a byte of the entry", "a+b@c+d\nabc\n", "a+b@c+d\nabc\n"},
      {"last line without line feed", "abc\nbjmi", "abc\nbjmi\n"},
      {"CR LF line ends", "abc\r\nabc@def\r\n", "abc\nabc@def\n"},
      {"empty lines of any number", "\n\nabc\n" + std::string(150, '\n') + "bjmi\n\n", "abc\nbjmi\n"},
      {"an entry of 100 bytes", e100 + "\nabc\n", e100 + "\nabc\n"},
  };
  for (const Case& c : cases) {
    const PeakRun r = run(c.input);
    EXPECT_EQ(r.run.status, 0) << c.what << ": " << r.run.err;
    // The reference comes from the plain form of the input, so a case passes only if its odd line
    // ends or empty lines add, drop or alter no entry.
    const std::vector<std::string> want = single_threaded(c.same_as, 1);
    EXPECT_EQ(sorted(split_lines(r.result)), sorted(want)) << c.what;
  }
  // "+" stays in the printed entry: one line, not two.
  const PeakRun plus = run("a+b@c+d\n");
  ASSERT_EQ(split_lines(plus.result).size(), 1u);
  // The leading space and the line end fence in the text field, so a cut or extended entry would
  // not match. format_result_line() ends the line with "\n" alone; the "\r\n" arises when the
  // result file writes it.
  EXPECT_NE(plus.result.find(" a+b@c+d\r\n"), std::string::npos) << plus.result;
}

// Each entry is decoded a second time here, step by step, and compared with what the reading phase
// stored and with what the search derives from it.
TEST(Peakgrade, ReadingPhaseStoresTheDecodedRecordInScanOrder) {
  // The raises of positions 7..9 replace the value that stands there in scan
  // order, so the stored list must be the decoded one, not the copy whose
  // head the feature build sorted.
  const std::string input = entries(300) + "abc\nabc@def\nbjmi\na+b@c+d\n";
  const std::vector<std::string> texts = split_lines(input);
  const std::unique_ptr<Stored> stored = stored_entries(input, 1);
  const rating::RaiseInput& in = stored->in;
  ASSERT_EQ(in.size(), static_cast<std::int32_t>(texts.size()));
  auto name = std::make_unique<engine::Name>();
  auto work = std::make_unique<engine::Name>();
  auto alone = std::make_unique<engine::Name>();
  rating::RaiseSearch search(in);
  int head_unsorted = 0;
  for (std::int32_t o = 0; o < in.size(); ++o) {
    const std::string& line = texts[static_cast<std::size_t>(o)];
    const std::string text = line.substr(0, line.size() - 1);  // without its line feed
    // std::string::copy writes no terminating NUL, so the zeroed buffer has to supply it. The
    // other two buffers are filled by split_entry() and need no initial value.
    char all[engine::kTextBuffer] = {}, name_text[engine::kTextBuffer], team[engine::kTextBuffer];
    text.copy(all, engine::kEntryMax);
    engine::split_entry(all, name_text, team);
    *name = engine::Name{};
    name->load_team(team);
    name->loading_name(name_text);
    name->calc_skills();
    name->shadow_power = rating::calc_shadow(*name, name_text, *work).shadow_power;
    *alone = *name;
    alone->last = rating::kFindDoubled;
    // get_43() works on a copy, so `name` keeps its list in scan order for the comparison with the
    // stored record below.
    rating::get_43(*alone);

    const rating::StoredName& s = in.name_list[static_cast<std::size_t>(o)];
    ASSERT_TRUE(std::equal(s.list, s.list + engine::kListSize, name->list)) << text;
    ASSERT_TRUE(std::equal(s.skill_order, s.skill_order + engine::kSlots, name->skill_order)) << text;
    ASSERT_EQ(s.shadow_power, name->shadow_power) << text;
    // The search starts from the fighter alone, which it derives itself.
    search.rate(o);
    ASSERT_EQ(search.alone().last, alone->last) << text;
    for (int k = 0; k < rating::kFeatures; ++k) {
      ASSERT_EQ(search.alone().xp_x[k], alone->xp_x[k]) << text << " feature " << k;
    }
    // The text is found through text_at, which append_stored() shifts by the length of the texts
    // already in the list. A wrong shift would show here as another entry's text.
    ASSERT_EQ(std::string(in.text(o)), text);
    // Counts the entries that can tell the two orders apart. If every head happened to be sorted
    // already, storing the sorted copy would pass the checks above unnoticed, which is why the
    // count must end above zero.
    if (!std::is_sorted(s.list, s.list + engine::kSortedHead)) ++head_unsorted;
  }
  EXPECT_GT(head_unsorted, 0) << "no entry whose scan order differs from the sorted head";
}

TEST(Peakgrade, ListThatOutgrowsTheMemoryIsReleasedAndReported) {
  // A ceiling of 64 KB on the list: a few hundred entries fit.
  rating::AllocationCap cap{64 * 1024};
  // Only this list is given the cap. The chunks that the workers fill are built without it, so the
  // failure under test is the one in append_stored().
  rating::RaiseInput in(&cap);
  auto table = std::make_unique<rating::ModelTable>(testing_support::fixture_table(rating::ModelTag::cp));
  auto index = std::make_unique<rating::PolyIndex>();
  rating::init_poly(*index);
  in.model = table.get();
  in.index = index.get();
  // read_entries() requires model, index and tptp to be set, because it copies them into each
  // chunk; choice 1 goes with the cp table loaded above.
  in.tptp = 1;
  TempDir dir;
  dir.write("input.txt", entries(20'000));
  platform::TextReader reader;
  std::string err;
  ASSERT_TRUE(reader.open((dir.path() + "/input.txt").c_str(), &err)) << err;
  engine::EntryReader entry_reader(reader, engine::EntryReader::Separators::lines, "input.txt");
  std::FILE* devnull = std::fopen("/dev/null", "w");
  const peakgrade::ReadOutcome read = peakgrade::read_entries(entry_reader, in, devnull);
  std::fclose(devnull);
  ASSERT_TRUE(read.out_of_memory);
  // The bounds are loose because the exact count depends on how the list grows and on the chunk
  // size: append_stored() undoes a chunk that does not fit completely, so whole chunks are
  // counted.
  EXPECT_GT(read.entries, 100);
  EXPECT_LT(read.entries, 1'000);
  // The figure includes the text, so it must exceed the bare record, by less than 20 bytes for
  // these short entries.
  EXPECT_GT(read.bytes_per_entry, sizeof(rating::StoredName));
  EXPECT_LT(read.bytes_per_entry, sizeof(rating::StoredName) + 20);
  EXPECT_EQ(in.size(), 0) << "the list is released";
  // Clearing the list would bring its size to 0 but keep its capacity; the full 64 KB is back only
  // because read_entries() also shrinks both containers.
  EXPECT_EQ(cap.left, std::size_t{64 * 1024}) << "the list is released";

  // The outcome is filled in by hand to check the arithmetic without using the memory: 10,000,000
  // entries times 180 bytes, divided by 1e6, gives 1800 MB.
  peakgrade::ReadOutcome at_ten_million;
  at_ten_million.out_of_memory = true;
  at_ten_million.entries = 10'000'000;
  at_ten_million.bytes_per_entry = 180;
  EXPECT_EQ(peakgrade::out_of_memory_message(at_ten_million, "input.txt", "GR_crest.txt"),
            "out of memory after reading 10000000 entries of input.txt: the list needs about 180 bytes per entry, "
            "1800 MB for these and more for the rest; nothing was rated and GR_crest.txt was not touched");
}

TEST(Peakgrade, ReadingPhaseOnEveryThreadCountStoresWhatOneThreadStores) {
  // Two copies put 10,200 entries ahead of the point where each case differs, enough for the
  // counter to pass 10,000 once and for many chunks to be appended. The copy after the over-long
  // entry must not be stored at all.
  const std::string many = testing_support::generated_entries(5100, 7);
  const struct {
    const char* what;
    std::string input;
  } cases[] = {
      {"over-long entry in the middle", many + many + std::string(101, 'y') + "\n" + many},
      {"no line feed at the end", many + many + "last@team"},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<Stored> one = stored_entries(c.input, 4, 1);
    EXPECT_EQ(one->log, "ccnnt=10000\n") << c.what;
    for (int threads : {2, 3, 7}) {
      const std::unique_ptr<Stored> got = stored_entries(c.input, 4, threads);
      const rating::RaiseInput& a = got->in;
      const rating::RaiseInput& b = one->in;
      EXPECT_EQ(got->status, one->status) << c.what << ", threads " << threads;
      EXPECT_EQ(got->log, one->log) << c.what << ", threads " << threads;
      // This has to be an ASSERT, since the loop below indexes both lists up to the size of the
      // first.
      ASSERT_EQ(a.size(), b.size()) << c.what << ", threads " << threads;
      const auto n = static_cast<std::size_t>(a.size());
      for (std::size_t o = 0; o < n; ++o) {
        // Field by field: the records have padding.
        const rating::StoredName& x = a.name_list[o];
        const rating::StoredName& y = b.name_list[o];
        ASSERT_TRUE(std::equal(x.list, x.list + engine::kListSize, y.list)) << c.what << ", entry " << o;
        ASSERT_TRUE(std::equal(x.skill_order, x.skill_order + engine::kSlots, y.skill_order)) << c.what << ", " << o;
        ASSERT_EQ(x.shadow_power, y.shadow_power) << c.what << ", entry " << o;
        // Equal offsets show that the chunks were appended in input order, whichever worker
        // finished first.
        ASSERT_EQ(x.text_at, y.text_at) << c.what << ", entry " << o;
      }
      EXPECT_TRUE(a.texts == b.texts) << c.what;
    }
  }
}

// The message counts lines of the file, so the empty line makes the long entry number 3. What was
// read before it is still rated, and "bjmi" after it is not, so the run writes a valid result and
// yet exits with 1.
TEST(Peakgrade, OverLongEntryEndsTheReadingAndIsReported) {
  const PeakRun r = run("abc\n\n" + std::string(101, 'a') + "\nbjmi\n");
  EXPECT_EQ(r.run.status, 1);
  EXPECT_EQ(r.run.err,
            "init 0\npeakgrade: input.txt:3: entry longer than 100 bytes; it and the rest of the input were not "
            "processed\ninit 1\ntask 0 finished, i=1\n");
  EXPECT_EQ(split_lines(r.result), single_threaded("abc\n", 1));
}

TEST(Peakgrade, BadMenuAnswersTouchNoResult) {
  const std::string input = "abc\n";
  // "0" and "8" lie just outside the range, and "1.5" begins with a digit that would be valid
  // alone. The empty and the blank answer get a message of their own, chosen below.
  for (const char* answer : {"0", "8", "-1", "x", "1.5", "", "   "}) {
    TempDir dir;
    testing_support::write_fixture_models(dir.path());
    dir.write("input.txt", input);
    dir.write("GR_crest.txt", "earlier result\r\n");
    const RunResult r = testing_support::run_in(dir, PEAKGRADE_EXE, std::string(answer) + "\n");
    EXPECT_EQ(r.status, 2) << "answer \"" << answer << "\"";
    EXPECT_EQ(dir.read("GR_crest.txt"), "earlier result\r\n") << "answer \"" << answer << "\"";
    const std::string said = std::string(answer).find_first_not_of(' ') == std::string::npos
                                 ? "peakgrade: no menu answer was given; answer a number from 1 to 7\n"
                                 : "peakgrade: menu answer \"" + std::string(answer) +
                                       "\" is not valid; answer a number from 1 to 7\n";
    EXPECT_EQ(r.err, said);
    EXPECT_EQ(r.out, kPrompt);
  }
  // Nothing is created either.
  const PeakRun none = run(&input, "9\n");
  EXPECT_EQ(none.run.status, 2);
  EXPECT_EQ(none.result, "<none>");
}

TEST(Peakgrade, BrokenTableIsReportedBeforeTheInputIsOpened) {
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  // Choice 6 uses the hs table, so the damaged file is the one this run needs.
  dir.write("models/model_hs.txt", "1, 2, 3\n");
  dir.write("GR_crest.txt", "earlier result\r\n");
  // No "input.txt" at all: the table is checked first.
  const RunResult r = testing_support::run_in(dir, PEAKGRADE_EXE, "6\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "peakgrade: models/model_hs.txt: holds 3 numbers; a table has 1035\n");
  EXPECT_EQ(dir.read("GR_crest.txt"), "earlier result\r\n");
}

TEST(Peakgrade, MissingInputLeavesTheResultAlone) {
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  dir.write("GR_crest.txt", "earlier result\r\n");
  const RunResult r = testing_support::run_in(dir, PEAKGRADE_EXE, "1\n");
  // A missing input exits with 1, whereas a bad menu answer or a broken table exits with 2.
  // Neither "init" line appears, because the run ends before the reading phase.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "peakgrade: input.txt: No such file or directory\n");
  EXPECT_EQ(dir.read("GR_crest.txt"), "earlier result\r\n");
}

TEST(Peakgrade, ReadErrorBeforeTheFirstEntryLeavesTheEarlierResult) {
  TempDir dir;
  if (!testing_support::make_unreadable_input(dir)) GTEST_SKIP() << "no input whose read fails here";
  testing_support::write_fixture_models(dir.path());
  dir.write("GR_crest.txt", "earlier result\r\n");
  const RunResult r = testing_support::run_in(dir, PEAKGRADE_EXE, "1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "init 0\npeakgrade: input.txt: Input/output error; the rest of the input was not processed\ninit 1\n");
  EXPECT_EQ(dir.read("GR_crest.txt"), "earlier result\r\n");
}

// On POSIX systems a newly opened file takes the lowest free descriptor, so with 1 and 2 closed
// the result file could receive what is meant for the terminal. The exact comparison of lines
// would catch any progress text in it.
TEST(Peakgrade, ClosedStandardOutputAndErrorKeepProgressOutOfTheResult) {
  const std::string input = entries(150);
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  dir.write("input.txt", input);
  const RunResult r = testing_support::run_with_output_closed(dir, PEAKGRADE_EXE, "1\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sorted(split_lines(dir.read("GR_crest.txt").value_or("<none>"))), sorted(single_threaded(input, 1)));
}

TEST(Peakgrade, NoConsumerThreadLeavesTheEarlierResult) {
  const std::unique_ptr<Stored> stored = stored_entries("abc\nbjmi\n", 1);
  TempDir dir;
  dir.write("GR_crest.txt", "earlier result\r\n");
  const std::string path = dir.path() + "/GR_crest.txt";
  program::ResultFile out(path.c_str());
  rating::QData q;
  std::mutex lock;
  std::string err;
  // The producer, started first, starts; no consumer does.
  static std::atomic<int> starts;
  // Reset explicitly, since a static keeps its value when the test is repeated in one process.
  starts = 0;
  const rating::StartThread only_the_producer = [](std::thread* t, std::function<void()> body, std::string* why) {
    // The post-increment yields 0 for the first call alone, so the producer gets a real thread and
    // every later request is refused.
    if (starts++ != 0) {
      *why = "refused by the test";
      return false;
    }
    return rating::start_thread(t, std::move(body), why);
  };
  std::FILE* devnull = std::fopen("/dev/null", "w");
  EXPECT_FALSE(peakgrade::rate_entries(q, lock, stored->in, 30, out, devnull, &err, only_the_producer));
  std::fclose(devnull);
  EXPECT_EQ(err, "cannot start consumer thread 1 of 30: refused by the test");
  // Closing succeeds although no line was ever written, and it must not create or empty the file.
  EXPECT_TRUE(out.close(false, &err)) << err;
  EXPECT_EQ(dir.read("GR_crest.txt"), "earlier result\r\n");
}

TEST(Peakgrade, UnwritableResultIsReported) {
  TempDir dir;
  testing_support::write_fixture_models(dir.path());
  dir.write("input.txt", "abc\n");
  // Writing a file below that name turns GR_crest.txt into a directory, which cannot be opened for
  // writing.
  dir.write("GR_crest.txt/keep", "");  // a folder where the result should go
  const RunResult r = testing_support::run_in(dir, PEAKGRADE_EXE, "1\n");
  // hand_over() drops its lines silently when there is no writer, so the task still counts as
  // finished and the reason comes only when the result file is closed.
  EXPECT_EQ(r.status, 1);
  // The first result line is what creates the file, so the worker phase runs
  // before the failure shows.
  EXPECT_EQ(r.err, "init 0\ninit 1\ntask 0 finished, i=1\npeakgrade: GR_crest.txt: Is a directory\n");
}

}  // namespace
