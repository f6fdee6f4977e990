#pragma once

#include "devices/RawBarcodeScanBuffer.h"
#include "shell/BaseState.h"

#include <QPointer>

class InkWell;

// The keyboard-wedge capture around the content of a scanning screen. While its focus widget, or a
// widget inside the content, holds the keyboard focus, every key press also goes to the code buffer
// (the key still reaches its widget). Off, content shown as it is, while the scanner preference is
// "integrated". With an overlay, a grey veil over the content while the overlay is shown tells that
// the scanner is not listening; a tap on it gives the focus back.
//
// Whatever takes the focus from the screen (an editor, a dialog, a sheet, a drawer, the search field)
// gives it back when it closes: once the focus has settled, the capture of the screen in front takes
// it again, so that the next scan is heard without a click on the list.
class RawBarcodeScan : public BaseState {
    Q_OBJECT
public:
    static inline const QColor veilColor = QColor(0x9E, 0x9E, 0x9E, 50);

    // `focusNode`: the host's widget through which keys arrive, the capture itself when none is given.
    explicit RawBarcodeScan(QWidget* child, QWidget* focusNode = nullptr, bool withOverlay = false,
                            QWidget* parent = nullptr);
    ~RawBarcodeScan() override;

    QWidget* focusNode() const { return m_focusNode; }
    // Nothing without an overlay.
    void setOverlayShown(bool shown);
    bool isVeilShown() const;

    // Gives the keyboard focus back to the capture's focus widget.
    void checkFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void afterFirstLayout() override { m_focusNode->setFocus(Qt::OtherFocusReason); }

private:
    bool listens(QObject* receiver) const;
    void focusChanged(QWidget* old, QWidget* now);
    void takeFocusBack();

    QPointer<QWidget> m_focusNode;
    InkWell* m_veil = nullptr;
    RawBarcodeScanBuffer m_buffer;
};
