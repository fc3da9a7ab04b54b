#include "tslib/sampleDrawer.h"

#include "tslib/errors.h"
#include "tslib/workerPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tslib {

namespace {

// The most attempts one block makes; a block holds up to some megabytes, about the values of a
// round of refits.
constexpr std::uint64_t kMaxBlockAttempts = 1 << 20;
// Blocks are made this much larger than the values still wanted, so that a draw seldom needs a
// second one for its last few values.
constexpr double kMargin = 1.02;
// Fewer values than this are copied out of a block on the calling thread.
constexpr std::size_t kParallelCopy = 1 << 16;
// The integer-shape gamma method multiplies at most this many uniform values.
constexpr int kMaxUniformsPerAttempt = 25;
// Values are finite, so the markers among them are not: a value that failed, and an attempt that
// would draw a uniform value of 0 where a positive one is needed.
constexpr double kFailed = std::numeric_limits<double>::quiet_NaN();
constexpr double kIrregular = std::numeric_limits<double>::infinity();

// The finite value `make` gives, or kFailed where it raises a mathematical error or gives none.
template <typename Make> double ValueOrFailed(Make&& make) {
    double value = 0;
    return CompletesWithoutMathError([&] { value = make(); }) && std::isfinite(value) ? value : kFailed;
}

} // namespace

TSampleDrawer::TSampleDrawer(const TStatisticalDistribution& distribution, int sampleSize, TWorkerPool& pool)
    : distribution_(distribution), method_(distribution.VariateMethod()), sampleSize_(sampleSize),
      pool_(pool), blockStart_(GeneratorState()) {
    using TKind = TVariateMethod::TKind;
    if (method_.Kind == TKind::Normal) {
        uniformsPerAttempt_ = 2;
        entriesPerAttempt_ = 2;
        positiveUniforms_ = 1;
        pendingCached_ = blockStart_.NormalCached;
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
    const auto n = static_cast<std::size_t>(sampleSize_);
    Assert(!finished_ && values.size() == drawn.size() * n);
    needed_ = values.size();
    if (n == 0) {
        std::fill(drawn.begin(), drawn.end(), std::uint8_t{1});
        return;
    }
    for (std::size_t sample = 0; sample < drawn.size();) {
        // Whole samples of plain values in the block are copied out in parallel; a sample that
        // straddles blocks or meets a marker is left to DrawSample.
        const std::size_t count = std::min(CleanEntries() / n, drawn.size() - sample);
        if (count == 0) {
            drawn[sample] = DrawSample(values.subspan(sample * n, n)) ? 1 : 0;
            ++sample;
            continue;
        }
        // A few samples, such as those left over in a block from the draw before, are not worth
        // waking the pool for.
        const int parts =
            count * n < kParallelCopy ? 1 : static_cast<int>(std::min<std::size_t>(count, 4 * pool_.Size()));
        const auto copy = [&](int part, int) {
            const std::size_t first = count * static_cast<std::size_t>(part) / parts;
            const std::size_t last = count * static_cast<std::size_t>(part + 1) / parts;
            CopyEntries(cursor_ + first * n, values.subspan((sample + first) * n, (last - first) * n));
        };
        if (parts == 1)
            copy(0, 0);
        else
            pool_.Run(parts, copy);
        std::fill_n(drawn.begin() + static_cast<std::ptrdiff_t>(sample), count, std::uint8_t{1});
        cursor_ += count * n;
        needed_ -= count * n;
        sample += count;
    }
}

void TSampleDrawer::Finish() {
    if (!finished_ && !serial_)
        SetGeneratorState(StateAfterLastEntry());
    finished_ = true;
}

bool TSampleDrawer::DrawSample(std::span<double> values) {
    for (std::size_t i = 0; i < values.size();) {
        // Plain values are copied; a marker, or the end of the block, is met value by value.
        const std::size_t clean = std::min(CleanEntries(), values.size() - i);
        if (clean > 0) {
            CopyEntries(cursor_, values.subspan(i, clean));
            cursor_ += clean;
            needed_ -= clean;
            i += clean;
            continue;
        }
        int failures = 0;
        while (!Next(values[i]))
            if (++failures == kMaxFailedDraws) {
                needed_ -= values.size() - i;
                return false;
            }
        --needed_;
        ++i;
    }
    return true;
}

bool TSampleDrawer::Next(double& value) {
    if (serial_)
        return CompletesWithoutMathError([&] { value = FiniteOrRaise(distribution_.RandomVariate()); });
    if (pendingCached_) {
        // The generator still holds the second value of a pair drawn before this run.
        pendingCached_ = false;
        blockStart_.NormalCached = false;
        value = Made(method_.First + method_.Second * blockStart_.CachedNormal);
        return !std::isnan(value);
    }
    while (cursor_ == total_)
        EvaluateBlock();
    const std::size_t piece = PieceOf(cursor_);
    const double entry = entries_[Start(piece) + (cursor_ - offsets_[piece])];
    if (entry == kIrregular) {
        const TPiece& irregular = pieces_[piece];
        GoSerial(AdvanceSeed(blockStart_.Seed, (irregular.FirstAttempt + irregular.Attempts) *
                                                   static_cast<std::uint64_t>(uniformsPerAttempt_)));
        return Next(value);
    }
    ++cursor_;
    value = entry;
    return !std::isnan(entry);
}

void TSampleDrawer::GoSerial(std::uint32_t seed) {
    TGeneratorState state = blockStart_;
    state.Seed = seed;
    // Blocks of normal pairs stop between two pairs.
    if (method_.Kind == TVariateMethod::TKind::Normal)
        state.NormalCached = false;
    SetGeneratorState(state);
    serial_ = true;
}

TGeneratorState TSampleDrawer::StateAfterLastEntry() const {
    if (cursor_ == 0)
        return blockStart_;
    // The attempt that made the last entry taken is made again to find the seed after it.
    const std::size_t last = cursor_ - 1;
    const std::size_t piece = PieceOf(last);
    const std::size_t wanted = last - offsets_[piece];
    std::uint32_t seed = AdvanceSeed(blockStart_.Seed, pieces_[piece].FirstAttempt *
                                                           static_cast<std::uint64_t>(uniformsPerAttempt_));
    std::array<double, 2> made{};
    double raw = 0;
    std::size_t count = 0;
    int m = 0;
    do {
        m = EvaluateAttempt(seed, made.data(), &raw);
        count += static_cast<std::size_t>(m);
    } while (count <= wanted);
    TGeneratorState state = blockStart_;
    state.Seed = seed;
    if (method_.Kind == TVariateMethod::TKind::Normal) {
        // The second value of a pair whose first was taken is cached.
        state.NormalCached = count - wanted == 2;
        state.CachedNormal = state.NormalCached ? raw : 0;
    }
    return state;
}

std::size_t TSampleDrawer::CleanEntries() const {
    if (serial_ || pendingCached_ || cursor_ == total_)
        return 0;
    for (std::size_t piece = PieceOf(cursor_); piece < pieces_.size(); ++piece) {
        const TPiece& p = pieces_[piece];
        if (p.FirstMarker < p.Made) {
            const std::size_t marker = offsets_[piece] + p.FirstMarker;
            return marker > cursor_ ? marker - cursor_ : 0;
        }
    }
    return total_ - cursor_;
}

std::size_t TSampleDrawer::PieceOf(std::size_t position) const {
    // The last piece that starts at or before the position holds it; empty pieces start where the
    // next one does.
    return static_cast<std::size_t>(std::upper_bound(offsets_.begin(), offsets_.end(), position) -
                                    offsets_.begin()) -
           1;
}

std::size_t TSampleDrawer::Start(std::size_t piece) const {
    return pieces_[piece].FirstAttempt * static_cast<std::uint64_t>(entriesPerAttempt_);
}

void TSampleDrawer::CopyEntries(std::size_t position, std::span<double> values) const {
    std::size_t piece = PieceOf(position);
    std::size_t local = position - offsets_[piece];
    for (std::size_t done = 0; done < values.size(); ++piece, local = 0) {
        const std::size_t take = std::min(values.size() - done, pieces_[piece].Made - local);
        std::copy_n(entries_.get() + Start(piece) + local, take,
                    values.begin() + static_cast<std::ptrdiff_t>(done));
        done += take;
    }
}

void TSampleDrawer::EvaluateBlock() {
    const auto perAttempt = static_cast<std::uint64_t>(uniformsPerAttempt_);
    blockStart_.Seed = AdvanceSeed(blockStart_.Seed, blockAttempts_ * perAttempt);
    // Enough attempts for the values still wanted at the rate they have come so far, and a few more:
    // what is left over serves the next draw.
    const double attemptsPerEntry =
        entriesMade_ > 0 ? static_cast<double>(attemptsMade_) / static_cast<double>(entriesMade_)
                         : 1.0 / entriesPerAttempt_;
    const auto wanted = static_cast<std::uint64_t>(static_cast<double>(std::max<std::size_t>(needed_, 1)) *
                                                   attemptsPerEntry * kMargin) +
                        64;
    const std::uint64_t attempts = std::min(wanted, kMaxBlockAttempts);
    const std::size_t size = attempts * static_cast<std::uint64_t>(entriesPerAttempt_);
    if (capacity_ < size) {
        entries_ = std::make_unique_for_overwrite<double[]>(size);
        capacity_ = size;
    }
    const int count = static_cast<int>(std::min<std::uint64_t>(attempts, 8 * pool_.Size()));
    pieces_.assign(static_cast<std::size_t>(count), TPiece{});
    const std::uint32_t start = blockStart_.Seed;
    pool_.Run(count, [&](int index, int) {
        TPiece& piece = pieces_[static_cast<std::size_t>(index)];
        piece.FirstAttempt = attempts * static_cast<std::uint64_t>(index) / count;
        const std::uint64_t last = attempts * static_cast<std::uint64_t>(index + 1) / count;
        std::uint32_t seed = AdvanceSeed(start, piece.FirstAttempt * perAttempt);
        double* made = entries_.get() + Start(static_cast<std::size_t>(index));
        std::size_t entries = 0;
        if (largeShape_) {
            entries = EvaluateLargeShape(seed, last - piece.FirstAttempt, made);
            piece.Attempts = last - piece.FirstAttempt;
        } else {
            std::uint64_t attempt = piece.FirstAttempt;
            for (; attempt < last; ++attempt) {
                const int m = EvaluateAttempt(seed, made + entries);
                if (m < 0) {
                    made[entries++] = kIrregular;
                    piece.Irregular = true;
                    break;
                }
                entries += static_cast<std::size_t>(m);
            }
            piece.Attempts = attempt - piece.FirstAttempt;
        }
        piece.Made = entries;
        piece.FirstMarker = static_cast<std::size_t>(
            std::find_if(made, made + entries, [](double entry) { return !std::isfinite(entry); }) - made);
    });
    offsets_.resize(pieces_.size());
    total_ = 0;
    for (std::size_t index = 0; index < pieces_.size(); ++index) {
        offsets_[index] = total_;
        total_ += pieces_[index].Made;
        // Nothing after an irregular attempt is taken from the block.
        if (pieces_[index].Irregular) {
            pieces_.resize(index + 1);
            offsets_.resize(index + 1);
            break;
        }
    }
    cursor_ = 0;
    blockAttempts_ = attempts;
    attemptsMade_ += attempts;
    entriesMade_ += total_;
}

int TSampleDrawer::EvaluateAttempt(std::uint32_t& seed, double* made, double* raw) const {
    std::array<double, kMaxUniformsPerAttempt> u; // the first uniformsPerAttempt_ are drawn below
    bool irregular = false;
    for (int j = 0; j < uniformsPerAttempt_; ++j) {
        seed = NextSeed(seed);
        u[static_cast<std::size_t>(j)] = UniformOfSeed(seed);
        if (seed == 0 && j < positiveUniforms_)
            irregular = true;
    }
    if (irregular)
        return -1;
    switch (method_.Kind) {
    case TVariateMethod::TKind::Inverse:
        made[0] = ValueOrFailed([&] { return distribution_.InvDistributionFunction(u[0]); });
        return 1;
    case TVariateMethod::TKind::Normal: {
        const TBoxMuller pair = BoxMuller(u[0], u[1]);
        made[0] = Made(pair.First(method_.First, method_.Second));
        made[1] = Made(method_.First + method_.Second * pair.Second());
        if (raw)
            *raw = pair.Second();
        return 2;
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
    if (!accepted)
        return 0;
    made[0] = Made(core);
    return 1;
}

std::size_t TSampleDrawer::EvaluateLargeShape(std::uint32_t& seed, std::uint64_t attempts,
                                              double* made) const {
    constexpr std::uint64_t kGroup = 64;
    std::array<TGammaLargeShape::TRound, kGroup> rounds;
    std::size_t entries = 0;
    for (std::uint64_t done = 0; done < attempts; done += kGroup) {
        const std::uint64_t count = std::min(kGroup, attempts - done);
        for (std::uint64_t j = 0; j < count; ++j) {
            seed = NextSeed(seed);
            const double u1 = UniformOfSeed(seed);
            seed = NextSeed(seed);
            rounds[j] = largeShape_->Prepare(u1, UniformOfSeed(seed));
        }
        for (std::uint64_t j = 0; j < count; ++j) {
            double core = 0;
            if (largeShape_->Decide(rounds[j], core))
                made[entries++] = Made(core);
        }
    }
    return entries;
}

double TSampleDrawer::Made(double core) const {
    return ValueOrFailed([&] { return method_.Finish(core); });
}

} // namespace tslib
