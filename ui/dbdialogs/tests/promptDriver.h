#pragma once

#include "ui/dbdialogs/frmLoginPrompt.h"

#include <QObject>
#include <deque>
#include <functional>

namespace db_testing {

// Plays the user at the login form: each time the form is shown, the next scripted step runs on it
// once the modal loop is running. Without a step left the form is cancelled.
class PromptDriver : public QObject {
public:
    using Step = std::function<void(db::TFrmLoginPrompt&)>;

    PromptDriver();
    ~PromptDriver() override;

    void then(Step step) { steps_.push_back(std::move(step)); }
    int shown() const { return shown_; }

    // Steps for the common answers.
    static Step fillAndConfirm(const QString& user, const QString& password, const QString& database,
                               const QString& server, const QString& port);
    static Step confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<Step> steps_;
    int shown_ = 0;
};

} // namespace db_testing
