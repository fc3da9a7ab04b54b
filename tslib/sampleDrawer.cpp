#include "tslib/sampleDrawer.h"

#include "tslib/errors.h"
#include "tslib/workerPool.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tslib {

namespace {

// The most attempts one block makes; a block holds a few megabytes.
constexpr std::uint64_t kMaxBlockAttempts = 1 << 17;
// The integer-shape gamma method multiplies at most this many uniform values.
constexpr int kMaxUniformsPerAttempt = 25;

} // namespace

TSampleDrawer::TSampleDrawer(const TStatisticalDistribution& distribution, int sampleSize, TWorkerPool& pool)
    : distribution_(distribution), method_(distribution.VariateMethod()), sampleSize_(sampleSize),
      pool_(pool), blockStart_(GeneratorState()), cachedNormal_(blockStart_.NormalCached),
      cachedRaw_(blockStart_.CachedNormal) {
    using TKind = TVariateMethod::TKind;
    if (method_.Kind == TKind::Normal) {
        uniformsPerAttempt_ = 2;
        itemsPerAttempt_ = 2;
        positiveUniforms_ = 1;
    } else if (method_.Kind == TKind::Gamma) {
        gammaMethod_ = GammaMethodOf(method_.First);
        if (gammaMethod_ == TGammaMethod::IntegerShape) {
            uniformsPerAttempt_ = static_cast<int>(std::nearbyint(method_.First));
            // A shape that rounds to 0 draws no uniform value at all.
            serial_ = uniformsPerAttempt_ < 1;
            positiveUniforms_ = uniformsPerAttempt_;
        } else {
            uniformsPerAttempt_ = 2;
            if (gammaMethod_ == TGammaMethod::LargeShape)
                largeShape_.emplace(method_.First, method_.Second);
            else
                Assert(method_.First <= 1);
        }
    }
}

void TSampleDrawer::Draw(std::span<double> values, std::span<std::uint8_t> drawn) {
    Assert(!finished_ && values.size() == drawn.size() * static_cast<std::size_t>(sampleSize_));
    needed_ = values.size();
    for (std::size_t sample = 0; sample < drawn.size(); ++sample) {
        bool complete = true;
        for (int i = 0; i < sampleSize_ && complete; ++i) {
            int failures = 0;
            for (;;) {
                double value = 0;
                const TOutcome outcome = Next(value);
                if (outcome == TOutcome::Value) {
                    values[sample * static_cast<std::size_t>(sampleSize_) + static_cast<std::size_t>(i)] =
                        value;
                    --needed_;
                    break;
                }
                if (outcome == TOutcome::Failed && ++failures == kMaxFailedDraws) {
                    needed_ -= static_cast<std::size_t>(sampleSize_ - i);
                    complete = false;
                    break;
                }
            }
        }
        drawn[sample] = complete ? 1 : 0;
    }
}

void TSampleDrawer::Finish() {
    if (!finished_ && !serial_)
        SetGeneratorState(StateAtCursor());
    finished_ = true;
}

TGeneratorState TSampleDrawer::StateAtCursor() const {
    const auto perAttempt = static_cast<std::size_t>(itemsPerAttempt_);
    const std::uint64_t attempts = (cursor_ + perAttempt - 1) / perAttempt;
    TGeneratorState state{
        AdvanceSeed(blockStart_.Seed, attempts * static_cast<std::uint64_t>(uniformsPerAttempt_)),
        cachedNormal_, cachedRaw_};
    // Within the blocks of normal pairs, the second value of a pair whose first was taken is cached.
    if (itemsPerAttempt_ == 2 && !items_.empty()) {
        state.NormalCached = cursor_ % 2 == 1;
        state.CachedNormal = state.NormalCached ? items_[cursor_].Raw : 0;
    }
    return state;
}

TSampleDrawer::TOutcome TSampleDrawer::NextSlowly(double& value) {
    if (serial_)
        return Serial(value);
    if (method_.Kind == TVariateMethod::TKind::Normal && cachedNormal_ && items_.empty()) {
        // The generator still holds the second value of a pair drawn before this run.
        cachedNormal_ = false;
        return Made(value, method_.First + method_.Second * cachedRaw_);
    }
    if (cursor_ == items_.size())
        EvaluateBlock();
    if (items_[cursor_].Outcome == TOutcome::Irregular) {
        SetGeneratorState(StateAtCursor());
        serial_ = true;
        return Serial(value);
    }
    const TItem& item = items_[cursor_++];
    value = item.Value;
    return item.Outcome;
}

TSampleDrawer::TOutcome TSampleDrawer::Serial(double& value) const {
    return CompletesWithoutMathError([&] { value = FiniteOrRaise(distribution_.RandomVariate()); })
               ? TOutcome::Value
               : TOutcome::Failed;
}

TSampleDrawer::TOutcome TSampleDrawer::Made(double& value, double core) const {
    return CompletesWithoutMathError([&] { value = FiniteOrRaise(method_.Finish(core)); }) ? TOutcome::Value
                                                                                           : TOutcome::Failed;
}

void TSampleDrawer::EvaluateBlock() {
    const auto perAttempt = static_cast<std::uint64_t>(uniformsPerAttempt_);
    if (!items_.empty())
        blockStart_.Seed = AdvanceSeed(blockStart_.Seed, items_.size() / itemsPerAttempt_ * perAttempt);
    // Enough attempts for the values still wanted at the rate they have come so far, and a few more.
    const double itemsPerValue =
        valuesMade_ > 0 ? static_cast<double>(itemsMade_) / static_cast<double>(valuesMade_) : 1.0;
    const auto wanted = static_cast<std::uint64_t>(static_cast<double>(std::max<std::size_t>(needed_, 1)) *
                                                   itemsPerValue / itemsPerAttempt_) +
                        64;
    const std::uint64_t attempts = std::min(wanted, kMaxBlockAttempts);
    // Every attempt writes its items in full, so the block needs no clearing.
    items_.resize(attempts * static_cast<std::uint64_t>(itemsPerAttempt_));
    cursor_ = 0;
    const int pieces = static_cast<int>(std::min<std::uint64_t>(attempts, 4 * pool_.Size()));
    const std::uint32_t start = blockStart_.Seed;
    std::vector<std::uint64_t> values(static_cast<std::size_t>(pieces), 0);
    pool_.Run(pieces, [&](int piece, int) {
        const std::uint64_t first = attempts * static_cast<std::uint64_t>(piece) / pieces;
        const std::uint64_t last = attempts * static_cast<std::uint64_t>(piece + 1) / pieces;
        std::uint32_t seed = AdvanceSeed(start, first * perAttempt);
        std::uint64_t made = 0;
        for (std::uint64_t attempt = first; attempt < last; ++attempt) {
            TItem* items = &items_[attempt * static_cast<std::uint64_t>(itemsPerAttempt_)];
            EvaluateAttempt(seed, items);
            for (int v = 0; v < itemsPerAttempt_; ++v)
                made += items[v].Outcome == TOutcome::Value ? 1 : 0;
        }
        values[static_cast<std::size_t>(piece)] = made;
    });
    itemsMade_ += items_.size();
    for (std::uint64_t made : values)
        valuesMade_ += made;
}

void TSampleDrawer::EvaluateAttempt(std::uint32_t& seed, TItem* items) const {
    std::array<double, kMaxUniformsPerAttempt> u; // the first uniformsPerAttempt_ are drawn below
    bool irregular = false;
    for (int j = 0; j < uniformsPerAttempt_; ++j) {
        seed = NextSeed(seed);
        u[static_cast<std::size_t>(j)] = UniformOfSeed(seed);
        if (seed == 0 && j < positiveUniforms_)
            irregular = true;
    }
    if (irregular) {
        for (int v = 0; v < itemsPerAttempt_; ++v)
            items[v].Outcome = TOutcome::Irregular;
        return;
    }
    switch (method_.Kind) {
    case TVariateMethod::TKind::Inverse:
        items[0].Outcome = CompletesWithoutMathError([&] {
            items[0].Value = FiniteOrRaise(distribution_.InvDistributionFunction(u[0]));
        })
                               ? TOutcome::Value
                               : TOutcome::Failed;
        return;
    case TVariateMethod::TKind::Normal: {
        const TBoxMuller pair = BoxMuller(u[0], u[1]);
        items[0].Outcome = Made(items[0].Value, pair.First(method_.First, method_.Second));
        items[1].Raw = pair.Second();
        items[1].Outcome = Made(items[1].Value, method_.First + method_.Second * items[1].Raw);
        return;
    }
    case TVariateMethod::TKind::Gamma:
        break;
    }
    double core = 0;
    bool accepted = true;
    switch (gammaMethod_) {
    case TGammaMethod::IntegerShape: {
        double product = 1;
        for (int j = 0; j < uniformsPerAttempt_; ++j)
            product *= u[static_cast<std::size_t>(j)];
        core = GammaOfUniformProduct(product, method_.Second);
        break;
    }
    case TGammaMethod::LargeShape:
        accepted = largeShape_->Attempt(u[0], u[1], core);
        break;
    case TGammaMethod::SmallShape:
        accepted = GammaSmallShapeAttempt(method_.First, method_.Second, u[0], u[1], core);
        break;
    case TGammaMethod::Normal:
        AssertionFailure();
    }
    items[0].Outcome = accepted ? Made(items[0].Value, core) : TOutcome::Rejected;
}

} // namespace tslib
