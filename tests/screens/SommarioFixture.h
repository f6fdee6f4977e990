#pragma once

#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class Scaffold;
class ScaffoldBloc;
class ToastHost;

// A company open on this device, reached at the local ERP server, and a window whose page frame shows
// one screen of the point-of-sale area; the area's screens are registered with the shell.
class SommarioFixture : public ::testing::Test {
protected:
    SommarioFixture();
    ~SommarioFixture() override;

    // This device's parameters with the summary right and the columns, loaded as the current ones.
    void openParams(const QVariantMap& columns = {});
    // Shows the screen in the window's page frame, at that width.
    void showScreen(QWidget* screen, int width = 400);

    QString title() const;
    QStringList actionNames() const;
    QWidget* action(const QString& name) const;
    QStringList toasts() const;
    // The visible widgets of that class below `root`, top to bottom.
    template <typename W> static QList<W*> shown(const QWidget* root, const QString& name = QString());

    FakeErpServer server;
    ErpTestCompany erp{server};
    CompanyDbFixture company;
    ParamsFixture params{company, QStringLiteral("DEVICE-TEST")};
    QWidget window;
    Scaffold* scaffold;
    std::unique_ptr<ScaffoldBloc> bloc;
    ToastHost* toastHost;
};

template <typename W> QList<W*> SommarioFixture::shown(const QWidget* root, const QString& name) {
    QList<W*> found;
    for (W* widget : root->findChildren<W*>(name))
        if (widget->isVisible())
            found << widget;
    std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    return found;
}
