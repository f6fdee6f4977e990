#pragma once

#include "screens/articoli/ArticoliSaldiWidget.h"

#include <QWidget>

class Articoli;

// The availability cell: the availability text in white on its colour, optionally with the pre-order
// box at its left and the "Magazzino" header above.
class ArticoliSaldiInfoWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellHeight = 36;
    static constexpr int preOrdineWidth = 80;

    ArticoliSaldiInfoWidget(const Articoli& articolo, const ArticoliSaldiWidget::Options& options,
                            bool header, QWidget* parent = nullptr);
};
