#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class TextNotifier;

// The on-screen pad that types a quantity into a text its owner shares and shows: digits, the decimal
// comma and deletion, by tap or from the hardware keyboard wherever the focus is, and Enter for the
// owner's confirm action; keys without a character of their own (Escape, Tab, arrows) are left to the
// page. While the window is more than 400 px high the keys form a grid of four rows, otherwise one row;
// either is scaled down as a whole to fit, never enlarged.
//
// A keyboard-wedge scanner typing while the pad is shown types a code, not a quantity (WedgeScanWatch):
// the value is left as it was before the code's first key and the code goes to the scan instead. A key
// the value cannot take (a letter, a sign, a second comma) leaves it as it was and plays the error sound.
class NumericPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int keySize = 72;
    static constexpr int keyMarginH = 8;
    static constexpr int keyMarginV = 6;
    static constexpr int captionPixelSize = 32;
    static constexpr int gridMinWindowHeight = 401;
    static constexpr int keyFillAlpha = 20;

    NumericPad(TextNotifier* value, std::function<void()> onConfirm, QWidget* parent = nullptr);

    // The one edit of the value; whether the key counts as handled.
    bool addChar(const QString& key);
    // Whether a hardware key press is the pad's: Backspace, Return or Enter, or a printing character
    // other than a blank (those the value cannot take are refused with the error sound).
    static bool takesKey(const QKeyEvent& event);
    // Types a hardware key press that the pad takes and that is no part of a scan.
    void handleKeyEvent(const QKeyEvent& event);

    bool isRowLayout() const;
    // Where the key of that value ("0" to "9", ",", "<") is drawn now.
    QRect keyRect(const QString& key) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Snapshot {
        QString value;
        bool touched = false;
    };

    QStringList rows() const;
    QSize naturalSize() const;
    double scale() const;

    QPointer<TextNotifier> m_value;
    std::function<void()> m_onConfirm;
    bool m_touched = false;
    Snapshot m_beforeRun;
};
