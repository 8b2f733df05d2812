#include "rating/raise_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "engine/skills.h"
#include "rating/cpy.h"
#include "rating/shadow.h"
#include "testing/fixture_models.h"

namespace rating {
namespace {

using engine::Name;

// The table of each menu choice.
constexpr ModelTag kChoiceTag[8] = {ModelTag::xp, ModelTag::cp,   ModelTag::fp, ModelTag::dp,
                                    ModelTag::fs, ModelTag::fspj, ModelTag::hs, ModelTag::hspj};

// Stored entries under one table, decoded as the threaded rater decodes them.
class Entries {
 public:
  Entries(int tptp, const ModelTable& table) : table_(std::make_unique<ModelTable>(table)) {
    init_poly(index_);
    in.model = table_.get();
    in.index = &index_;
    in.tptp = tptp;
  }
  Entries(int tptp, ModelTag tag) : Entries(tptp, testing_support::fixture_table(tag)) {}

  void add(const std::string& entry) {
    char all[engine::kTextBuffer] = {}, name_text[engine::kTextBuffer], team[engine::kTextBuffer];
    entry.copy(all, engine::kEntryMax);
    engine::split_entry(all, name_text, team);
    auto name = std::make_unique<Name>();
    auto work = std::make_unique<Name>();
    decoder_.decode(*name, team, name_text, nullptr);
    name->shadow_power = calc_shadow(*name, name_text, *work).shadow_power;
    store_entry(in, *name, all);
    // The fighter alone as the reading phase once computed and stored it: a
    // copy whose `last` is 254, its features, the value and gradient there.
    cpy(*work, *name);
    work->last = kFindDoubled;
    get_43(*work);
    FighterAlone& a = *reading_path.emplace_back(std::make_unique<FighterAlone>());
    a.last = work->last;
    std::copy(work->xp_x, work->xp_x + kFeatures, a.xp_x);
    a.value = calc_xp_sx(*work, *table_, index_);
  }

  double full_rating(const double* x) const {
    std::vector<double> terms(kTerms);
    welby_Poly(terms.data(), x);
    return evaluate(*table_, terms.data());
  }

  RaiseInput in;
  std::vector<std::unique_ptr<FighterAlone>> reading_path;

 private:
  std::unique_ptr<ModelTable> table_;
  PolyIndex index_;
  engine::Decoder decoder_;
};

// Entries of many shapes: with and without team, shared and own teams.
std::vector<std::string> fighters(int count) {
  std::vector<std::string> v;
  for (int i = 0; i < count; ++i) {
    switch (i % 3) {
      case 0: v.push_back("fighter" + std::to_string(i)); break;
      case 1: v.push_back("f" + std::to_string(i * 7919) + "@shared"); break;
      default: v.push_back("n" + std::to_string(i) + "@t" + std::to_string(i)); break;
    }
  }
  return v;
}

constexpr int kFighters = 400;

TEST(RaiseSearch, CandidatesEqualFullEvaluationForEveryChoice) {
  const std::vector<std::string> names = fighters(kFighters);
  for (int tptp = 1; tptp <= 7; ++tptp) {
    Entries e(tptp, kChoiceTag[tptp]);
    for (const std::string& n : names) e.add(n);
    RaiseSearch search(e.in);
    int accepted_count = 0;
    for (std::int32_t o = 0; o < e.in.size(); ++o) {
      double best_seen = 0.0;
      const double best = search.search(o, [&](int j, bool accepted, double candidate, const double* x,
                                                const Name*) {
        ASSERT_EQ(accepted, raise_accepted(tptp, x)) << names[o] << " j=" << j;
        if (!accepted) return;
        ++accepted_count;
        const double full = e.full_rating(x);
        ASSERT_NEAR(candidate, full, 1e-9 * std::max(1.0, std::fabs(full)))
            << "choice " << tptp << ", " << names[o] << ", position " << j;
        best_seen = std::max(best_seen, candidate);
      }).best;
      ASSERT_EQ(best, best_seen) << "choice " << tptp << ", " << names[o];
      ASSERT_EQ(search.rate(o).best, best) << "a second search of the same entry differs";
    }
    // The filters of 4 and 6 must have let some raises through, or this test
    // would not look at them.
    EXPECT_GT(accepted_count, 0) << "choice " << tptp;
  }
}

TEST(RaiseSearch, CurrentRatingIsThatOfTheFighterAlone) {
  Entries e(1, ModelTag::cp);
  for (const std::string& n : fighters(50)) e.add(n);
  RaiseSearch search(e.in);
  for (std::int32_t o = 0; o < e.in.size(); ++o) {
    const double xp = search.rate(o).xp;
    EXPECT_NEAR(xp, e.full_rating(search.alone().xp_x), 1e-9 * std::fabs(xp));
    EXPECT_EQ(std::string(e.in.text(o)), fighters(50)[o]);
  }
}

// The search derives the fighter alone itself, once per entry, from the
// stored list, skill order and shadow power: its doubled slot, features,
// value and gradient must be those the reading phase computed and stored,
// bit for bit, or the candidates (and the result lines) would move.
TEST(RaiseSearch, FighterAloneIsWhatTheReadingPhaseComputed) {
  const std::vector<std::string> names = fighters(kFighters);
  for (int tptp = 1; tptp <= 7; ++tptp) {
    Entries e(tptp, kChoiceTag[tptp]);
    for (const std::string& n : names) e.add(n);
    RaiseSearch search(e.in);
    int doubled = 0;
    // Backwards, so that no entry follows the one it was stored after.
    for (std::int32_t o = e.in.size() - 1; o >= 0; --o) {
      const RaiseResult r = search.rate(o);
      const FighterAlone& got = search.alone();
      const FighterAlone& want = *e.reading_path[static_cast<std::size_t>(o)];
      const std::string where = "choice " + std::to_string(tptp) + ", " + names[static_cast<std::size_t>(o)];
      ASSERT_EQ(got.last, want.last) << where;
      doubled += got.last < engine::kSlots;
      ASSERT_EQ(std::memcmp(got.xp_x, want.xp_x, sizeof got.xp_x), 0) << where;
      ASSERT_EQ(std::memcmp(&got.value.xp, &want.value.xp, sizeof got.value.xp), 0) << where;
      ASSERT_EQ(std::memcmp(got.value.sx, want.value.sx, sizeof got.value.sx), 0) << where;
      ASSERT_EQ(std::memcmp(&r.xp, &want.value.xp, sizeof r.xp), 0) << where;
    }
    EXPECT_GT(doubled, 0) << "no fighter with a doubled slot";
  }
}

TEST(RaiseSearch, StoredRecordHoldsNoFeatures) {
  // The list, the skill order of slots 0..15, the shadow power and where the
  // text is: nothing that can be derived.
  EXPECT_EQ(sizeof(StoredName), engine::kListSize + engine::kSlots + sizeof(float) + sizeof(std::uint64_t) + 4);
  Entries e(1, ModelTag::cp);
  for (const std::string& n : fighters(100)) e.add(n);
  EXPECT_LE(e.in.bytes_per_entry(), sizeof(StoredName) + 20);
}

TEST(RaiseSearch, StoreThatCannotGrowKeepsTheEntriesBefore) {
  // Ceilings that fail the records' growth and the texts' growth in turn.
  for (std::size_t ceiling : {std::size_t{4'000}, std::size_t{6'000}, std::size_t{9'000}, std::size_t{20'000}}) {
    AllocationCap cap{ceiling};
    RaiseInput in(&cap);
    auto name = std::make_unique<Name>();
    engine::Decoder decoder;
    int stored = 0;
    bool failed = false;
    const std::vector<std::string> names = fighters(1'000);
    for (const std::string& n : names) {
      char all[engine::kTextBuffer] = {}, name_text[engine::kTextBuffer], team[engine::kTextBuffer];
      n.copy(all, engine::kEntryMax);
      engine::split_entry(all, name_text, team);
      decoder.decode(*name, team, name_text, nullptr);
      try {
        store_entry(in, *name, all);
      } catch (const std::bad_alloc&) {
        failed = true;
        break;
      }
      ++stored;
    }
    ASSERT_TRUE(failed) << ceiling;
    ASSERT_EQ(in.size(), stored) << ceiling;
    ASSERT_GT(stored, 0) << ceiling;
    for (std::int32_t o = 0; o < in.size(); ++o) ASSERT_EQ(std::string(in.text(o)), names[o]) << ceiling;
    EXPECT_EQ(in.texts.size(), static_cast<std::size_t>(in.name_list.back().text_at) + names[stored - 1].size() + 1);
  }
}

// Which features a raise at each position may change, by the feature rules.
bool may_change(int j, int k) {
  if (j <= 9) return k == 0;                           // HP through the sorted head
  if (j <= 30) return k == 1 + (j - 10) / 3;           // one attribute, three values each
  if (j <= 59) return false;                           // feeds nothing
  return k >= 8;                                       // slot bonus and levels: skills and the shadow term
}

// The fighter of entry o with list[j] raised, built from scratch with the
// kept doubled slot, or with a fresh search for it.
Name raised(const StoredName& s, int j, std::uint8_t last) {
  Name n{};
  std::copy(s.list, s.list + engine::kListSize, n.list);
  std::copy(s.skill_order, s.skill_order + engine::kSlots, n.skill_order);
  n.shadow_power = s.shadow_power;
  n.list[j] = kRaisedValue;
  n.last = last;
  get_43(n);
  return n;
}

TEST(RaiseSearch, PositionRules) {
  const std::vector<std::string> names = fighters(kFighters);
  Entries e(1, ModelTag::cp);
  for (const std::string& n : names) e.add(n);
  RaiseSearch search(e.in);
  int doubling_would_move = 0, built = 0, skipped = 0;
  for (std::int32_t o = 0; o < e.in.size(); ++o) {
    const StoredName& s = e.in.name_list[o];
    const double xp = search.rate(o).xp;
    const FighterAlone alone = search.alone();
    const std::uint8_t kept = alone.last;
    std::uint8_t head[10];
    std::copy(s.list, s.list + 10, head);
    std::sort(head, head + 10);
    search.search(o, [&](int j, bool, double candidate, const double* x, const Name* copy) {
      const std::string where = names[o] + " position " + std::to_string(j);
      // The search's features, built or recognised as unchanged, are those
      // of the raised fighter built from scratch, bit for bit.
      const Name want = raised(s, j, kept);
      for (int k = 0; k < kFeatures; ++k) {
        ASSERT_EQ(x[k], want.xp_x[k]) << where << " feature " << k << (copy ? " (built)" : " (skipped)");
      }
      ++(copy ? built : skipped);
      for (int k = 0; k < kFeatures; ++k) {
        if (!may_change(j, k)) {
          ASSERT_EQ(x[k], alone.xp_x[k]) << where << " feature " << k;
        }
      }
      if (j <= 9) {
        // HP rises by the third largest of the ten minus the larger of the
        // raised value and the fourth smallest, when that is positive.
        const int rise = std::max(0, head[7] - std::max<int>(s.list[j], head[3]));
        ASSERT_EQ(x[0] - alone.xp_x[0], rise) << where;
      }
      if ((j >= 31 && j <= 59) || s.list[j] == kRaisedValue) {
        ASSERT_EQ(copy, nullptr) << where << ": no feature build is needed";
        ASSERT_EQ(candidate, xp) << where << ": no feature changes";
      }
      // The kept doubled slot never moves, even where a fresh search on the
      // raised fighter would pick another slot.
      if (copy != nullptr) {
        ASSERT_EQ(copy->last, kept) << where;
      }
      if (raised(s, j, kFindDoubled).last != kept) {
        ++doubling_would_move;
        if (kept < engine::kSlots) {
          ASSERT_EQ(want.levels[kept] % 2, 0) << where;
        }
      }
    });
  }
  EXPECT_GT(doubling_would_move, 0) << "no raise gave a later low-id slot a level";
  EXPECT_GT(built, 0);
  EXPECT_GT(skipped, 0);
}

TEST(RaiseSearch, SkillFiltersAtTheirBoundaries) {
  struct Case {
    int tptp;
    double clone, revive, reraise, charm, illusion;
    bool accepted;
  } cases[] = {
      {4, 10.0, 40.0, 40.0, 40.0, 0.0, false},          // 分身 exactly 10 rejects whatever else
      {4, 40.0, 0.0, 0.0, 0.0, 0.0, true},              // 分身 exactly 40 accepts alone
      {4, 39.5, 0.0, 0.0, 0.0, 0.0, false},
      {4, 20.0, 10.0, 10.0, 10.0, 0.0, true},           // a sum of exactly 50
      {4, 20.0, 10.0, 10.0, 9.75, 0.0, false},          // 49.75
      {4, 10.5, 39.5, 0.0, 0.0, 0.0, true},             // just above 10, sum 50
      {4, 0.0, 0.0, 0.0, 0.0, 60.0, false},             // 幻术 does not count for 4
      {6, 25.0, 0.0, 0.0, 0.0, 25.0, true},             // 分身 + 幻术 exactly 50
      {6, 0.0, 0.0, 0.0, 0.0, 50.0, true},
      {6, 24.75, 0.0, 0.0, 0.0, 25.0, false},
      {6, 0.0, 50.0, 50.0, 50.0, 0.0, false},           // the others do not count for 6
      {1, 0.0, 0.0, 0.0, 0.0, 0.0, true},
      {2, 0.0, 0.0, 0.0, 0.0, 0.0, true},
      {3, 0.0, 0.0, 0.0, 0.0, 0.0, true},
      {5, 0.0, 0.0, 0.0, 0.0, 0.0, true},
      {7, 0.0, 0.0, 0.0, 0.0, 0.0, true},
  };
  for (const Case& c : cases) {
    double x[kFeatures] = {};
    x[kCloneFeature] = c.clone;
    x[kReviveFeature] = c.revive;
    x[kReraiseFeature] = c.reraise;
    x[kCharmFeature] = c.charm;
    x[kIllusionFeature] = c.illusion;
    EXPECT_EQ(raise_accepted(c.tptp, x), c.accepted)
        << "choice " << c.tptp << ": 分身 " << c.clone << ", 苏生 " << c.revive << ", 护符 " << c.reraise
        << ", 魅惑 " << c.charm << ", 幻术 " << c.illusion;
  }
}

TEST(RaiseSearch, BestIsZeroWhenNoPositionCounts) {
  // Choice 6: fighters whose 分身 + 幻术 stays below 50 at every position.
  const std::vector<std::string> names = fighters(kFighters);
  Entries e(6, ModelTag::hs);
  for (const std::string& n : names) e.add(n);
  RaiseSearch search(e.in);
  int never_accepted = 0;
  for (std::int32_t o = 0; o < e.in.size(); ++o) {
    bool any = false;
    const RaiseResult r =
        search.search(o, [&](int, bool accepted, double, const double*, const Name*) { any = any || accepted; });
    if (any) continue;
    ++never_accepted;
    ASSERT_EQ(r.best, 0.0) << names[o] << " rated " << r.xp;
  }
  EXPECT_GT(never_accepted, 0);

  // Every candidate below 0: a table whose intercept drags every rating down.
  ModelTable low = testing_support::fixture_table(ModelTag::cp);
  low.c[0] -= 1e6;
  Entries negative(1, low);
  for (int i = 0; i < 20; ++i) negative.add(names[static_cast<std::size_t>(i)]);
  RaiseSearch search_negative(negative.in);
  for (std::int32_t o = 0; o < negative.in.size(); ++o) {
    const RaiseResult r = search_negative.rate(o);
    ASSERT_LT(r.xp, 0.0);
    EXPECT_EQ(r.best, 0.0) << names[o];
  }
}

TEST(RaiseSearch, BestIsAtLeastTheCurrentRatingWithoutFilter) {
  Entries e(1, ModelTag::cp);
  for (const std::string& n : fighters(100)) e.add(n);
  RaiseSearch search(e.in);
  for (std::int32_t o = 0; o < e.in.size(); ++o) {
    const RaiseResult r = search.rate(o);
    EXPECT_GE(r.best, r.xp) << "positions 31..59 give the current rating";
  }
}

}  // namespace
}  // namespace rating
