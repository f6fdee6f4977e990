/*
 * Hosts the summary page and four list pages behind a tab bar placed under the app bar. A tab
 * change stores the index, shows the page and rebuilds the app bar actions, which depend on that
 * index. List pages are created on first showing, so m_lists has empty slots until then.
 * Confirming the day renews the refresh key for the totals and tells the existing lists to reload.
 */
#include "screens/sommario/SommarioFragment.h"

#include "models/Sommario.h"
#include "screens/sommario/AppBarTabBar.h"
#include "screens/sommario/SommarioPageList.h"
#include "screens/sommario/SommarioPageRiepilogo.h"
#include "shell/ScaffoldBloc.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DialogsCommon.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>

SommarioFragment::SommarioFragment(BaseFragment view, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_refreshKey(newRefreshKey()) {
    setObjectName(QStringLiteral("sommarioFragment"));
    // Needs this->view(), as the parameter of the same name has been moved from. Without a
    // scaffold bloc there is no tab bar, and the index stays 0.
    if (ScaffoldBloc* bloc = this->view().scaffoldBloc) {
        auto* tabs = new AppBarTabBar(tabTexts);
        connect(tabs, &QTabBar::currentChanged, this, &SommarioFragment::onTabChanged);
        m_tabBar = tabs;
        bloc->appBarBottom(tabs);
    }
}

QString SommarioFragment::newRefreshKey() {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString key;
    for (int i = 0; i < 20; ++i)
        key += letters.at(QRandomGenerator::global()->bounded(letters.size()));
    return key;
}

QList<QWidget*> SommarioFragment::buildActions() {
    if (m_index != 0)
        return {};
    auto* conferma = new QPushButton(QStringLiteral("CONFERMA"));
    conferma->setObjectName(QStringLiteral("confermaButton"));
    conferma->setFlat(true);
    conferma->setCursor(Qt::PointingHandCursor);
    conferma->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: 500; padding: 0 12px; "
                                           "border: none; background: transparent; }"));
    QPointer<SommarioFragment> self(this);
    // The fragment is held by a QPointer because the button is handed out and the two may not be
    // destroyed together.
    connect(conferma, &QPushButton::clicked, conferma, [self] {
        if (self)
            self->conferma();
    });
    return {conferma};
}

void SommarioFragment::filtersChanged() {
    // The key is stored even before the summary page exists; buildHasData then passes the latest
    // one.
    m_refreshKey = newRefreshKey();
    if (m_riepilogo)
        m_riepilogo->setRefreshKey(m_refreshKey);
}

SommarioPageList* SommarioFragment::pageList(int index) const {
    // Slot 0 is never filled, since the first tab is the summary page; other indexes out of range
    // also give null.
    return index >= 1 && index <= 4 ? m_lists.at(index).data() : nullptr;
}

QWidget* SommarioFragment::buildHasData() {
    if (!m_pages) {
        m_pages = new QStackedWidget;
        m_pages->setObjectName(QStringLiteral("sommarioPages"));
        m_riepilogo = new SommarioPageRiepilogo(m_refreshKey);
        m_pages->addWidget(m_riepilogo);
        // The list pages are made when their tab is first shown.
        for (int index = 1; index < tabTexts.size(); ++index)
            m_pages->addWidget(new QWidget);
        // The tab may have changed before the pages existed, when showPage could only return; this
        // catches up.
        showPage(m_index);
    }
    return m_pages;
}

void SommarioFragment::onTabChanged(int index) {
    // QTabBar reports -1 when it has no current tab.
    if (index == m_index || index < 0)
        return;
    m_index = index;
    showPage(index);
    refreshAppBar();
}

void SommarioFragment::showPage(int index) {
    if (!m_pages)
        return;
    // Without the check for 0, the empty first slot would get the summary page replaced by a list.
    if (index > 0 && !m_lists.at(index)) {
        auto* page = new SommarioPageList(index);
        QWidget* placeholder = m_pages->widget(index);
        // Inserting at 2 pushes the placeholder to 3, and removing it restores the later
        // positions, so page and tab indexes stay equal. removeWidget does not delete, hence the
        // deleteLater.
        m_pages->insertWidget(index, page);
        m_pages->removeWidget(placeholder);
        placeholder->deleteLater();
        m_lists[index] = page;
    }
    m_pages->setCurrentIndex(index);
}

QCoro::Task<> SommarioFragment::conferma() {
    QPointer<SommarioFragment> self(this);
    auto asking = confirmDeletionDialog(this, QStringLiteral("Azzerare i dati del prospetto?"),
                                        QStringLiteral("Azzera"), QStringLiteral("Conferma prospetto"));
    const bool confirmed = co_await std::move(asking);
    // The fragment can be destroyed while the coroutine is suspended, so self is checked after
    // each wait before any member is touched.
    if (!self || !confirmed)
        co_return;
    WidgetViewContext context(this);
    auto confirming = Sommario::confirm(context);
    const std::optional<bool> done = co_await std::move(confirming);
    // No value ends the action without a message; false shows an error, and true goes on to
    // refresh.
    if (!self || !done)
        co_return;
    if (!*done) {
        context.toastError(QStringLiteral("Si è verificato un errore"));
        co_return;
    }
    filtersChanged();
    // The closed rows leave the lists too.
    for (const auto& page : m_lists)
        if (page)
            page->filtersChanged();
}
