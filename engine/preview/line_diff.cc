#include "line_diff.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace htmlbatch {
namespace {

// Myers' comparison of two sequences of line numbers (equal numbers stand for equal lines), after
// "An O(ND) Difference Algorithm and Its Variations" (1986), section 4b: the middle snake of a
// stretch splits it in two, each half is compared on its own. Halves wait on a stack of their own,
// so a long script needs no deep recursion.
class MyersComparison {
 public:
  MyersComparison(const std::vector<int>& a, const std::vector<int>& b) : a_(a), b_(b) {
    const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
    forward_.assign(n + m + 3, 0);
    backward_.assign(n + m + 3, 0);
    offset_ = m + 1;
    // As GNU diff does: give up an exact search after about the square root of the size in steps,
    // but never before 4096, so only very different texts get a near-shortest script.
    costLimit_ = 1;
    for (long diagonals = n + m + 3; diagonals != 0; diagonals >>= 2) costLimit_ <<= 1;
    costLimit_ = std::max(costLimit_, 4096L);
  }

  // Marks the elements of a that are not kept (removed) and those of b that are new (added).
  void run(std::vector<bool>& removed, std::vector<bool>& added) {
    struct Stretch {
      long xoff, xlim, yoff, ylim;
    };
    std::vector<Stretch> pending{
        {0, static_cast<long>(a_.size()), 0, static_cast<long>(b_.size())}};
    while (!pending.empty()) {
      auto [xoff, xlim, yoff, ylim] = pending.back();
      pending.pop_back();
      while (xoff < xlim && yoff < ylim && a_[xoff] == b_[yoff]) ++xoff, ++yoff;
      while (xoff < xlim && yoff < ylim && a_[xlim - 1] == b_[ylim - 1]) --xlim, --ylim;
      const Split split =
          (xoff == xlim || yoff == ylim) ? Split{xoff, yoff} : middleSnake(xoff, xlim, yoff, ylim);
      const bool inside = split.x >= xoff && split.x <= xlim && split.y >= yoff && split.y <= ylim;
      const bool progress =
          !(split.x == xoff && split.y == yoff) && !(split.x == xlim && split.y == ylim);
      if (xoff == xlim || yoff == ylim || !inside || !progress) {
        // One side is empty, or no split makes the stretch smaller: all of it changes.
        for (long x = xoff; x < xlim; ++x) removed[x] = true;
        for (long y = yoff; y < ylim; ++y) added[y] = true;
        continue;
      }
      pending.push_back({split.x, xlim, split.y, ylim});
      pending.push_back({xoff, split.x, yoff, split.y});
    }
  }

 private:
  struct Split {
    long x, y;
  };

  // A point on a shortest path through the stretch, about halfway along it; when the search costs
  // too much, the point that reached furthest.
  Split middleSnake(long xoff, long xlim, long yoff, long ylim) {
    long* const fd = forward_.data() + offset_;  // furthest x reached on each diagonal x - y
    long* const bd = backward_.data() + offset_;
    const long dmin = xoff - ylim, dmax = xlim - yoff;
    const long fmid = xoff - yoff, bmid = xlim - ylim;
    long fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    fd[fmid] = xoff;
    bd[bmid] = xlim;
    for (long cost = 1;; ++cost) {
      if (fmin > dmin) {
        fd[--fmin - 1] = -1;
      } else {
        ++fmin;
      }
      if (fmax < dmax) {
        fd[++fmax + 1] = -1;
      } else {
        --fmax;
      }
      for (long d = fmax; d >= fmin; d -= 2) {
        const long low = fd[d - 1], high = fd[d + 1];
        long x = low >= high ? low + 1 : high;
        long y = x - d;
        while (x < xlim && y < ylim && a_[x] == b_[y]) ++x, ++y;
        fd[d] = x;
        if (odd && bmin <= d && d <= bmax && bd[d] <= x) return {x, y};
      }
      if (bmin > dmin) {
        bd[--bmin - 1] = LONG_MAX;
      } else {
        ++bmin;
      }
      if (bmax < dmax) {
        bd[++bmax + 1] = LONG_MAX;
      } else {
        --bmax;
      }
      for (long d = bmax; d >= bmin; d -= 2) {
        const long low = bd[d - 1], high = bd[d + 1];
        long x = low < high ? low : high - 1;
        long y = x - d;
        while (x > xoff && y > yoff && a_[x - 1] == b_[y - 1]) --x, --y;
        bd[d] = x;
        if (!odd && fmin <= d && d <= fmax && x <= fd[d]) return {x, y};
      }
      if (cost >= costLimit_) return furthestPoint(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax);
    }
  }

  // Of the points the forward and the backward search reached, the one that got furthest from its
  // start.
  Split furthestPoint(long xoff, long xlim, long yoff, long ylim, long fmin, long fmax, long bmin,
                      long bmax) const {
    const long* const fd = forward_.data() + offset_;
    const long* const bd = backward_.data() + offset_;
    long forwardBest = -1, forwardX = xoff;
    for (long d = fmax; d >= fmin; d -= 2) {
      long x = std::min(fd[d], xlim), y = x - d;
      if (ylim < y) x = ylim + d, y = ylim;
      if (forwardBest < x + y) forwardBest = x + y, forwardX = x;
    }
    long backwardBest = LONG_MAX, backwardX = xlim;
    for (long d = bmax; d >= bmin; d -= 2) {
      long x = std::max(xoff, bd[d]), y = x - d;
      if (y < yoff) x = yoff + d, y = yoff;
      if (x + y < backwardBest) backwardBest = x + y, backwardX = x;
    }
    if ((xlim + ylim) - backwardBest < forwardBest - (xoff + yoff)) {
      return {forwardX, forwardBest - forwardX};
    }
    return {backwardX, backwardBest - backwardX};
  }

  const std::vector<int>& a_;
  const std::vector<int>& b_;
  std::vector<long> forward_, backward_;
  long offset_ = 0;
  long costLimit_ = 0;
};

// The comparison of diffLines() for lines given as anything equal lines are equal in: their text,
// or a key that stands for it.
template <class Line>
LineDiff diffSequences(const std::vector<Line>& oldLines, const std::vector<Line>& newLines) {
  LineDiff diff;
  diff.removed.assign(oldLines.size(), false);
  diff.added.assign(newLines.size(), false);

  // The lines both texts begin and end with are kept; only the middle is compared.
  std::size_t head = 0;
  while (head < oldLines.size() && head < newLines.size() && oldLines[head] == newLines[head]) {
    ++head;
  }
  std::size_t oldEnd = oldLines.size(), newEnd = newLines.size();
  while (oldEnd > head && newEnd > head && oldLines[oldEnd - 1] == newLines[newEnd - 1]) {
    --oldEnd, --newEnd;
  }

  // Each distinct line gets a number; a line without an equal on the other side cannot be kept,
  // so it is marked at once and left out of the comparison (which keeps a joined output, or a
  // rewritten page, cheap to compare).
  std::unordered_map<Line, int> numbers;
  auto numberOf = [&numbers](const Line& line) {
    return numbers.try_emplace(line, static_cast<int>(numbers.size())).first->second;
  };
  std::vector<int> oldNumbers, newNumbers;
  for (std::size_t i = head; i < oldEnd; ++i) oldNumbers.push_back(numberOf(oldLines[i]));
  for (std::size_t j = head; j < newEnd; ++j) newNumbers.push_back(numberOf(newLines[j]));
  std::vector<char> inOld(numbers.size(), 0), inNew(numbers.size(), 0);
  for (const int number : oldNumbers) inOld[number] = 1;
  for (const int number : newNumbers) inNew[number] = 1;

  // The lines that may be kept, with where each stands in its text; the others change.
  struct Compared {
    std::vector<int> numbers;
    std::vector<std::size_t> at;
    std::vector<bool> changed;
  };
  auto compared = [head](const std::vector<int>& lineNumbers, const std::vector<char>& inOther,
                         std::vector<bool>& changed) {
    Compared c;
    for (std::size_t k = 0; k < lineNumbers.size(); ++k) {
      if (!inOther[lineNumbers[k]]) {
        changed[head + k] = true;
      } else {
        c.numbers.push_back(lineNumbers[k]);
        c.at.push_back(head + k);
      }
    }
    c.changed.assign(c.numbers.size(), false);
    return c;
  };
  Compared a = compared(oldNumbers, inNew, diff.removed);
  Compared b = compared(newNumbers, inOld, diff.added);
  MyersComparison(a.numbers, b.numbers).run(a.changed, b.changed);
  auto markChanged = [](const Compared& side, std::vector<bool>& changed) {
    for (std::size_t k = 0; k < side.numbers.size(); ++k) {
      if (side.changed[k]) changed[side.at[k]] = true;
    }
  };
  markChanged(a, diff.removed);
  markChanged(b, diff.added);
  return diff;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

LineDiff diffLines(const std::vector<std::string_view>& oldLines,
                   const std::vector<std::string_view>& newLines) {
  return diffSequences(oldLines, newLines);
}

LineDiff diffLineKeys(const std::vector<std::uint64_t>& oldKeys,
                      const std::vector<std::uint64_t>& newKeys) {
  return diffSequences(oldKeys, newKeys);
}

std::vector<ChangeBlock> changeBlocks(const LineDiff& diff) {
  std::vector<ChangeBlock> blocks;
  const std::size_t n = diff.removed.size(), m = diff.added.size();
  std::size_t i = 0, j = 0;
  for (;;) {
    const std::size_t oldBegin = i, newBegin = j;
    while (i < n && diff.removed[i]) ++i;
    while (j < m && diff.added[j]) ++j;
    if (i != oldBegin || j != newBegin) blocks.push_back({oldBegin, i, newBegin, j});
    if (i == n || j == m) break;
    ++i, ++j;  // a line kept on both sides
  }
  return blocks;
}

ChangeCount countChanges(const LineDiff& diff) {
  ChangeCount count;
  for (const ChangeBlock& block : changeBlocks(diff)) {
    const std::size_t gone = block.oldEnd - block.oldBegin, come = block.newEnd - block.newBegin;
    count.removed += gone;
    count.added += come;
    count.changed += std::max(gone, come);
  }
  return count;
}

}  // namespace htmlbatch
