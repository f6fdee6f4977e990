#pragma once

#include "screens/sommario/AnalisiPeriodicaPager.h"
#include "screens/sommario/InternalAnalisiPeriodicaFragment.h"
#include "shell/BaseAppBarFragment.h"
#include <QDate>

#include <QPointer>
#include <QTabBar>

// "Analisi Periodica": the sales statistics the ERP server computes for a day or a period, by one of
// seven dimensions (tabs). A pager moves day by day around today; the calendar picks a period.
class AnalisiPeriodicaFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    // The pager's page of today; page p shows today + (p - todayPage) days.
    static constexpr int todayPage = 365;
    static inline const QStringList tabTexts = {QStringLiteral("SEDI"),     QStringLiteral("GRUPPI MERC."),
                                                QStringLiteral("ARTICOLI"), QStringLiteral("CLIENTI"),
                                                QStringLiteral("AGENTI"),   QStringLiteral("POSTAZIONI"),
                                                QStringLiteral("UTENTI")};

    explicit AnalisiPeriodicaFragment(BaseFragment view, QWidget* parent = nullptr);

    // The dimension a tab asks for; "sedi" for any other index.
    static QString typeOf(int index);

    QString titleText() const override { return QStringLiteral("Analisi Periodica"); }
    QList<QWidget*> buildActions() override;

    int currentIndex() const { return m_index; }
    QDate today() const { return m_today; }
    QTabBar* tabBar() const { return m_tabBar; }
    AnalisiPeriodicaPager* pager() const { return m_pager; }
    InternalAnalisiPeriodicaFragment* currentPage() const;

    QCoro::Task<> pickDates();
    static void refresh();

protected:
    QWidget* buildHasData() override;

private:
    void onTabChanged(int index);
    QWidget* buildPage(int page) const;

    int m_index = 0;
    QDate m_today;
    QPointer<QTabBar> m_tabBar;
    QPointer<AnalisiPeriodicaPager> m_pager;
};
