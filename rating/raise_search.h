// The single-raise search of the threaded rater: for one stored entry, the
// best rating it reaches when one value of its list, at one of the positions
// 7..127 that team mixing can raise, is set to 63.
//
// A rating is a quadratic polynomial in the 44 features, so its value after a
// change d of the features is exactly
//
//   xp + sum_k d_k sx[k] + sum_{m <= k} d_m d_k W[pos2[k][m]],
//
// with xp and sx the value and gradient at the features of the fighter alone.
// The search derives those, and the fighter's doubled slot, once per entry
// from the stored list, skill order and shadow power: the stored record keeps
// only what cannot be derived, so that millions of entries fit in memory, and
// the work runs on the consumer threads instead of the reading thread.  A
// raise changes a handful of features, so each position costs one feature
// build and a few lookups instead of a full evaluation of 1034 terms.  The
// working copy is made once per entry; after each position the raise and the
// sort of list[0..9] that the feature build did are undone by restoring
// eleven bytes.
//
// Most raises change nothing at all: positions 31..59 feed no feature, and a
// value raised in a group whose median or minimum stays where it was leaves
// every level and attribute as it was.  Those positions are recognised from
// the stored list alone; the raised fighter then has the stored features
// exactly, its candidate is xp, and no feature build is needed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/name.h"
#include "engine/skills.h"
#include "rating/capped_allocator.h"
#include "rating/features.h"
#include "rating/model.h"
#include "rating/poly.h"

namespace rating {

inline constexpr int kRaiseFirst = 7;    // team mixing never raises positions 0..6
inline constexpr int kRaiseLast = engine::kListSize - 1;
inline constexpr int kRaisePositions = kRaiseLast - kRaiseFirst + 1;  // 121
inline constexpr std::uint8_t kRaisedValue = 63;                      // the largest list value

// Features the skill filters of choices 4 and 6 look at.
static_assert(kCharmFeature == 19 && kReviveFeature == 24 && kCloneFeature == 31 && kIllusionFeature == 32 &&
              kReraiseFeature == 36);

// What the search keeps of a decoded entry: the fields the feature build
// reads and where its text is, 160 bytes instead of the whole Name (about
// 1,900): millions of entries are held at once.  The doubled slot, the
// features, the value and the gradient of the fighter alone follow from these
// fields by deterministic functions, so the search derives them when it takes
// the entry rather than keeping 700 bytes of them per entry.
struct StoredName {
  std::uint8_t list[engine::kListSize];      // all 128 values in scan order (0..9 not sorted)
  std::uint8_t skill_order[engine::kSlots];  // the feature build reads slots 0..15 only
  float shadow_power;
  std::uint64_t text_at;                     // offset of the NUL-terminated text in RaiseInput::texts
};

// The stored entries and the selected table: element o of name_list belongs
// to entry o.  Filled by one thread; once filled it is only read, and any
// number of threads may search it at once.  Its lists grow without a ceiling
// unless one is given (tests do).
struct RaiseInput {
  RaiseInput() = default;
  explicit RaiseInput(AllocationCap* cap)
      : name_list(CappedAllocator<StoredName>(cap)), texts(CappedAllocator<char>(cap)) {}

  const ModelTable* model = nullptr;  // the selected table
  const PolyIndex* index = nullptr;   // pos and pos2
  int tptp = 0;                       // menu choice 1..7; 4 and 6 switch a skill filter on
  std::vector<StoredName, CappedAllocator<StoredName>> name_list;
  // The entries as read, each followed by a NUL.
  std::basic_string<char, std::char_traits<char>, CappedAllocator<char>> texts;

  std::int32_t size() const { return static_cast<std::int32_t>(name_list.size()); }
  const char* text(std::int32_t o) const { return texts.data() + name_list[static_cast<std::size_t>(o)].text_at; }
  // What the list holds per entry on average, its text included.
  std::size_t bytes_per_entry() const {
    return sizeof(StoredName) + (name_list.empty() ? 0 : texts.size() / name_list.size());
  }
};

// Stores a decoded entry: `name` as the decoding leaves it (list in scan
// order, skill_order shuffled, shadow_power set) and `text`, the entry as
// read.  Throws std::bad_alloc when the list cannot grow; the entries stored
// before stay.
void store_entry(RaiseInput& in, const engine::Name& name, const char* text);

// The fighter of an entry alone, before any raise: its doubled slot (from a
// copy whose `last` is kFindDoubled), its features, and the value and gradient of the
// selected table there.
struct FighterAlone {
  std::uint8_t last;         // doubled slot, 0..15, or kNoDoubled
  double xp_x[kFeatures];
  Name_sx value;
};

// What a consumer writes for an entry: the current rating and the best one.
struct RaiseResult {
  double xp;
  double best;
};

// Whether a raise counts, for menu choice `tptp`, given the raised fighter's
// features x.  Choice 4 wants 分身 above 10 and either 分身 at 40 or more or
// (苏生 + 护符) + (分身 + 魅惑) at 50 or more; choice 6 wants 分身 + 幻术 at 50
// or more; every other choice takes every raise.
bool raise_accepted(int tptp, const double* x);

// Whether raising list[j] to 63 leaves every value that the feature build
// reads as it was, so that the raised fighter has the stored features: the
// value is 63 already, or position j feeds nothing (31..59), or what it feeds
// keeps its value (HP, the median of an attribute, the minimum behind a slot
// bonus, the level of a slot).  Exact where it answers true; where it cannot
// tell cheaply it answers false and the search builds the features.
// `alone` are the features of the fighter alone.
bool raise_changes_nothing(const StoredName& s, const double* alone, int j);

// One consumer's working storage: the working copy and the changed-feature
// list.  Not thread-safe; each thread owns one.  The
// input must outlive it and stay unchanged.
class RaiseSearch {
 public:
  explicit RaiseSearch(const RaiseInput& in);
  RaiseSearch(const RaiseSearch&) = delete;
  RaiseSearch& operator=(const RaiseSearch&) = delete;

  // The current rating of entry o, and its best rating over the accepted
  // positions: 0.0 when no position is accepted or none reaches above 0.
  RaiseResult rate(std::int32_t o);

  // rate(), calling visit(j, accepted, candidate, x, built) at every
  // position j with the raised fighter's features x; `built` is the working
  // copy after its feature build, or null where the raise changes nothing and
  // x are the features of the fighter alone.  The candidate is only
  // meaningful when accepted.
  template <typename Visit>
  RaiseResult search(std::int32_t o, Visit&& visit);

  // The fighter alone of the entry last rated or searched.
  const FighterAlone& alone() const { return alone_; }

 private:
  // Derives alone_ for `stored` and leaves copy_ holding its list in scan
  // order, skill order and shadow power, ready for the raises.
  void take(const StoredName& stored);

  const RaiseInput& in_;
  engine::Name copy_;
  FighterAlone alone_;
  std::vector<int> changed_;  // features the current raise changed, ascending
  double d_[kFeatures];       // their changes, by feature
};

template <typename Visit>
RaiseResult RaiseSearch::search(std::int32_t o, Visit&& visit) {
  const StoredName& stored = in_.name_list[static_cast<std::size_t>(o)];
  take(stored);
  const Name_sx& value = alone_.value;
  const double* const alone = alone_.xp_x;
  const std::uint8_t kept = alone_.last;
  const double* w = in_.model->c;
  // A raise that changes no input of the features leaves the features of
  // the fighter alone, whose rating is xp: it is accepted or not as the
  // fighter alone.
  const bool alone_accepted = raise_accepted(in_.tptp, alone);

  double best = 0.0;
  for (int j = kRaiseFirst; j <= kRaiseLast; ++j) {
    if (raise_changes_nothing(stored, alone, j)) {
      if (alone_accepted && value.xp > best) best = value.xp;
      visit(j, alone_accepted, value.xp, alone, static_cast<const engine::Name*>(nullptr));
      continue;
    }
    copy_.last = kept;  // the kept slot is doubled; no new slot is searched
    copy_.list[j] = kRaisedValue;
    get_43(copy_);

    const double* x = copy_.xp_x;
    changed_.clear();
    for (int k = 0; k < kFeatures; ++k) {
      if (x[k] != alone[k]) {
        changed_.push_back(k);
        d_[k] = x[k] - alone[k];
      }
    }

    const bool accepted = raise_accepted(in_.tptp, x);
    double candidate = value.xp;
    if (accepted) {
      const int n = static_cast<int>(changed_.size());
      for (int a = 0; a < n; ++a) {
        const int k = changed_[static_cast<std::size_t>(a)];
        const double dk = d_[k];
        const int* row = in_.index->pos2[k];
        candidate += dk * value.sx[k];
        for (int b = 0; b <= a; ++b) {
          const int m = changed_[static_cast<std::size_t>(b)];
          candidate += d_[m] * dk * w[row[m]];
        }
      }
      if (candidate > best) best = candidate;
    }
    visit(j, accepted, candidate, static_cast<const double*>(x), static_cast<const engine::Name*>(&copy_));

    // Undo the raise, then the sort of list[0..9].
    copy_.list[j] = stored.list[j];
    std::memcpy(copy_.list, stored.list, engine::kSortedHead);
  }
  return RaiseResult{value.xp, best};
}

}  // namespace rating
