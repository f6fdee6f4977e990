#pragma once

#include "shell/BaseState.h"

#include <QPointer>

class InkWell;

// The keyboard-wedge capture around the content of a scanning screen. The keys themselves are read for
// the whole application (WedgeScanWatch), and the screen takes the codes while it is in front; the
// capture keeps the keyboard focus on the screen, so that no key of a person's goes to a control of the
// screen by chance. Off, content shown as it is and no code read, while the scanner preference is
// "integrated". With an overlay, a grey veil over the content while the overlay is shown tells that the
// screen's own scan field holds the keyboard; a tap on it gives the focus back.
//
// Whatever takes the focus from the screen (an editor, a dialog, a sheet, a drawer, a click on a button
// around the content, such as the app bar's) gives it back: once the focus has settled, and a click's
// button is released, the capture of the screen in front takes it again. A text field keeps it, a control
// of the content clicked or reached with Tab keeps it too.
class RawBarcodeScan : public BaseState {
    Q_OBJECT
public:
    static inline const QColor veilColor = QColor(0x9E, 0x9E, 0x9E, 50);

    // `focusNode`: the host's widget through which keys arrive, the capture itself when none is given.
    explicit RawBarcodeScan(QWidget* child, QWidget* focusNode = nullptr, bool withOverlay = false,
                            QWidget* parent = nullptr);
    ~RawBarcodeScan() override;

    // Whether scanning screens read the keyboard-wedge scanner's codes: not with the "integrated" scanner.
    static bool isOn();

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
    bool holds(const QWidget* widget) const;
    void focusChanged(QWidget* old, QWidget* now);
    void takeFocusBackLater();
    void takeFocusBack();

    QPointer<QWidget> m_focusNode;
    InkWell* m_veil = nullptr;
    // The focus is taken back once the mouse button down now is released.
    bool m_afterRelease = false;
};
