#pragma once

#include "ScreenWindow.h"

#include <QStringList>
#include <QWidget>

// A company open on this device, reached at the local ERP server, and a window whose page frame shows
// one screen of the point-of-sale area; the area's screens are registered with the shell.
class SommarioFixture : public ScreenFixture {
protected:
    SommarioFixture();
    ~SommarioFixture() override;

    // This device's parameters with the summary right and the columns, loaded as the current ones.
    void openParams(const QVariantMap& columns = {});
    // Shows the screen in the window's page frame, at that width.
    void showScreen(QWidget* screen, int width = 400);

    // The visible widgets of that class below `root`, top to bottom.
    template <typename W> static QList<W*> shown(const QWidget* root, const QString& name = QString());
};

template <typename W> QList<W*> SommarioFixture::shown(const QWidget* root, const QString& name) {
    return ScreenWindow::topToBottom(root->findChildren<W*>(name));
}
