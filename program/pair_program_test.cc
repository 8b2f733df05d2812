/*
 * Runs the reading phase over temporary input files and checks what it leaves behind: the stored
 * texts and records, the status, the last line and the notice for an entry without teammate.
 * read_all() does the run with a single worker and returns everything in a Read, so the tests look
 * at results after the reader and its file are gone. The pair phase is not run here, which is why
 * the worker's pair() is empty.
 */
#include "program/pair_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_stream.h"
#include "testing/decoded_entry.h"
#include "testing/run_tool.h"

namespace program {
namespace {

using engine::Name;
using rating::PairList;

struct Read {
  ReadOutcome outcome;
  std::vector<std::string> texts;
  std::string message;  // describe() of a status other than end
  PairList list;
};

// A worker that gives every entry the length of its text as doubled slot,
// so the test can see last_list too.
struct LengthWorker {
  int alone(engine::DecodedEntry& e) { return static_cast<int>(std::strlen(e.text.NAME_ALL)); }
  void pair(std::size_t, platform::TextWriter&) {}
};

// Runs the reading phase over `input`.
Read read_all(const std::string& input) {
  testing_support::TempDir dir;
  dir.write("input.txt", input);
  platform::TextReader in;
  std::string err;
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  EXPECT_TRUE(in.open((dir.path() + "/input.txt").c_str(), &err)) << err;
  engine::EntryReader reader(in, engine::EntryReader::Separators::lines_and_plus, "input.txt");
  Read r;
  Workers<LengthWorker> workers;
  workers.push_back(std::make_unique<LengthWorker>());
  r.outcome = read_entries(reader, engine::Shadows::skip, r.list, workers);
  for (std::size_t i = 0; i < r.list.size(); ++i) {
    r.texts.push_back(r.list.text(i));
    // Ties the worker's answer to the right element: "abc@def" must come back with 7, so a slot
    // stored beside another entry's text shows up when their lengths differ.
    EXPECT_EQ(r.list.last(i), static_cast<int>(r.texts.back().size()));
  }
  // The reader ends with this function, so its description has to be taken now.
  if (r.outcome.status != engine::ReadStatus::end) r.message = reader.describe(r.outcome.status);
  return r;
}

using Texts = std::vector<std::string>;

TEST(ReadEntries, SeparatorsAndEnds) {
  const std::string e100(100, 'x');
  struct Case {
    const char* what;
    std::string input;
    Texts texts;
    long last_line;
  };
  const Case cases[] = {
      {"plus on one line", "abc+abc@def\n", {"abc", "abc@def"}, 1},
      {"two lines", "abc\nabc@def\n", {"abc", "abc@def"}, 2},
      {"runs of separators", "\n+\n\nabc++\n+\nbjmi\n\n\n", {"abc", "bjmi"}, 6},
      {"last entry without line feed", "abc\nbjmi", {"abc", "bjmi"}, 2},
      {"CR LF line ends", "abc\r\nbjmi\r\n", {"abc", "bjmi"}, 2},
      {"a lone CR is part of the entry", "ab\rc\n", {"ab\rc"}, 1},
      {"entry of exactly 100 bytes", e100 + "\nabc\n", {e100, "abc"}, 2},
      {"only separators", std::string(150, '\n') + std::string(150, '+'), {}, 0},
      {"empty input", "", {}, 0},
  };
  for (const Case& c : cases) {
    Read r = read_all(c.input);
    EXPECT_EQ(r.outcome.status, engine::ReadStatus::end) << c.what;
    EXPECT_EQ(r.texts, c.texts) << c.what;
    EXPECT_EQ(r.outcome.last_line, c.last_line) << c.what;
  }
}

TEST(ReadEntries, PlusAndLineFeedGiveTheSameRecords) {
  Read joined = read_all("abc+abc@def\n");
  Read lines = read_all("abc\nabc@def\n");
  // Asserted, not expected, since the loop below loads elements 0 and 1 of both lists.
  ASSERT_EQ(joined.list.size(), 2u);
  ASSERT_EQ(lines.list.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    Name x{}, y{};
    joined.list.load(i, x);
    lines.list.load(i, y);
    EXPECT_EQ(std::memcmp(x.list, y.list, sizeof x.list), 0) << i;
    EXPECT_EQ(std::memcmp(x.skill_order, y.skill_order, sizeof x.skill_order), 0) << i;
  }
}

TEST(ReadEntries, StoresTheRecordAsDecodedWithListUnsorted) {
  // abc's value list after the full decode begins with the values of the
  // scan, not with the sorted 2, 14, 21, ... that loading_name leaves.
  Read r = read_all("abc\n");
  ASSERT_EQ(r.list.size(), 1u);
  Name stored{};
  r.list.load(0, stored);
  Name fresh = testing_support::decoded_entry("abc");
  EXPECT_EQ(std::memcmp(stored.list, fresh.list, sizeof fresh.list), 0);
  EXPECT_EQ(std::memcmp(stored.skill_order, fresh.skill_order, sizeof fresh.skill_order), 0);
  // A fixed order as second reference: comparing with a fresh decode alone would still pass if
  // both decodes changed in the same way. Only the first 16 slots are compared.
  const std::uint8_t order[16] = {12, 21, 30, 2, 22, 10, 33, 37, 38, 8, 6, 19, 5, 1, 4, 13};
  EXPECT_EQ(std::memcmp(stored.skill_order, order, sizeof order), 0);
}

TEST(ReadEntries, OverLongEntryEndsTheReadingAndKeepsWhatCameBefore) {
  Read r = read_all("abc\nbjmi+abc@def\n\n" + std::string(101, 'y') + "\nlater\n");
  EXPECT_EQ(r.outcome.status, engine::ReadStatus::too_long);
  EXPECT_EQ(r.texts, (Texts{"abc", "bjmi", "abc@def"}));
  EXPECT_EQ(r.outcome.last_line, 2);
  EXPECT_NE(r.message.find("input.txt:4:"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("100"), std::string::npos) << r.message;
}

// The entry without teammate is quoted with its bytes made visible.
TEST(UnpairedNotice, QuotesTheEntryWhole) {
  // The third input splits its literal after \xbf because the b that follows is a hex digit and
  // would be read into the escape. Its notice shows the bytes ef bb bf and the stray ff as escapes
  // but leaves the valid 队 as it is.
  struct Case {
    std::string input;
    std::string notice;
  } cases[] = {
      {"abc\nbjmi\n", ""},
      {"abc\nbjmi\nx\"y\n", "input.txt:3: entry \"x\\\"y\" has no teammate; it was not paired"},
      {"abc\nbjmi\n\xef\xbb\xbf" "b\xff@队\n",
       "input.txt:3: entry \"\\xef\\xbb\\xbf" "b\\xff@队\" has no teammate; it was not paired"},
  };
  for (const Case& c : cases) {
    const Read r = read_all(c.input);
    EXPECT_EQ(unpaired_notice(r.list, r.outcome), c.notice) << c.input;
  }
}

}  // namespace
}  // namespace program
