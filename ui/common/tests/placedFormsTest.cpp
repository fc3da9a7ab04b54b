#include "testForms.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacedFormsTest, AnLFormOpensWithItsInitialClientAreaWhateverItsDesignSize) {
    ui_test::ComponentTestForm form;
    EXPECT_EQ(form.size(), QSize(585, 416));
    EXPECT_EQ(form.pos(), QPoint(150, 120));
    form.show();
    EXPECT_EQ(form.size(), QSize(585, 416));
}

TEST(PlacedFormsTest, AnIFormTakesItsInitialOuterSize) {
    ui_test::LayoutTestDialog dialog;
    EXPECT_EQ(dialog.pos(), QPoint(60, 40));
    EXPECT_EQ(dialog.frameGeometry().size(), QSize(250, 180));
}

} // namespace
