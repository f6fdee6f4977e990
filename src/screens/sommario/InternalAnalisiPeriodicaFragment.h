#pragma once

#include "models/AnalisiPeriodica.h"
#include "screens/sommario/TotalsListState.h"

#include <QPointer>

class QHBoxLayout;

// One day's page of the periodic analysis: the lines of the filters' dimension ("type") and period
// ("dateFrom", "dateTo"), read from the ERP server in one answer, under a bar with the period.
class InternalAnalisiPeriodicaFragment : public TotalsListState<AnalisiPeriodica> {
    Q_OBJECT
public:
    static constexpr int dateBarHeight = 32;
    static inline const QColor weekdayColor = QColor::fromRgba(0xFF616161);

    InternalAnalisiPeriodicaFragment(int page, QVariantMap filters, QWidget* parent = nullptr);

    int page() const { return m_page; }
    bool searchIcon() const override { return false; }
    // The bar over the lines; empty until the lines are loaded.
    QWidget* dateBar() const { return m_dateBar; }

protected:
    std::unique_ptr<ListModelBloc<AnalisiPeriodica>> createModelsBloc() override;
    QWidget* buildHasData() override;
    QWidget* buildItem(const AnalisiPeriodica& item) override;
    AnalisiPeriodica totalsOf(const QList<AnalisiPeriodica>& lines) const override;

private:
    void updateDateBar();

    int m_page;
    QPointer<QWidget> m_column;
    QPointer<QWidget> m_dateBar;
    QHBoxLayout* m_dateBarLayout = nullptr;
};
