/*
 * Centres a spinner in the accent colour in a one-cell grid, so it stays in the middle after a
 * resize.
 */
#include "widgets/ContentWaitWidget.h"

#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"

#include <QGridLayout>

ContentWaitWidget::ContentWaitWidget(QWidget* parent) : QWidget(parent) {
    auto* layout = new QGridLayout(this);
    layout->addWidget(new CircularProgressIndicator(AppColors::accent, this), 0, 0, Qt::AlignCenter);
}
