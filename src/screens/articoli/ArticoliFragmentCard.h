#pragma once

#include <QFrame>

class QVBoxLayout;

// The white card of the grid and single layouts: corners of radius 8, a light shadow, content clipped.
class ArticoliFragmentCard : public QFrame {
    Q_OBJECT
public:
    explicit ArticoliFragmentCard(QWidget* parent = nullptr);

    // Fills `body` with a card kept `margin` clear of its edges; gives the card's column.
    static QVBoxLayout* placeIn(QWidget* body, int margin);
};
