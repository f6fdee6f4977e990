/*
 * Stands in for a detail page with a fixed notice: the constructor keeps the title and subtitle
 * that the overrides return, and buildHasData() supplies the body.
 */
#include "screens/clienti/ClientiFornitoriPlaceholderPage.h"

#include "widgets/ContentInfoWidget.h"

ClientiFornitoriPlaceholderPage::ClientiFornitoriPlaceholderPage(BaseFragment view, QString title,
                                                                 QString subtitle, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_title(std::move(title)),
      m_subtitle(std::move(subtitle)) {
    setObjectName(QStringLiteral("placeholderPage"));
}

QWidget* ClientiFornitoriPlaceholderPage::buildHasData() {
    return new ContentInfoWidget(notAvailable);
}
