#pragma once

#include <QFrame>

// The white card of the grid and single layouts: corners of radius 8, a light shadow, content clipped.
class ArticoliFragmentCard : public QFrame {
    Q_OBJECT
public:
    explicit ArticoliFragmentCard(QWidget* parent = nullptr);
};
