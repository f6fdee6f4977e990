/*
 * Stacks the capture, which gets all the spare height, over the scan bar. Each focus change in the
 * application asks the capture for its veil if the bar's field has the focus, and hides it
 * otherwise.
 */
#include "screens/dispositivi/ScanListBody.h"

#include "screens/dispositivi/RawBarcodeScan.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

// With a null focus node the capture itself receives the keys; the true asks for the veil that
// focusChanged switches.
ScanListBody::ScanListBody(QWidget* list, BarcodeSearchTextField::ScanAction onScan, QWidget* parent)
    : QWidget(parent), m_capture(new RawBarcodeScan(list, nullptr, true)),
      m_scanBar(new BarcodeSearchTextField(QString(), std::move(onScan))) {
    setObjectName(QStringLiteral("scanListBody"));
    m_capture->setAutoFillBackground(true);
    QPalette colours = m_capture->palette();
    colours.setColor(QPalette::Window, Qt::white);
    m_capture->setPalette(colours);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_capture, 1);
    column->addWidget(m_scanBar);
    m_focusFollower = connect(qApp, &QApplication::focusChanged, this, &ScanListBody::focusChanged);
}

ScanListBody::~ScanListBody() {
    // The field that had the focus loses it while the children go: the capture is gone by then.
    disconnect(m_focusFollower);
}

void ScanListBody::focusChanged() {
    m_capture->setOverlayShown(m_scanBar->field()->hasFocus());
}
