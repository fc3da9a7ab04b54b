#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace lindral {

// Per line of the tableau (a row, or a column), the positions that may hold a nonzero entry, one bit each.
// Every nonzero entry has its bit set; a set bit may stand for an entry that has become zero since, so
// that a pass over the bits reads a few zeros instead of a whole dense line, and clears their bits.
class NonzeroSets {
public:
    // `lines` lines of `positions` positions, every bit clear.
    void reset(int lines, int positions) {
        words_ = (positions + 63) / 64;
        bits_.assign(static_cast<std::size_t>(lines) * words_, 0);
    }

    int words() const { return words_; }
    std::uint64_t* line(int l) { return bits_.data() + static_cast<std::size_t>(l) * words_; }
    const std::uint64_t* line(int l) const { return bits_.data() + static_cast<std::size_t>(l) * words_; }

    void set(int l, int p) { line(l)[p >> 6] |= bit(p); }
    void clear(int l, int p) { line(l)[p >> 6] &= ~bit(p); }
    bool test(int l, int p) const { return (line(l)[p >> 6] & bit(p)) != 0; }

    // Line `into` gains every position of `from`, a line of the same length held anywhere.
    void unite(int into, const std::uint64_t* from) {
        std::uint64_t* target = line(into);
        int k = 0;
        for (; k + 2 <= words_; k += 2) {
            target[k] |= from[k];
            target[k + 1] |= from[k + 1];
        }
        if (k < words_) {
            target[k] |= from[k];
        }
    }

    // Every line of `lines` gains every position of `from`, which none of them is.
    void uniteEach(std::span<const int> lines, const std::uint64_t* from) {
        if (words_ == 1) {
            const std::uint64_t positions = from[0];
            for (const int l : lines) {
                bits_[l] |= positions;
            }
            return;
        }
        for (const int l : lines) {
            unite(l, from);
        }
    }

    void swapLines(int a, int b) {
        if (a != b) {
            std::swap_ranges(line(a), line(a) + words_, line(b));
        }
    }

    // Calls keep(position) for every set bit of line l, in increasing order, and clears the bits where it
    // returns false; no branch depends on the answer, which is often unpredictable.
    template <typename Keep> void retain(int l, Keep keep) {
        std::uint64_t* words = line(l);
        for (int k = 0; k < words_; ++k) {
            std::uint64_t kept = 0;
            for (std::uint64_t bits = words[k]; bits != 0; bits &= bits - 1) {
                const int p = std::countr_zero(bits);
                kept |= static_cast<std::uint64_t>(keep(k * 64 + p)) << p;
            }
            words[k] = kept;
        }
    }

    // Calls visit(position) for every set bit of line l, in increasing order; visit may clear that bit.
    template <typename Visit> void forEach(int l, Visit visit) const { forEachInEither(l, l, visit); }

    // The same for the positions set in line a or line b.
    template <typename Visit> void forEachInEither(int a, int b, Visit visit) const {
        const std::uint64_t* first = line(a);
        const std::uint64_t* second = line(b);
        for (int k = 0; k < words_; ++k) {
            for (std::uint64_t bits = first[k] | second[k]; bits != 0; bits &= bits - 1) {
                visit(k * 64 + std::countr_zero(bits));
            }
        }
    }

private:
    static std::uint64_t bit(int p) { return std::uint64_t{1} << (p & 63); }

    int words_ = 0;
    std::vector<std::uint64_t> bits_;
};

} // namespace lindral
