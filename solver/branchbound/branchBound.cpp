#include "solver/branchbound/branchBound.h"

#include "solver/problemAccess.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace lindral {
namespace {

enum NodeState { NodeOpen = 0, NodeExpanded = 1, NodeIntegral = 2, NodePruned = 3 };

// Where an open node waits: among the candidates of the selection, or set aside while its value is above
// the cutoff.
enum class Waiting { No, Candidate, AboveCutoff };

struct BranchNode {
    int state = NodeOpen;
    BranchNode* left = nullptr;  // the down branch
    BranchNode* right = nullptr; // the up branch
    BranchNode* parent = nullptr;
    int result = ResultSolved;
    double value = 0.0;
    int column = -1;
    double branchValue = 0.0;
    // The number of ancestors.
    int depth = 0;
    // The sides taken from the root, bit d (most significant first in each word) for the step at depth d:
    // 0 down, 1 up, in pathWords() words. Ordering open nodes by it orders them as a walk of the tree that
    // visits the down branch first.
    std::uint64_t* path = nullptr;
    std::size_t pathCapacity = 0;
    std::size_t pathWords() const { return (static_cast<std::size_t>(depth) + 63) / 64; }
    Waiting waiting = Waiting::No;
    // The bound that the step from the parent sets on the parent's column: the upper bound to the floor of
    // its value (down), or the lower bound to that floor + 1 (up).
    bool setsUpper = false;
    double bound = 0.0;
};

// True when open node a comes before open node b in a walk of the tree that takes the down branch first.
// Neither path is a prefix of the other, since open nodes have no children.
bool walkedBefore(const BranchNode* a, const BranchNode* b) {
    const std::size_t words = std::min(a->pathWords(), b->pathWords());
    for (std::size_t k = 0; k < words; ++k) {
        if (a->path[k] != b->path[k]) {
            return a->path[k] < b->path[k];
        }
    }
    return a->depth < b->depth;
}

// The selection's orders. Each is the order in which a search from the root that keeps the better of two
// subtrees' candidates, the down subtree's on a tie, would prefer the nodes: in best-bound mode the
// smaller value wins; depth first, the deeper node, then the smaller value.
struct BestBoundOrder {
    bool operator()(const BranchNode* a, const BranchNode* b) const {
        if (a->value < b->value) {
            return true;
        }
        if (b->value < a->value) {
            return false;
        }
        return walkedBefore(a, b);
    }
};

struct DepthFirstOrder {
    bool operator()(const BranchNode* a, const BranchNode* b) const {
        if (a->depth != b->depth) {
            return a->depth > b->depth;
        }
        return BestBoundOrder()(a, b);
    }
};

// The nodes of a search and their paths, in blocks kept until the search ends: a search makes many small
// nodes and removes few of them before then. The place of a removed node goes to the next new one.
class NodeStore {
public:
    // A node with room for a path of `words` words, its other members at their defaults.
    BranchNode* make(std::size_t words) {
        BranchNode* node = released_;
        if (node != nullptr) {
            released_ = node->parent;
            std::uint64_t* const path = node->path;
            const std::size_t capacity = node->pathCapacity;
            *node = BranchNode{};
            node->path = path;
            node->pathCapacity = capacity;
        } else {
            if (nodesUsed_ == NodeBlock) {
                nodeBlocks_.push_back(std::make_unique<BranchNode[]>(NodeBlock));
                nodesUsed_ = 0;
            }
            node = &nodeBlocks_.back()[nodesUsed_++];
        }
        if (node->pathCapacity < words) {
            if (wordBlocks_.empty() || wordsUsed_ + words > WordBlock) {
                wordBlocks_.push_back(std::make_unique<std::uint64_t[]>(std::max(WordBlock, words)));
                wordsUsed_ = 0;
            }
            node->path = wordBlocks_.back().get() + wordsUsed_;
            node->pathCapacity = words;
            wordsUsed_ += words;
        }
        return node;
    }

    void release(BranchNode* node) {
        node->parent = released_;
        released_ = node;
    }

private:
    static constexpr std::size_t NodeBlock = 4096;
    static constexpr std::size_t WordBlock = 16384;
    std::vector<std::unique_ptr<BranchNode[]>> nodeBlocks_;
    std::size_t nodesUsed_ = NodeBlock;
    std::vector<std::unique_ptr<std::uint64_t[]>> wordBlocks_;
    std::size_t wordsUsed_ = 0;
    // The removed nodes, linked through their parent.
    BranchNode* released_ = nullptr;
};

// How a search ended.
enum class Ending { Exhausted, Gap, Stopped };

class BranchTree {
public:
    BranchTree(EngineOperation solve, EngineRun& run) : solve_(solve), run_(run), control_(*run.control) {
        gettolerance(control_, tolerance_, tolerance::Feasibility);
        gettolerance(control_, gap_, tolerance::Gap);
        gettolerance(control_, cutoff_, tolerance::Cutoff);
        if (getprobinfo(control_, probinfo::Maximises) != 0) {
            cutoff_ = -cutoff_;
        }
        if (std::fabs(cutoff_) >= Infinity) {
            cutoff_ = Infinity;
        }
    }

    int search();

private:
    bool solveNode();
    int chooseColumn();
    void restore(const BranchNode& node);
    bool handleChild(BranchNode& parent, BranchNode*& slot);
    bool nodeReport();
    void prune();
    bool pruneNode(BranchNode*& slot);
    BranchNode* select();
    void removeSubtree(BranchNode*& slot);
    BranchNode* makeNode(BranchNode* parent, int side);
    // An open node waits for the selection; it stops waiting when it is chosen, pruned or removed.
    void wait(BranchNode& node);
    void stopWaiting(BranchNode& node);
    void raiseCutoff();
    Ending expandAll(BranchNode* current);

    EngineOperation solve_;
    EngineRun& run_;
    SolverControl& control_;
    NodeProof proof_;
    bool bestBound_ = false;
    unsigned openCount_ = 0;
    int integralCount_ = 0;
    double tolerance_ = 0.0;
    double gap_ = 0.0;
    double cutoff_ = 0.0;
    std::vector<double> savedLower_;
    std::vector<double> savedUpper_;
    std::vector<double> savedX_;
    NodeStore store_;
    BranchNode* root_ = nullptr;
    BranchNode* incumbent_ = nullptr;
    bool newIncumbent_ = false;
    // The open nodes whose value is not above the cutoff, in both orders of the selection, and those whose
    // value is (the cutoff only ever rises, to 1e30).
    std::set<BranchNode*, BestBoundOrder> bestBoundCandidates_;
    std::set<BranchNode*, DepthFirstOrder> depthFirstCandidates_;
    std::set<BranchNode*> aboveCutoff_;
    // The steps from the root to the node restored last, root first: a restore walks up only to the first
    // ancestor it shares with that node. Emptied whenever nodes are removed, since a new node may take a
    // removed one's place.
    struct Step {
        const BranchNode* node;
        int column;
        bool setsUpper;
        double bound;
    };
    std::vector<Step> restoredPath_;
    std::vector<const BranchNode*> newSteps_;
};

// Solves the node that the run's bounds describe; false when the solve failed or was stopped. A node is
// settled by the engine's floating-point proofs where they hold (the engine goes on to the full proof
// itself where they leave an infeasible or unbounded end open). Where they leave an optimal end with a
// fractional point open, the node is kept at the bound that its duals prove, to be branched on: nothing
// the search reports rests on that point. Where they leave an integral point open, which would be the
// incumbent's, the node is solved again with the full proof.
bool BranchTree::solveNode() {
    proof_.floatingOnly = true;
    proof_.proved = true;
    proof_.cutoff = incumbent_ != nullptr ? incumbent_->value : Infinity;
    if (solve_(run_) == 0) {
        return false;
    }
    if (proof_.proved) {
        return true;
    }
    if (run_.result == ResultSolved && chooseColumn() >= 0) {
        run_.objective = proof_.bound;
        return true;
    }
    proof_.floatingOnly = false;
    return solve_(run_) != 0;
}

// The column to branch on for the run's current solution, or -1 when every integer column is integral.
int BranchTree::chooseColumn() {
    const int count = run_.count;
    double* x = run_.x;
    // Every value is clamped into its bounds, in the same pass as the test of the integer columns.
    const auto clamp = [this, x](int j) {
        // std::clamp's answer without its precondition: bounds that cross make no node anyway.
        x[j] = x[j] < run_.lower[j] ? run_.lower[j] : run_.upper[j] < x[j] ? run_.upper[j] : x[j];
    };
    if (run_.integerFlags.empty()) {
        for (int j = 0; j < count; ++j) {
            clamp(j);
        }
        return -1;
    }
    int mostFractional = -1;
    double largestDistance = 0.0;
    int narrowest = -1;
    double smallestWidth = 0.0;
    for (int j = 0; j < count; ++j) {
        clamp(j);
        if (run_.integerFlags[j] == 0) {
            continue;
        }
        const double floorValue = std::floor(x[j]);
        double distance = x[j] - floorValue;
        double nearest = floorValue;
        if (distance > 0.5) {
            distance = 1.0 - distance;
            nearest = floorValue + 1.0;
        }
        if (distance < tolerance_) {
            x[j] = nearest;
            continue;
        }
        const double lower = run_.lower[j];
        const double upper = run_.upper[j];
        if (lower == 0.0 && upper == 1.0) {
            for (int k = j + 1; k < count; ++k) {
                clamp(k);
            }
            return j;
        }
        if (mostFractional < 0 || distance > largestDistance) {
            mostFractional = j;
            largestDistance = distance;
        }
        if (lower > -Infinity && upper < Infinity && (narrowest < 0 || upper - lower < smallestWidth)) {
            narrowest = j;
            smallestWidth = upper - lower;
        }
    }
    return narrowest >= 0 ? narrowest : mostFractional;
}

void BranchTree::restore(const BranchNode& node) {
    run_.result = node.result;
    run_.objective = node.value;
    std::copy(savedLower_.begin(), savedLower_.end(), run_.lower);
    std::copy(savedX_.begin(), savedX_.end(), run_.x);
    std::copy(savedUpper_.begin(), savedUpper_.end(), run_.upper);
    std::vector<Step>& path = restoredPath_;
    newSteps_.clear();
    const BranchNode* at = &node;
    for (; at->parent != nullptr; at = at->parent) {
        const auto depth = static_cast<std::size_t>(at->depth);
        if (depth < path.size() && path[depth].node == at) {
            break;
        }
        newSteps_.push_back(at);
    }
    path.resize(static_cast<std::size_t>(at->depth) + 1);
    path[0].node = root_;
    for (auto step = newSteps_.rbegin(); step != newSteps_.rend(); ++step) {
        const BranchNode& child = **step;
        path.push_back({&child, child.parent->column, child.setsUpper, child.bound});
    }
    for (std::size_t d = 1; d < path.size(); ++d) {
        (path[d].setsUpper ? run_.upper : run_.lower)[path[d].column] = path[d].bound;
    }
}

BranchNode* BranchTree::makeNode(BranchNode* parent, int side) {
    BranchNode* node = store_.make(parent != nullptr ? static_cast<std::size_t>(parent->depth / 64) + 1 : 0);
    node->parent = parent;
    if (parent != nullptr) {
        const int d = parent->depth;
        node->depth = d + 1;
        const std::size_t inherited = parent->pathWords();
        std::copy(parent->path, parent->path + inherited, node->path);
        if (static_cast<std::size_t>(d / 64) >= inherited) {
            node->path[d / 64] = 0;
        }
        if (side == 1) {
            node->path[d / 64] |= std::uint64_t{1} << (63 - d % 64);
        }
        const double down = std::floor(parent->branchValue);
        node->setsUpper = side == 0;
        node->bound = side == 0 ? down : down + 1.0;
    }
    ++openCount_;
    return node;
}

void BranchTree::wait(BranchNode& node) {
    if (node.value > cutoff_) {
        aboveCutoff_.insert(&node);
        node.waiting = Waiting::AboveCutoff;
        return;
    }
    bestBoundCandidates_.insert(&node);
    depthFirstCandidates_.insert(&node);
    node.waiting = Waiting::Candidate;
}

void BranchTree::stopWaiting(BranchNode& node) {
    if (node.waiting == Waiting::Candidate) {
        bestBoundCandidates_.erase(&node);
        depthFirstCandidates_.erase(&node);
    } else if (node.waiting == Waiting::AboveCutoff) {
        aboveCutoff_.erase(&node);
    }
    node.waiting = Waiting::No;
}

void BranchTree::raiseCutoff() {
    cutoff_ = Infinity;
    const std::set<BranchNode*> waiting = std::move(aboveCutoff_);
    aboveCutoff_.clear();
    for (BranchNode* node : waiting) {
        node->waiting = Waiting::No;
        wait(*node);
    }
}

// Turns the run's last solve into a child in `slot` (the parent's left or right); false when memory ran out.
bool BranchTree::handleChild(BranchNode& parent, BranchNode*& slot) {
    const int result = run_.result;
    if (result != ResultSolved && result != ResultConverged && result != ResultStalled) {
        return true;
    }
    double value = run_.objective;
    if (value < parent.value || std::fabs(value - parent.value) < tolerance_) {
        value = parent.value;
    }
    const int column = chooseColumn();
    const bool integral = column < 0;
    if (integral) {
        ++integralCount_;
    }
    if (incumbent_ != nullptr && value > incumbent_->value) {
        return true;
    }
    try {
        slot = makeNode(&parent, &slot == &parent.left ? 0 : 1);
    } catch (const std::bad_alloc&) {
        run_.result = ResultOutOfMemory;
        return false;
    }
    BranchNode& child = *slot;
    child.state = integral ? NodeIntegral : NodeOpen;
    child.result = result;
    child.value = value;
    child.column = column;
    child.branchValue = integral ? 0.0 : run_.x[column];
    if (!integral) {
        try {
            wait(child);
        } catch (const std::bad_alloc&) {
            removeSubtree(slot);
            run_.result = ResultOutOfMemory;
            return false;
        }
    }
    if (integral) {
        if (incumbent_ != nullptr) {
            incumbent_->state = NodePruned;
        }
        incumbent_ = &child;
        newIncumbent_ = true;
        savedX_.assign(run_.x, run_.x + run_.count);
    }
    return true;
}

// True when the search must stop.
bool BranchTree::nodeReport() {
    int flags = ReportNode;
    double value = 0.0;
    if (incumbent_ != nullptr) {
        flags |= ReportBestValue;
        value = getprobinfo(control_, probinfo::Maximises) != 0 ? -incumbent_->value : incumbent_->value;
    }
    return reportprogress(control_, flags, integralCount_, value) != 0;
}

void BranchTree::removeSubtree(BranchNode*& slot) {
    if (!slot) {
        return;
    }
    restoredPath_.clear();
    removeSubtree(slot->left);
    removeSubtree(slot->right);
    stopWaiting(*slot);
    store_.release(slot);
    slot = nullptr;
    --openCount_;
}

// True when the node in the slot was removed.
bool BranchTree::pruneNode(BranchNode*& slot) {
    BranchNode& node = *slot;
    const double best = incumbent_->value;
    bool remove = false;
    switch (node.state) {
    case NodeOpen:
        remove = node.value > best;
        break;
    case NodeExpanded:
        if (node.value > best) {
            remove = true;
        } else {
            if (node.left) {
                pruneNode(node.left);
            }
            if (node.right) {
                pruneNode(node.right);
            }
            remove = !node.left && !node.right && node.parent != nullptr;
        }
        break;
    case NodeIntegral:
        remove = &node != incumbent_ && node.value > best;
        break;
    default:
        remove = true;
    }
    if (remove) {
        removeSubtree(slot);
    }
    return remove;
}

void BranchTree::prune() {
    pruneNode(root_);
}

// The open node that a search from the root would choose: nodes above the cutoff are skipped with their
// subtrees (a child's value is never below its parent's, so an open node is skipped exactly when its own
// value is above the cutoff), and of the rest the first in the mode's order wins. A chosen node above the
// incumbent's value is pruned and the choice made again.
BranchNode* BranchTree::select() {
    for (;;) {
        BranchNode* chosen = nullptr;
        if (bestBound_) {
            chosen = bestBoundCandidates_.empty() ? nullptr : *bestBoundCandidates_.begin();
        } else {
            chosen = depthFirstCandidates_.empty() ? nullptr : *depthFirstCandidates_.begin();
        }
        if (chosen == nullptr || incumbent_ == nullptr || chosen->value <= incumbent_->value) {
            return chosen;
        }
        chosen->state = NodePruned;
        stopWaiting(*chosen);
    }
}

// Expands nodes until the tree is exhausted, the gap is met or something stops the search.
Ending BranchTree::expandAll(BranchNode* current) {
    double bound = root_->value;
    for (;;) {
        newIncumbent_ = false;
        const int column = current->column;
        const double value = current->branchValue;
        run_.upper[column] = std::floor(value);
        if (!solveNode() || !handleChild(*current, current->left) || nodeReport()) {
            return Ending::Stopped;
        }
        restore(*current);
        run_.lower[column] = std::ceil(value);
        if (!solveNode() || !handleChild(*current, current->right)) {
            return Ending::Stopped;
        }
        if (newIncumbent_) {
            prune();
        }
        if (bestBound_) {
            bestBound_ = openCount_ < 1024;
        } else {
            bestBound_ = incumbent_ != nullptr && openCount_ < 512;
        }
        BranchNode* next = select();
        if (next == nullptr && cutoff_ < Infinity) {
            raiseCutoff();
            next = select();
        }
        if (next == nullptr) {
            return Ending::Exhausted;
        }
        if (bestBound_) {
            bound = next->value;
        }
        if (incumbent_ != nullptr &&
            std::fabs(incumbent_->value - bound) / (std::fabs(bound) + 1.0) <= gap_) {
            return Ending::Gap;
        }
        restore(*next);
        stopWaiting(*next);
        next->state = NodeExpanded;
        if (nodeReport()) {
            return Ending::Stopped;
        }
        current = next;
    }
}

int BranchTree::search() {
    // The root is solved with the full proof: its end is what the search reports where it ends there.
    run_.branching = &proof_;
    if (solve_(run_) == 0) {
        return KeepResult;
    }
    if (run_.result != ResultSolved && run_.result != ResultConverged && run_.result != ResultStalled) {
        return KeepResult;
    }
    const int column = chooseColumn();
    if (column < 0) {
        return KeepResult;
    }
    savedLower_.assign(run_.lower, run_.lower + run_.count);
    savedUpper_.assign(run_.upper, run_.upper + run_.count);
    savedX_.assign(run_.x, run_.x + run_.count);
    try {
        root_ = makeNode(nullptr, 0);
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
    root_->result = run_.result;
    root_->value = run_.objective;
    root_->column = column;
    root_->branchValue = run_.x[column];
    restore(*root_);
    root_->state = NodeExpanded;
    const Ending ending = nodeReport() ? Ending::Stopped : expandAll(root_);

    if (incumbent_ == nullptr) {
        incumbent_ = root_;
        incumbent_->result = ResultInfeasible;
    }
    if (ending == Ending::Stopped) {
        incumbent_->result = run_.result;
    }
    restore(*incumbent_);
    return ending == Ending::Gap ? ResultWithinGap : KeepResult;
}

} // namespace

int branchbound(EngineOperation solve, EngineRun& run) {
    int result = ResultOutOfMemory;
    try {
        BranchTree tree(solve, run);
        result = tree.search();
    } catch (const std::bad_alloc&) {
        run.result = ResultOutOfMemory;
    }
    run.branching = nullptr;
    return result;
}

} // namespace lindral
