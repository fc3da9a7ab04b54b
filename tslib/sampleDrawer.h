#pragma once

#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Draws the random samples of a Monte Carlo resampling run. The values are exactly those that
// drawing one value after another through RandomVariate would give, failures and redraws included,
// while the costly part of making them is spread over a worker pool: every value is made from a fixed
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
    enum class TOutcome : std::uint8_t { Value, Rejected, Failed, Irregular };
    struct TItem {
        double Value = 0;
        double Raw = 0; // the normal variate behind a value of the Box-Muller method
        TOutcome Outcome = TOutcome::Value;
    };

    // The next value's outcome: straight from the block where it can, else by NextSlowly.
    TOutcome Next(double& value) {
        if (!serial_ && cursor_ < items_.size() && items_[cursor_].Outcome != TOutcome::Irregular) {
            const TItem& item = items_[cursor_++];
            value = item.Value;
            return item.Outcome;
        }
        return NextSlowly(value);
    }
    TOutcome NextSlowly(double& value);
    TGeneratorState StateAtCursor() const;
    TOutcome Serial(double& value) const;
    void EvaluateBlock();
    void EvaluateAttempt(std::uint32_t& seed, TItem* items) const;
    TOutcome Made(double& value, double core) const;

    const TStatisticalDistribution& distribution_;
    TVariateMethod method_;
    TGammaMethod gammaMethod_ = TGammaMethod::Normal;
    std::optional<TGammaLargeShape> largeShape_;
    int sampleSize_;
    TWorkerPool& pool_;
    int uniformsPerAttempt_ = 1;
    int itemsPerAttempt_ = 1;
    // The first uniform values of an attempt that the generator draws again when they are 0 (the
    // first of a Box-Muller pair, every factor of the integer-shape product).
    int positiveUniforms_ = 0;
    // Values no longer come in blocks once a stretch of the sequence holds a uniform value of 0,
    // which the generator draws again where it needs a positive one.
    bool serial_ = false;
    // The generator's seed before the block's first uniform value, and the normal value cached
    // before the first block.
    TGeneratorState blockStart_;
    bool cachedNormal_ = false;
    double cachedRaw_ = 0;
    std::vector<TItem> items_;
    std::size_t cursor_ = 0;
    // Values still wanted by the current Draw, and how many items the blocks so far took per value.
    std::size_t needed_ = 0;
    std::uint64_t itemsMade_ = 0;
    std::uint64_t valuesMade_ = 0;
    bool finished_ = false;
};

} // namespace tslib
