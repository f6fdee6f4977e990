/*
 * Fills the card of the base dialog from top to bottom with the title and the spinner, and keeps
 * the title label so that its text can change while the dialog is open.
 */
#include "widgets/WaitingDialog.h"

#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int waitingPadding = 24;
constexpr int waitingTitlePixelSize = 20;
} // namespace

// card() can be called in the initializer list because the base dialog is constructed before
// m_title.
WaitingDialog::WaitingDialog(QWidget* context, const QString& text)
    : BarrierDialog(context), m_title(new QLabel(text, card())) {
    setDismissible(false);
    setClosable(false);
    m_title->setWordWrap(true);
    QFont f = m_title->font();
    f.setPixelSize(waitingTitlePixelSize);
    f.setWeight(QFont::Medium);
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 222);"));
    // No margin below: the spacing of 20 added after the title makes the gap to the spinner.
    m_title->setContentsMargins(waitingPadding, waitingPadding, waitingPadding, 0);
    cardLayout()->addWidget(m_title);
    cardLayout()->addSpacing(20);
    cardLayout()->addWidget(new CircularProgressIndicator(AppColors::accent, card()), 0, Qt::AlignHCenter);
    cardLayout()->addSpacing(waitingPadding);
}

QString WaitingDialog::text() const {
    return m_title->text();
}

void WaitingDialog::setText(const QString& text) {
    m_title->setText(text);
}

void WaitingDialog::finish() {
    done(Accepted);
}
