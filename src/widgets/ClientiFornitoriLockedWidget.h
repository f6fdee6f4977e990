#pragma once

#include <QWidget>

class QLabel;

// The red banner of a blocked customer or supplier, with the reason of the block when there is one.
class ClientiFornitoriLockedWidget : public QWidget {
    Q_OBJECT
public:
    explicit ClientiFornitoriLockedWidget(const QString& reason, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // The reason, none when the block has no reason.
    QLabel* reasonLabel() const { return m_reason; }
    QWidget* lockBox() const { return m_lockBox; }
    QRect bannerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* makeTitle(int pixelSize, qreal letterSpacing);

    QLabel* m_title = nullptr;
    QLabel* m_reason = nullptr;
    QWidget* m_lockBox = nullptr;
    QWidget* m_dot = nullptr;
};
