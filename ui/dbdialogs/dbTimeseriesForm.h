#pragma once

#include "ui/common/iComponent.h"
#include "ui/dbdialogs/frmTimeseries.h"

#include <QPointer>
#include <cstdint>
#include <functional>

namespace db {

class TDBConnection;

// The component a form carries to let the user pick a stored series: it makes the browser window,
// shows it modally and hands the chosen id to OnDataClick.
class TDbTimeseriesForm : public ui::TIComponent {
    Q_OBJECT

public:
    explicit TDbTimeseriesForm(QObject* owner = nullptr);
    ~TDbTimeseriesForm() override;

    TDBConnection* Connection = nullptr;
    TTimeseriesFormOwnerType OwnerType = TTimeseriesFormOwnerType::tfotGeneric;
    bool DataButton = false;
    QString DataButtonCaption;
    bool RemarksButton = false;
    bool EventsButton = false;
    bool ParentsButton = false;
    bool GraphButton = false;
    std::function<void(TDbTimeseriesForm& sender, std::int32_t id)> OnDataClick;
    // "Print synoptic table": the window has no printing of its own.
    std::function<void(TDbTimeseriesForm& sender)> OnPrintClick;
    std::int32_t InitialID = 0;

    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    TFrmTimeseries* Form() const { return form_; }
    void CreateForm();
    // Reads the rows and shows the window modally on InitialID, which is 0 again afterwards. A window
    // that cannot read its rows is not shown: the failure passes on.
    void Execute();
    void ReleaseForm();
    void DataClick();
    void PrintClick();

private:
    QPointer<TFrmTimeseries> form_;
    bool readOnly_ = false;
};

} // namespace db
