#pragma once

#include "models/SommariCasse.h"
#include "shell/BaseFragmentState.h"

#include <QMap>
#include <optional>

// The totals page of the daily summary: documents issued and received, cash-ins and payments, and the
// sum of each cash register. The totals are read once per refresh key.
class SommarioPageRiepilogo : public BaseFragmentState {
    Q_OBJECT
public:
    explicit SommarioPageRiepilogo(QString refreshKey, QWidget* parent = nullptr);

    // A new key reads the totals again.
    void setRefreshKey(const QString& refreshKey);
    bool totalsLoaded() const { return m_loadedKey == m_refreshKey; }

protected:
    QWidget* buildHasData() override;

private:
    struct Totals {
        QMap<QString, double> totals;
        QList<SommariCasse> casse;
    };

    QCoro::Task<> loadTotals(QString refreshKey);
    QWidget* buildTotals() const;

    QString m_refreshKey;
    QString m_loadedKey;
    bool m_loading = false;
    bool m_building = false;
    bool m_failed = false;
    Totals m_totals;
};
