#pragma once

#include "models/Articoli.h"

#include <QWidget>

class QLabel;
class ShrinkToFitLabel;

// An article adjusted on the quick stock adjustment: its description, its codes and its stock as the
// server returned it.
class RettificaRapidaListItem : public QWidget {
    Q_OBJECT
public:
    static inline const QColor esistenzaColor = QColor::fromRgba(0xFF303F9F);

    explicit RettificaRapidaListItem(const Articoli& articolo, QWidget* parent = nullptr);

    ShrinkToFitLabel* descrizione() const { return m_descrizione; }
    QLabel* esistenza() const { return m_esistenza; }

private:
    ShrinkToFitLabel* m_descrizione;
    QLabel* m_esistenza;
};
