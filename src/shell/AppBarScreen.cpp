/*
 * Publishes the screen's title and subtitle through the bloc and passes the other parts empty,
 * while the screen is visible and the bloc still exists.
 */
#include "shell/AppBarScreen.h"

#include "shell/ScaffoldBloc.h"

AppBarScreen::AppBarScreen(ScaffoldBloc* scaffoldBloc, QString title, QWidget* parent)
    : BaseState(parent), m_scaffoldBloc(scaffoldBloc), m_title(std::move(title)) {
    setObjectName(QStringLiteral("screen"));
}

void AppBarScreen::refreshAppBar() {
    if (!isVisible() || !m_scaffoldBloc)
        return;
    m_scaffoldBloc->appBarTitle(titleText(), subtitleText());
    m_scaffoldBloc->appBarActions({});
    m_scaffoldBloc->setFilterDrawer(nullptr);
    m_scaffoldBloc->appBarLeftIcon(nullptr);
}
