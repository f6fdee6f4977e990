#include "widgets/UploadStateDot.h"

#include "models/UploadState.h"

#include <QPainter>

UploadStateDot::UploadStateDot(qint64 flagInviato, QWidget* parent)
    : QWidget(parent), m_flagInviato(flagInviato) {
    setObjectName(QStringLiteral("uploadStateDot"));
    setFixedSize(diameter, diameter);
}

void UploadStateDot::setFlagInviato(qint64 flagInviato) {
    if (flagInviato == m_flagInviato)
        return;
    m_flagInviato = flagInviato;
    update();
}

QColor UploadStateDot::colorOf(qint64 flagInviato) {
    switch (flagInviato) {
    case UploadState::daInviare:
        return QColor::fromRgba(0xFFFFEB3B);
    case UploadState::inInvio:
        return QColor::fromRgba(0xFF9E9E9E);
    case UploadState::inviato:
        return QColor::fromRgba(0xFF4CAF50);
    default:
        return QColor::fromRgba(0xFFF44336);
    }
}

void UploadStateDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawEllipse(rect());
}
