/*
 * A single event filter, owned by the application object it watches, changes a label's format when
 * its Polish event passes.
 */
#include "widgets/PlainTextLabels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

void PlainTextLabels::install(QCoreApplication& application) {
    application.installEventFilter(new PlainTextLabels(&application));
}

bool PlainTextLabels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
    // The event is not consumed, so the label is still polished as usual.
    return false;
}
