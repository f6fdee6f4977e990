/*
 * Maps the upload flag to a colour and hands it to the base dot, both at construction and on each
 * later change; the flag itself is not stored.
 */
#include "widgets/UploadStateDot.h"

#include "models/UploadState.h"

#include <QVBoxLayout>

UploadStateDot::UploadStateDot(qint64 flagInviato, QWidget* parent) : ColorDot(colorOf(flagInviato), parent) {
    setObjectName(QStringLiteral("uploadStateDot"));
}

void UploadStateDot::setFlagInviato(qint64 flagInviato) {
    setColor(colorOf(flagInviato));
}

QColor UploadStateDot::colorOf(qint64 flagInviato) {
    switch (flagInviato) {
    case UploadState::daInviare:
        return QColor::fromRgba(0xFFFFEB3B);
    case UploadState::inInvio:
        return QColor::fromRgba(0xFF9E9E9E);
    case UploadState::inviato:
        return QColor::fromRgba(0xFF4CAF50);
    // Catches 0 and also any value not listed above.
    default:
        return QColor::fromRgba(0xFFF44336);
    }
}

// Adding the dot to the layout makes the column its parent, so the column deletes it; the column
// itself is returned without a parent.
QWidget* UploadStateDot::inRowColumn(UploadStateDot* dot) {
    auto* column = new QWidget;
    column->setFixedWidth(30);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dot, 0, Qt::AlignCenter);
    return column;
}
