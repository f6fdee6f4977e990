/*
 * Fills the page's background through its palette and gives subclasses a column without margins or
 * spacing for their content.
 */
#include "shell/PrimaryPage.h"

#include "widgets/AppColors.h"

#include <QVBoxLayout>

PrimaryPage::PrimaryPage(QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this)) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, AppColors::primary);
    setPalette(colours);
    setAutoFillBackground(true);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}
