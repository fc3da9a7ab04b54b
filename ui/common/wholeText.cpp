#include "ui/common/wholeText.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace ui {

namespace {

// What a line edit keeps beside its text: two pixels each side and one for the cursor.
constexpr int kTextPadding = 2 * 2 + 1;

} // namespace

void SetWholeText(QLineEdit& field, const QString& text) {
    field.setText(text);
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QMargins margins = field.textMargins();
    const int content =
        field.fontMetrics().horizontalAdvance(text) + kTextPadding + margins.left() + margins.right();
    const QSize size =
        field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(content, field.height()), &field);
    field.setMinimumWidth(std::max(field.minimumWidth(), size.width()));
}

} // namespace ui
