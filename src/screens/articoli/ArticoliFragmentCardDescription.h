#pragma once

#include <QWidget>

class Articoli;

// The top strip of catalogue cards: the description bold and centred on blue-grey 100, with the
// in-document and purchased-before markers.
class ArticoliFragmentCardDescription : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 34;

    explicit ArticoliFragmentCardDescription(const Articoli& articolo, QWidget* parent = nullptr);
};
