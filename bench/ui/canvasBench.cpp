// Speed of the network canvas: dragging a well-connected node, and one display step of a large network.
#include "ui/editor/childElements.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;

// A node in the middle with 20 lines to a ring of nodes around it.
void BM_DragNodeWithTwentyLines(benchmark::State& state) {
    TGraphicNetwork canvas;
    canvas.resize(800, 600);
    canvas.show();
    TGraphicNode* hub = canvas.AddNode("0", 400, 300);
    for (int i = 1; i <= 20; ++i) {
        const std::string id = std::to_string(i);
        canvas.AddNode(id, 100 + 30 * i, i % 2 ? 80 : 520);
        canvas.AddPipeByID("p" + id, "0", id);
    }
    int step = 0;
    for (auto _ : state) {
        ++step;
        hub->SetPosition(400 + step % 50, 300 + step % 30);
    }
}
BENCHMARK(BM_DragNodeWithTwentyLines);

// 1,000 elements bound to display values; every step changes every value when `changing`.
struct DisplayNetwork {
    explicit DisplayNetwork(TGraphicNetwork& canvas) {
        canvas.SetDisplayMode(true);
        const int columns = 20;
        for (int i = 0; i < 300; ++i) {
            const int x = 40 + 60 * (i % columns), y = 40 + 60 * (i / columns);
            const std::string id = std::to_string(i);
            if (i % 3 == 0) {
                TGraphicReservoir* reservoir = canvas.AddReservoir(id, x, y);
                reservoir->SetStorageCapacity(100);
                reservoir->BindStorageValues(&volume, &volume, &dead, &minimum, &maximum);
                reservoir->BindTargetValues(&hasTarget, &failed, &volume, &dead);
            } else {
                TGraphicNode* node = canvas.AddNode(id, x, y);
                node->BindConsumptionFlag(&failed);
                node->BindTargetValues(&hasTarget, &failed, &volume, &dead);
            }
        }
        for (int i = 0; i < 400; ++i) {
            const int from = i % 300, to = (i % 300 + 1 + i / 300) % 300;
            canvas.AddPipeByID("p" + std::to_string(i), std::to_string(from), std::to_string(to))
                ->BindFlowValues(&capacity, &flow, &dead);
        }
        for (int i = 0; i < 150; ++i)
            canvas
                .AddRiverByID("r" + std::to_string(i), std::to_string(i), std::to_string((i + columns) % 300))
                ->BindFlowValues(&flow, &dead);
        for (int i = 0; i < 150; ++i) {
            TGraphicInflowElement* child =
                i % 3 ? static_cast<TGraphicInflowElement*>(
                            canvas.AddBoreholeByID("b" + std::to_string(i), std::to_string(i)))
                      : canvas.AddInflowByID("i" + std::to_string(i), std::to_string(i));
            child->BindFlowValues(&capacity, &flow);
        }
    }
    void nextStep(int step) {
        volume = 10 + step % 80;
        flow = 1 + step % 9;
        failed = step % 2;
    }
    double volume = 50, dead = 5, minimum = 20, maximum = 80, capacity = 10, flow = 4;
    bool hasTarget = true, failed = false;
};

void BM_RefreshValuesOfThousandElements(benchmark::State& state) {
    TGraphicNetwork canvas;
    canvas.resize(1280, 960);
    canvas.show();
    DisplayNetwork network(canvas);
    const bool changing = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        if (changing)
            network.nextStep(++step);
        canvas.RefreshValues();
    }
    state.SetLabel(changing ? "every value changes" : "nothing changes");
}
BENCHMARK(BM_RefreshValuesOfThousandElements)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
