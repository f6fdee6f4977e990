#pragma once

#include "screens/dispositivi/BarcodeSearchTextField.h"

#include <QPointer>
#include <QWidget>

class RawBarcodeScan;

// The body of a scanning list: the list on white inside the keyboard-wedge capture, and the scan bar
// below it. The capture takes the keyboard focus at once; while the bar's field holds it instead, the
// veil tells that the scanner is not listening.
class ScanListBody : public QWidget {
    Q_OBJECT
public:
    ScanListBody(QWidget* list, BarcodeSearchTextField::ScanAction onScan, QWidget* parent = nullptr);
    ~ScanListBody() override;

    RawBarcodeScan* capture() const { return m_capture; }
    BarcodeSearchTextField* scanBar() const { return m_scanBar; }

private:
    void focusChanged();

    RawBarcodeScan* m_capture;
    BarcodeSearchTextField* m_scanBar;
    QMetaObject::Connection m_focusFollower;
};
