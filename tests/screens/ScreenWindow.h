#pragma once

#include "shell/BaseListFragment.h"
#include "shell/DetailPage.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

class Scaffold;
class ScaffoldBloc;
class ToastHost;

// A window whose page frame redraws from its bloc's app bar, with the toast host over it.
class ScreenWindow : public QWidget {
public:
    ScreenWindow();
    ~ScreenWindow() override;

    // A list's view whose app bar is the window's.
    BaseListFragment listView() const;
    // Shows the widget in the page frame, the window at that width.
    void showBody(QWidget* body, int width);
    // Gives the frame the main drawer's button, as the home page has it: the window's first control,
    // where the focus goes by itself when a page that held it closes.
    void showDrawerButton();

    // Tears down the screens of the window and of the other top-level windows and deletes what they
    // left; a fixture calls it before it resets what the screens use. Calling it again is harmless.
    void tearDown();

    QString title() const;
    QStringList actionNames() const;
    QWidget* action(const QString& name) const;
    QStringList toasts() const;

    // The detail host shown over the window, its screen and its app bar.
    static DetailPage* detailPage();
    template <typename S> static S* detail();
    static QStringList detailActions();
    static QWidget* detailAction(const QString& name);
    static QWidget* detailLeftIcon();
    // Until the widget lies wholly in its window: a page still sliding in on a busy machine would move it
    // from under a drag.
    static void waitInPlace(QWidget* widget);
    // Drags the row from its right edge leftwards over 60 % of its width, as a delete swipe, once the row
    // is in place.
    static void swipeAway(QWidget* row);
    // A tap where the widget is seen: whatever lies on top there (a dialog's barrier) takes it.
    static void tapWhereSeen(QWidget* widget);
    // As a person picks a filter record: opens the list's filter drawer with its button, taps the row
    // of that title and, on the selection page that comes up, the record of that text.
    void pickFilter(const QString& rowTitle, const QString& record) const;

    // The visible ones of the widgets, top to bottom.
    template <typename W> static QList<W*> topToBottom(const QList<W*>& widgets);

    Scaffold* const scaffold;
    const std::unique_ptr<ScaffoldBloc> bloc;
    ToastHost* const toastHost;
};

// The window's helpers under the fixture's own names, so that test bodies call them unqualified.
class ScreenWindowHelpers {
public:
    virtual ~ScreenWindowHelpers() = default;

protected:
    virtual const ScreenWindow& screenWindow() const = 0;

    QString title() const { return screenWindow().title(); }
    QStringList actionNames() const { return screenWindow().actionNames(); }
    QWidget* action(const QString& name) const { return screenWindow().action(name); }
    QStringList toasts() const { return screenWindow().toasts(); }
    static DetailPage* detailPage() { return ScreenWindow::detailPage(); }
    static QStringList detailActions() { return ScreenWindow::detailActions(); }
    static QWidget* detailAction(const QString& name) { return ScreenWindow::detailAction(name); }
    static QWidget* detailLeftIcon() { return ScreenWindow::detailLeftIcon(); }
    static void swipeAway(QWidget* row) { ScreenWindow::swipeAway(row); }
    void pickFilter(const QString& rowTitle, const QString& record) const {
        screenWindow().pickFilter(rowTitle, record);
    }
};

// A company open on this device, reached at the local ERP server, and a screen window.
class ScreenFixture : public ::testing::Test, public ScreenWindowHelpers {
protected:
    const ScreenWindow& screenWindow() const override { return window; }

    FakeErpServer server;
    ErpTestCompany erp{server};
    CompanyDbFixture company;
    ParamsFixture params{company, QStringLiteral("DEVICE-TEST")};
    // Declared after the company and the parameters, so that its screens go before them.
    ScreenWindow window;
    Scaffold* const scaffold = window.scaffold;
    const std::unique_ptr<ScaffoldBloc>& bloc = window.bloc;
    ToastHost* const toastHost = window.toastHost;
};

template <typename S> S* ScreenWindow::detail() {
    DetailPage* page = detailPage();
    return page ? page->findChild<S*>() : nullptr;
}

template <typename W> QList<W*> ScreenWindow::topToBottom(const QList<W*>& widgets) {
    QList<W*> shown;
    for (W* widget : widgets)
        if (widget->isVisible())
            shown << widget;
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    return shown;
}
