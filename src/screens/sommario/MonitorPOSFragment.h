#pragma once

#include "api/MonitorPOS.h"
#include "screens/sommario/TotalsListState.h"

// "Monitor POS": the point-of-sale stations the ERP server reports, read each time, with a totals row
// when there are two or more.
class MonitorPOSFragment : public TotalsListState<MonitorPOS> {
    Q_OBJECT
public:
    explicit MonitorPOSFragment(BaseListFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Monitor POS"); }
    bool searchIcon() const override { return false; }
    bool refreshIcon() const override { return true; }

protected:
    std::unique_ptr<ListModelBloc<MonitorPOS>> createModelsBloc() override;
    QWidget* buildItem(const MonitorPOS& item) override;
    MonitorPOS totalsOf(const QList<MonitorPOS>& stations) const override;
};
