#pragma once

#include "screens/sommario/SommarioPageList.h"
#include "screens/sommario/SommarioPageRiepilogo.h"
#include "shell/BaseAppBarFragment.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <array>

// "Prospetto giornaliero": the point-of-sale summary of the open cash shift, its totals and its rows by
// kind in five tabs. CONFERMA, on the totals tab, closes the day.
class SommarioFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    static inline const QStringList tabTexts = {QStringLiteral("RIEPILOGO"), QStringLiteral("DOC. EMESSI"),
                                                QStringLiteral("INCASSI"), QStringLiteral("DOC. RICEVUTI"),
                                                QStringLiteral("PAGAMENTI")};

    explicit SommarioFragment(BaseFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Prospetto giornaliero"); }
    QList<QWidget*> buildActions() override;
    // A new refresh key: the totals are read again.
    void filtersChanged() override;

    int currentIndex() const { return m_index; }
    QString refreshKey() const { return m_refreshKey; }
    // The tab bar published under the app bar.
    QTabBar* tabBar() const { return m_tabBar; }
    SommarioPageRiepilogo* riepilogo() const { return m_riepilogo; }
    // The list page of index 1 to 4 once it has been shown; null before.
    SommarioPageList* pageList(int index) const;

    QCoro::Task<> conferma();

protected:
    QWidget* buildHasData() override;

private:
    static QString newRefreshKey();
    void onTabChanged(int index);
    void showPage(int index);

    int m_index = 0;
    QString m_refreshKey;
    QPointer<QTabBar> m_tabBar;
    QPointer<QStackedWidget> m_pages;
    QPointer<SommarioPageRiepilogo> m_riepilogo;
    std::array<QPointer<SommarioPageList>, 5> m_lists;
};
