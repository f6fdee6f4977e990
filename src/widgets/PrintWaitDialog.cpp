#include "widgets/PrintWaitDialog.h"

#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int spinnerBoxHeight = 60;
constexpr int gap = 20;
constexpr int messagePixelSize = 16;
constexpr int maxLines = 3;
} // namespace

PrintWaitDialog::PrintWaitDialog(QWidget* context, const QString& title, const QString& message)
    : AlertDialog(context, title), m_message(new QLabel()) {
    setDismissible(false);
    setClosable(false);
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    auto* spinnerBox = new QWidget(row);
    spinnerBox->setFixedHeight(spinnerBoxHeight);
    auto* spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(new CircularProgressIndicator(AppColors::accent, spinnerBox));
    layout->addWidget(spinnerBox);
    m_message->setObjectName(QStringLiteral("printWaitMessage"));
    m_message->setWordWrap(true);
    QFont f = m_message->font();
    f.setPixelSize(messagePixelSize);
    m_message->setFont(f);
    m_message->setMaximumHeight(QFontMetrics(f).lineSpacing() * maxLines);
    layout->addWidget(m_message, 1);
    setContent(row);
    setMessage(message);
}

QString PrintWaitDialog::message() const {
    return m_message->text();
}

void PrintWaitDialog::setMessage(const QString& message) {
    m_message->setText(message);
}
