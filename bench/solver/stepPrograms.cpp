#include "bench/solver/stepPrograms.h"

#include <algorithm>
#include <random>

namespace {

struct Arc {
    int from; // -1: from outside the network
    int to;   // -1: out of the network
    double capacity;
    double cost;
    double pairCoefficient = 0.0;
    int pairRow = -1;
};

} // namespace

StepProgram makeStepProgram(int columns, unsigned seed) {
    std::mt19937 random(seed);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    const int nodes = std::max(2, columns / 3);
    const int pairs = std::max(1, columns / 25);
    std::vector<Arc> arcs;
    // A river tree toward node 0, a demand with its layered benefit and a costly spill at every node.
    for (int i = 1; i < nodes; ++i) {
        const int parent = std::uniform_int_distribution<int>(0, i - 1)(random);
        arcs.push_back({i, parent, uniform(50.0, 400.0), 0.01});
    }
    const double layers[] = {-1000.0, -100.0, -10.0};
    for (int i = 0; i < nodes; ++i) {
        arcs.push_back({i, -1, uniform(5.0, 40.0), layers[i % 3]});
        arcs.push_back({i, -1, 1e4, 5.0});
    }
    // Aqueducts and pumps between nodes fill the rest; some pairs share a paired-structure row.
    int pair = 0;
    while (static_cast<int>(arcs.size()) < columns) {
        const int from = std::uniform_int_distribution<int>(0, nodes - 1)(random);
        const int to = std::uniform_int_distribution<int>(0, nodes - 1)(random);
        if (from == to) {
            continue;
        }
        Arc forward{from, to, uniform(10.0, 80.0), uniform(0.05, 0.5)};
        if (pair < pairs && static_cast<int>(arcs.size()) + 2 <= columns) {
            Arc backward{to, from, uniform(10.0, 80.0), uniform(0.05, 0.5)};
            forward.pairRow = backward.pairRow = nodes + pair;
            forward.pairCoefficient = 1.0 / forward.capacity;
            backward.pairCoefficient = 1.0 / backward.capacity;
            arcs.push_back(forward);
            arcs.push_back(backward);
            ++pair;
        } else {
            arcs.push_back(forward);
        }
    }

    StepProgram p;
    p.numcols = static_cast<int>(arcs.size());
    p.numrows = nodes + pair;
    for (int i = 0; i < nodes; ++i) {
        p.rhs.push_back(-uniform(0.0, 30.0));
        p.sense.push_back('E');
    }
    for (int k = 0; k < pair; ++k) {
        p.rhs.push_back(1.0);
        p.sense.push_back('L');
    }
    for (const Arc& arc : arcs) {
        p.obj.push_back(arc.cost);
        p.lb.push_back(0.0);
        p.ub.push_back(arc.capacity);
        p.matbeg.push_back(static_cast<int>(p.matind.size()));
        std::vector<std::pair<int, double>> entries;
        if (arc.from >= 0) {
            entries.emplace_back(arc.from, -1.0);
        }
        if (arc.to >= 0) {
            entries.emplace_back(arc.to, 1.0);
        }
        if (arc.pairRow >= 0) {
            entries.emplace_back(arc.pairRow, arc.pairCoefficient);
        }
        std::sort(entries.begin(), entries.end());
        for (const auto& [row, value] : entries) {
            p.matind.push_back(row);
            p.matval.push_back(value);
        }
        p.matcnt.push_back(static_cast<int>(entries.size()));
    }
    return p;
}
