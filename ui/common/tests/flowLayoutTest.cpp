// A row that wraps: items in their order, on one line where there is room, else on further lines, never
// over each other nor past the row's edge.
#include "ui/common/flowLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A row as a form's design gives it: a label with its field, two buttons, a label, a field and a button,
// each group a row of its own.
struct Row {
    QWidget box;
    std::vector<QWidget*> items;

    Row() {
        auto* row = new QHBoxLayout(&box);
        const auto group = [&](std::vector<QWidget*> widgets) {
            auto* nested = new QHBoxLayout;
            for (QWidget* widget : widgets) {
                nested->addWidget(widget);
                items.push_back(widget);
            }
            row->addLayout(nested);
        };
        group({new QLabel("Coefficient"), new QLineEdit("1")});
        group({new QPushButton("Historic mean"), new QPushButton("Copy historic")});
        group({new QLabel("Specific year"), new QLineEdit, new QPushButton("Apply")});
        ui::WrapRow(box);
    }

    // The lines the row takes: the distinct tops of its groups.
    int lines() const {
        std::vector<int> tops;
        for (int index = 0; index < box.layout()->count(); ++index) {
            const int top = box.layout()->itemAt(index)->geometry().top();
            if (std::find(tops.begin(), tops.end(), top) == tops.end())
                tops.push_back(top);
        }
        return static_cast<int>(tops.size());
    }
};

TEST(FlowLayoutTest, ARowWrapsByItsGroupsWhenNarrowAndKeepsEveryItemInside) {
    Row row;
    ASSERT_NE(dynamic_cast<ui::TFlowLayout*>(row.box.layout()), nullptr);
    EXPECT_EQ(row.box.layout()->count(), 3);
    const QSize oneLine = row.box.layout()->sizeHint();
    const int narrow = row.box.layout()->minimumSize().width();
    EXPECT_LT(narrow, oneLine.width() / 2);
    struct Case {
        int width;
        int lines;
    };
    row.box.show();
    for (const Case c : {Case{oneLine.width(), 1}, Case{narrow, 3}}) {
        row.box.resize(c.width, row.box.layout()->heightForWidth(c.width));
        EXPECT_EQ(row.lines(), c.lines) << c.width;
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            const QRect at = row.items[i]->geometry();
            EXPECT_TRUE(row.box.rect().contains(at)) << c.width << " item " << i;
            for (std::size_t j = i + 1; j < row.items.size(); ++j)
                EXPECT_FALSE(at.intersects(row.items[j]->geometry()))
                    << c.width << " items " << i << ", " << j;
        }
        // A group's items stay together on their line, in their order.
        EXPECT_NEAR(row.items[0]->geometry().center().y(), row.items[1]->geometry().center().y(), 1);
        EXPECT_LT(row.items[0]->x(), row.items[1]->x());
        EXPECT_LT(row.items[5]->x(), row.items[6]->x());
    }
    EXPECT_GT(row.box.layout()->heightForWidth(narrow), row.box.layout()->heightForWidth(oneLine.width()));
}

} // namespace
