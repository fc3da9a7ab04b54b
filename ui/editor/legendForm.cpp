#include "ui/editor/legendForm.h"

#include "platform/catalogue.h"
#include "ui/common/bgrColor.h"
#include "ui/common/formTranslation.h"
#include "ui/editor/childElements.h"
#include "ui/editor/graphicNetwork.h"
#include "ui/editor/nodeElements.h"
#include "ui/editor/polylineElements.h"
#include "ui/editor/reservoirElement.h"

#include <QFrame>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <span>

namespace ui {

namespace {

using platform::N_;

enum class SampleKind { Frame, Swatch, Line, DottedLine, Value };

struct Sample {
    SampleKind kind;
    QColor color;
    const char* text;
};

const QColor kTargetShade = colorFromBgr(0xC8C8FF);
const QColor kDeficitShade = colorFromBgr(0x6464FF);
const QColor kMaroon(128, 0, 0);
const QColor kAqua(0, 255, 255);
const QColor kOlive(128, 128, 0);
const QColor kTeal(0, 128, 128);
const QColor kFuchsia(255, 0, 255);

const Sample kJunctionSamples[] = {
    {SampleKind::Frame, Qt::red, N_("Failure")},
    {SampleKind::Swatch, kMaroon, N_("Water consumption")},
    {SampleKind::Value, kTargetShade, N_("Aggregated water consumption target")},
    {SampleKind::Value, kDeficitShade, N_("Aggregated water consumption deficit")},
};

const Sample kReservoirSamples[] = {
    {SampleKind::Frame, Qt::red, N_("Failure")},
    {SampleKind::Swatch, kAqua, N_("Actual level ")},
    {SampleKind::Line, Qt::black, N_("Dead volume")},
    {SampleKind::DottedLine, Qt::black, N_("Target storage")},
    {SampleKind::Line, Qt::red, N_("Minimum/maximum target storage")},
    {SampleKind::Value, QColor(), N_("Surplus/deficit regarding min/max target")},
    {SampleKind::Value, kAqua, N_("Actual storage")},
    {SampleKind::Value, QColor(), N_("Target storage value")},
    {SampleKind::Value, kTargetShade, N_("Aggregated water consumption target")},
    {SampleKind::Value, kDeficitShade, N_("Aggregated water consumption deficit")},
};

const Sample kConduitSamples[] = {
    {SampleKind::Frame, Qt::red, N_("Failure")},
    {SampleKind::Swatch, Qt::blue, N_("Water transportation via gravity")},
    {SampleKind::Swatch, kFuchsia, N_("Water transportation via pumping")},
    {SampleKind::Value, kOlive, N_("Leakage")},
    {SampleKind::Value, kAqua, N_("Actual discharge")},
    {SampleKind::Value, kTeal, N_("Discharge capacity")},
};

const Sample kBoreholeSamples[] = {
    {SampleKind::Value, kAqua, N_("Actual discharge")},
    {SampleKind::Value, kTeal, N_("Pumping capacity")},
};

const Sample kRiverSamples[] = {
    {SampleKind::Value, kAqua, N_("Actual discharge")},
};

constexpr int kPictureSize = 32;

// The symbols are drawn by a canvas of their own, so that the legend shows exactly what a canvas draws.
class SymbolCanvas {
public:
    SymbolCanvas() {
        auto* up = canvas_.AddNode("up", 0, 0);
        auto* down = canvas_.AddNode("down", 200, 0);
        auto* riverNode = canvas_.AddRiverNode("riverNode", 400, 0);
        auto* stored = canvas_.AddReservoir("reservoir", 600, 0);
        reservoir = stored;
        junction = up;
        plant = canvas_.AddWaterTreatmentPlant("plant", 1000, 0);
        pipe = canvas_.AddPipe("pipe", up, down);
        pump = canvas_.AddPump("pump", up, down);
        turbine = canvas_.AddTurbine("turbine", up, down);
        river = canvas_.AddRiver("river", riverNode, stored);
        borehole = canvas_.AddBorehole("borehole", down);
        inflow = canvas_.AddInflow("inflow", riverNode);
        for (int i = 0; i < canvas_.GetElementCount(); ++i)
            canvas_.GetElement(i)->SetShowName(false);
    }

    // The element alone on a transparent square, scaled to fit.
    QPixmap Picture(const TGraphicNetworkElement& element) {
        QPixmap picture(kPictureSize, kPictureSize);
        picture.fill(Qt::transparent);
        QRectF source = element.sceneBoundingRect();
        const qreal side = std::max(source.width(), source.height());
        source = QRectF(source.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < canvas_.GetElementCount(); ++i)
            canvas_.GetElement(i)->setVisible(canvas_.GetElement(i) == &element);
        canvas_.scene()->render(&painter, QRectF(picture.rect()), source);
        return picture;
    }

    TGraphicNetworkElement* junction;
    TGraphicNetworkElement* reservoir;
    TGraphicNetworkElement* plant;
    TGraphicNetworkElement* pipe;
    TGraphicNetworkElement* pump;
    TGraphicNetworkElement* turbine;
    TGraphicNetworkElement* river;
    TGraphicNetworkElement* borehole;
    TGraphicNetworkElement* inflow;

private:
    TGraphicNetwork canvas_;
};

QPixmap samplePicture(const Sample& sample) {
    QPixmap picture(40, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    switch (sample.kind) {
    case SampleKind::Frame:
        painter.setPen(QPen(sample.color, 2));
        painter.drawRect(QRectF(1, 1, 38, 14));
        break;
    case SampleKind::Swatch:
        painter.fillRect(picture.rect(), sample.color);
        break;
    case SampleKind::Line:
    case SampleKind::DottedLine:
        painter.setPen(QPen(sample.color, 1, sample.kind == SampleKind::Line ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(0, 8, 40, 8);
        break;
    case SampleKind::Value:
        if (sample.color.isValid())
            painter.fillRect(picture.rect(), sample.color);
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("99.99"));
        break;
    }
    return picture;
}

QLabel* pictureLabel(const QPixmap& picture, QWidget& owner) {
    auto* label = new QLabel(&owner);
    label->setPixmap(picture);
    return label;
}

void addSection(QVBoxLayout& layout, QWidget& owner, const char* heading, const QPixmap& symbol,
                std::span<const Sample> samples) {
    if (layout.count() > 0) {
        auto* bevel = new QFrame(&owner);
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        layout.addWidget(bevel);
    }
    auto* grid = new QGridLayout;
    auto* title = new QLabel(QString::fromUtf8(heading), &owner);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(pictureLabel(symbol, owner), 0, 2, std::max<int>(1, static_cast<int>(samples.size()) + 1),
                    1, Qt::AlignRight | Qt::AlignTop);
    int row = 1;
    for (const Sample& sample : samples) {
        grid->addWidget(pictureLabel(samplePicture(sample), owner), row, 0);
        grid->addWidget(new QLabel(QString::fromUtf8(sample.text), &owner), row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout.addLayout(grid);
}

} // namespace

TFrmLegend::TFrmLegend(QWidget* owner) : TIForm(owner) {
    setObjectName("FrmLegend");
    setWindowTitle(QString::fromUtf8(N_("Legend")));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    SymbolCanvas symbols;
    addSection(*layout, *this, N_("Junctions:"), symbols.Picture(*symbols.junction), kJunctionSamples);
    addSection(*layout, *this, N_("Reservoirs:"), symbols.Picture(*symbols.reservoir), kReservoirSamples);
    addSection(*layout, *this, N_("Water Treatment Plants:"), symbols.Picture(*symbols.plant), {});
    addSection(*layout, *this, N_("Aqueducts:"), symbols.Picture(*symbols.pipe), {});
    addSection(*layout, *this, N_("Pumps:"), symbols.Picture(*symbols.pump), {});
    addSection(*layout, *this, N_("Turbines:"), symbols.Picture(*symbols.turbine), kConduitSamples);
    addSection(*layout, *this, N_("Boreholes:"), symbols.Picture(*symbols.borehole), kBoreholeSamples);
    addSection(*layout, *this, N_("Inflows:"), symbols.Picture(*symbols.inflow), {});
    addSection(*layout, *this, N_("River segments:"), symbols.Picture(*symbols.river), kRiverSamples);
    translateForm(*this);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace ui
