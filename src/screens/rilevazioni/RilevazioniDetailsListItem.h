#pragma once

#include "core/EventBus.h"
#include "models/InvR.h"
#include "widgets/InkWell.h"

#include <QCoro/QCoroTask>
#include <functional>

class QLabel;

// A row of a stock count: the scanned code over the article's description (or, in red, that no
// article was found) and the counted quantity. It keeps its own copy of the row and reads it again
// when ChangedInvREvent names it or ChangedArticoloEvent names its article.
class RilevazioniDetailsListItem : public InkWell {
    Q_OBJECT
public:
    static inline const QColor descrizioneColor = QColor::fromRgba(0xFF616161);
    static inline const QColor nonTrovatoColor = QColor::fromRgba(0xFFF44336);
    static inline const QColor quantitaColor = QColor::fromRgba(0xFF303F9F);

    using Open = std::function<void(const InvR&)>;

    RilevazioniDetailsListItem(InvR row, Open onOpen, QWidget* parent = nullptr);

    const InvR& item() const { return m_item; }

private:
    void redraw();
    QCoro::Task<> reload();
    QCoro::Task<> reloadForArticolo(QString codice);

    InvR m_item;
    QLabel* m_barcode;
    QLabel* m_descrizione;
    QLabel* m_quantita;
    EventSubscription m_evChangedInvR;
    EventSubscription m_evChangedArticolo;
};
