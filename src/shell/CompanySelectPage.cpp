/*
 * Fills the column supplied by the base page from top to bottom, with fixed gaps around the title;
 * the list loads its own rows when it is constructed.
 */
#include "shell/CompanySelectPage.h"

#include "shell/CompanyListWidget.h"
#include "shell/HeaderLogo.h"
#include "shell/SimpleAppBar.h"
#include "shell/VersionInformation.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* companySelectionTitle() {
    auto* title = new QLabel(QStringLiteral("SELEZIONE AZIENDA"));
    title->setObjectName(QStringLiteral("CompanySelectionTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(CompanySelectPage::titlePixelSize);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white;"));
    return title;
}
} // namespace

CompanySelectPage::CompanySelectPage(QWidget* parent) : PrimaryPage(parent), m_list(new CompanyListWidget) {
    QVBoxLayout* layout = column();
    layout->addWidget(new SimpleAppBar);
    layout->addWidget(new VersionInformation(topSpace));
    layout->addWidget(new HeaderLogo);
    layout->addSpacing(20);
    layout->addWidget(companySelectionTitle());
    layout->addSpacing(8);
    // The stretch of 1 gives the list the spare height, so a long list scrolls within itself while
    // the title stays in place.
    layout->addWidget(m_list, 1);
}
