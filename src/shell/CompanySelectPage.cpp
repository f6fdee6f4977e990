#include "shell/CompanySelectPage.h"

#include <QLabel>
#include <QVBoxLayout>

CompanySelectPage::CompanySelectPage(QWidget* parent) : QWidget(parent) {
    auto* title = new QLabel(QStringLiteral("SELEZIONE AZIENDA"), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white;"));

    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(40);
    layout->addWidget(title);
    layout->addStretch();
}
