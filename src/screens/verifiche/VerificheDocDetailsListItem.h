#pragma once

#include "models/VerificheDocDetail.h"

#include <QColor>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class VerificheDocStatusBadge;

// One line of a verification as the detail lists it: the article, its position and codes at the left,
// the quantity and the state badge at the right. A tap calls back only when the line may be edited.
class VerificheDocDetailsListItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int minHeight = 60;
    static inline const QColor quantitaColor = QColor::fromRgba(0xFF303F9F);

    struct Badge {
        QString text;
        QColor color;
    };

    VerificheDocDetailsListItem(const VerificheDocDetail& line, std::function<void()> onTap,
                                QWidget* parent = nullptr);

    // The badge of a line's state; none while it was not counted.
    static std::optional<Badge> badgeOf(const VerificheDocDetail& line);
    // The quantity the row shows: what was counted for an extra line, what is expected otherwise.
    static QString quantitaShown(const VerificheDocDetail& line);

    const VerificheDocDetail& line() const { return m_line; }
    QLabel* quantitaLabel() const { return m_quantita; }
    VerificheDocStatusBadge* badge() const { return m_badge; }

    // At least the row's minimum height, also where a swipe wrapper asks for the hint.
    QSize sizeHint() const override;

protected:
    // The row takes the press, so that its release (a tap) and the swipe's moves come back to it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildLeft() const;
    QWidget* buildRight();

    VerificheDocDetail m_line;
    std::function<void()> m_onTap;
    QPointF m_pressPos;
    QLabel* m_quantita = nullptr;
    VerificheDocStatusBadge* m_badge = nullptr;
};
