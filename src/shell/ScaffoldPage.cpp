/*
 * Joins a frame to its own app bar channel: a signal from the channel makes the frame redraw, and
 * a screen becomes the frame's body.
 */
#include "shell/ScaffoldPage.h"

#include "shell/AppBarProvider.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"

#include <QAbstractButton>
#include <QVBoxLayout>

ScaffoldPage::ScaffoldPage(QWidget* parent)
    : BaseState(parent), m_scaffoldKey(new Scaffold(this)),
      m_scaffoldBloc(std::make_unique<ScaffoldBloc>(m_scaffoldKey)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffoldKey);
    connect(m_scaffoldBloc.get(), &ScaffoldBloc::appBarPublished, m_scaffoldKey,
            [this](const AppBarProvider* provider) { m_scaffoldKey->redraw(*provider); });
    // Nothing has been published yet, so the first drawing uses the provider's initial state.
    m_scaffoldKey->redraw(m_scaffoldBloc->provider());
}

// The screen goes with the frame, before the channel it publishes to.
ScaffoldPage::~ScaffoldPage() {
    // Left to the QWidget destructor, the frame would go after the members, with the channel
    // already deleted.
    delete m_scaffoldKey;
}

// Null both when there is no left icon and when it is not a button.
QAbstractButton* ScaffoldPage::backControl() const {
    return qobject_cast<QAbstractButton*>(m_scaffoldBloc->provider().leftIcon.data());
}

void ScaffoldPage::setScreen(QWidget* screen) {
    screen->setParent(m_scaffoldKey);
    m_scaffoldKey->setBody(screen);
}

void ScaffoldPage::doneEventBus() {
    m_scaffoldBloc->dispose();
}
