#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

class Articoli;
class DocR;
class QWidget;

// The stock figures of an article in the current warehouse, as the user's rights allow: nothing, a
// coloured availability text, or the "Magazzino" grid of five or six figures.
class ArticoliSaldiWidget {
public:
    struct Options {
        bool accentColor = false;
        std::function<void()> onTapEsistenza;
        std::function<void()> onTapPreOrdine;
        bool showPreOrdine = false;
    };

    static inline const QColor disponibileColor = QColor::fromRgba(0xFF4CAF50);
    static inline const QColor inArrivoColor = QColor::fromRgba(0xFF2196F3);
    static inline const QColor nonDisponibileColor = QColor::fromRgba(0xFFF44336);

    // The elements to place in a column.
    static QList<QWidget*> build(const Articoli& articolo, const Options& options);
    // For a document row: loads the row's article and shows its figures with the accent header.
    static QList<QWidget*> buildForDoc(const DocR& row);

    // The availability text and its colour.
    static QString text(const Articoli& articolo);
    static QColor color(const Articoli& articolo);

    // Rights of the open company; without one nothing is hidden and the full grid shows.
    static bool hideSaldi();
    static bool showShortSaldi();

    // The element that stands for hidden figures.
    static QWidget* buildEmpty();
};
