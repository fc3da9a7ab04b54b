#pragma once

#include <QLabel>
#include <QString>

namespace ui {

// A link label: blue, underlined, with the hand cursor; a click opens its URL in the system's browser
// and then runs the label's own click handling.
class TKvURLLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE SetURL)

public:
    explicit TKvURLLabel(QWidget* parent = nullptr);

    const QString& URL() const { return url_; }
    // The caption follows the URL while it is empty or shows the old URL.
    void SetURL(const QString& url);
    // An empty caption shows the URL instead.
    void SetCaption(const QString& caption);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString url_;
};

} // namespace ui
