/*
 * Lays out a fixed-height spinner box and a wrapping label side by side. The label is the part
 * that changes, reached through message().
 */
#include "widgets/SpinnerMessageRow.h"

#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int spinnerBoxHeight = 60;
constexpr int spinnerGap = 20;
} // namespace

SpinnerMessageRow::SpinnerMessageRow(const QString& message, int maxLines, QWidget* parent)
    : QWidget(parent), m_message(new QLabel(message, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spinnerGap);
    auto* spinnerBox = new QWidget(this);
    spinnerBox->setFixedHeight(spinnerBoxHeight);
    auto* boxLayout = new QHBoxLayout(spinnerBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Centred in its box, the spinner keeps its own size.
    boxLayout->addWidget(new CircularProgressIndicator(AppColors::accent, spinnerBox), 0, Qt::AlignCenter);
    layout->addWidget(spinnerBox);
    m_message->setWordWrap(true);
    // The limit is worked out once from the font at construction: 3 lines of 16 pixels give 48. A
    // font set later does not change it.
    m_message->setMaximumHeight(m_message->fontMetrics().lineSpacing() * maxLines);
    layout->addWidget(m_message, 1);
}
