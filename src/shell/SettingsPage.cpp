/*
 * Shows the settings list under a titled app bar, and sends the back button, Escape and the back
 * key through one goBack() that asks the app to pop the page.
 */
#include "shell/SettingsPage.h"

#include "shell/OVMApp.h"
#include "shell/ScaffoldBloc.h"
#include "shell/SettingsState.h"
#include "widgets/AppIcons.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {
constexpr int backIconSize = 24;
}

SettingsPage::SettingsPage(QWidget* parent) : ScaffoldPage(parent) {
    setObjectName(QStringLiteral("settingsPage"));
    setWindowTitle(QStringLiteral("Impostazioni"));
    m_state = new SettingsState;
    setScreen(m_state);
    scaffoldBloc().appBarTitle(QStringLiteral("Impostazioni"));
    scaffoldBloc().appBarLeftIcon(backButton());
}

// The button has no parent until appBarLeftIcon() hands it to the channel.
QWidget* SettingsPage::backButton() {
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Indietro"));
    back->setAutoRaise(true);
    // A click then leaves the keyboard focus where it was, so the page goes on receiving keys.
    back->setFocusPolicy(Qt::NoFocus);
    back->setIcon(AppIcons::icon(AppIcons::Icon::ArrowBack, backIconSize, Qt::white));
    back->setIconSize(QSize(backIconSize, backIconSize));
    connect(back, &QToolButton::clicked, this, &SettingsPage::goBack);
    return back;
}

void SettingsPage::goBack() {
    OVMApp* app = OVMApp::instance();
    // A second press when another page is already current does nothing, so it cannot pop that page
    // too.
    if (app && app->currentPage() == this)
        app->pop();
}

void SettingsPage::showEvent(QShowEvent* event) {
    ScaffoldPage::showEvent(event);
    // The keys reach the page, so that Escape and the back key work at once.
    if (!isAncestorOf(window()->focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void SettingsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Once accepted, the key does not travel on to the parent widgets.
        event->accept();
        goBack();
        return;
    }
    ScaffoldPage::keyPressEvent(event);
}
