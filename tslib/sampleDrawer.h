#pragma once

#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Draws the random samples of a Monte Carlo resampling run. The values are exactly those that
// drawing one value after another through RandomVariate would give, failures and redraws included,
// while the making of them is spread over a worker pool: every attempt at a value takes a fixed
// number of uniform values, so a stretch of the generator's sequence can be turned into values
// anywhere once its starting seed is known.
namespace tslib {

class TWorkerPool;

class TSampleDrawer {
public:
    // A value that fails this often in a row gives its sample up.
    static constexpr int kMaxFailedDraws = 1000;

    // Starts where the process-wide generator stands.
    TSampleDrawer(const TStatisticalDistribution& distribution, int sampleSize, TWorkerPool& pool);
    // Draws the next `drawn.size()` samples into `values`, sample after sample; drawn[i] is 0 where
    // sample i was given up.
    void Draw(std::span<double> values, std::span<std::uint8_t> drawn);
    // Leaves the process-wide generator where drawing value after value would have left it.
    void Finish();

private:
    // A block's stretch of attempts is split into pieces made on the pool. A piece keeps what its
    // attempts gave in order, rejected attempts left out: values, and markers for values that failed
    // and for an attempt that draws a uniform value of 0 where a positive one is needed.
    struct TPiece {
        std::uint64_t FirstAttempt = 0;
        std::uint64_t Attempts = 0;
        std::size_t Made = 0;        // entries, the irregular marker included
        std::size_t FirstMarker = 0; // of the entries; Made when there is none
        bool Irregular = false;      // the last entry is the irregular marker
    };

    bool DrawSample(std::span<double> values);
    // The next value, or false where it failed.
    bool Next(double& value);
    void EvaluateBlock();
    // The entries of one attempt written to `made`, or -1 for an irregular attempt. The normal value
    // behind the second of a Box-Muller pair goes to `raw` when asked for.
    int EvaluateAttempt(std::uint32_t& seed, double* made, double* raw = nullptr) const;
    // The large-shape gamma rounds of `attempts` attempts, a group at a time; returns the entries.
    std::size_t EvaluateLargeShape(std::uint32_t& seed, std::uint64_t attempts, double* made) const;
    double Made(double core) const;
    // Entries from the cursor on that hold no marker.
    std::size_t CleanEntries() const;
    std::size_t PieceOf(std::size_t position) const;
    // The place of a piece's first entry in entries_.
    std::size_t Start(std::size_t piece) const;
    void CopyEntries(std::size_t position, std::span<double> values) const;
    void GoSerial(std::uint32_t seed);
    TGeneratorState StateAfterLastEntry() const;

    const TStatisticalDistribution& distribution_;
    TVariateMethod method_;
    TGammaMethod gammaMethod_ = TGammaMethod::Normal;
    std::optional<TGammaLargeShape> largeShape_;
    int sampleSize_;
    TWorkerPool& pool_;
    int uniformsPerAttempt_ = 1;
    int entriesPerAttempt_ = 1;
    // The first uniform values of an attempt that the generator draws again when they are 0 (the
    // first of a Box-Muller pair, every factor of the integer-shape product).
    int positiveUniforms_ = 0;
    // Values no longer come in blocks once a stretch of the sequence holds a uniform value of 0,
    // which the generator draws again where it needs a positive one.
    bool serial_ = false;
    // The generator's state before the block's first uniform value; a normal value it holds cached
    // comes before the first block.
    TGeneratorState blockStart_;
    bool pendingCached_ = false;
    std::uint64_t blockAttempts_ = 0;
    // Piece after piece, each from its first attempt's place on; written by the pieces before they
    // are read, so not cleared.
    std::unique_ptr<double[]> entries_;
    std::size_t capacity_ = 0;
    std::vector<TPiece> pieces_;
    std::vector<std::size_t> offsets_; // of each piece's first entry among the block's entries
    std::size_t total_ = 0;            // entries of the block
    std::size_t firstMarker_ = 0;      // of the block's entries; total_ when there is none
    std::size_t cursor_ = 0;           // entries of the block taken
    // Values still wanted by the current Draw, and how many attempts the blocks so far took per entry.
    std::size_t needed_ = 0;
    std::uint64_t attemptsMade_ = 0;
    std::uint64_t entriesMade_ = 0;
    bool finished_ = false;
};

} // namespace tslib
