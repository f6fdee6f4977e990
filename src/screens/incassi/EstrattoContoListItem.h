#pragma once

#include "models/Scadenze.h"
#include "widgets/InkWell.h"

#include <functional>
#include <memory>
#include <optional>

class EstrattoContoEditDialogState;
class QCheckBox;
class QVBoxLayout;

// A row of the account statement: the due date, the document and the destination, with the amount
// still open. In selection mode (a cash-in being allocated) a check box ticks the item and the row
// shows what the item has open, what it takes and what stays open; outside it a tap opens the document.
class EstrattoContoListItem : public InkWell {
    Q_OBJECT
public:
    static inline const QColor extraBackground = QColor::fromRgba(0xFFEEEEEE);
    static inline const QColor importoColor = QColor::fromRgba(0xFF303F9F);
    static inline const QColor assegnatoColor = QColor::fromRgba(0xFF198754);
    static inline const QColor residuoColor = QColor::fromRgba(0xFFDC3545);
    static inline const QString noDocumentInfo = QStringLiteral("Informazioni documento non disponibili");

    // `selection`: the allocation of the cash-in page, or null outside selection mode; `onChanged` runs
    // after each change of the ticked state.
    EstrattoContoListItem(std::shared_ptr<Scadenze> item, EstrattoContoEditDialogState* selection,
                          std::function<void()> onChanged, QWidget* parent = nullptr);

    const Scadenze& item() const { return *m_item; }
    bool checked() const { return m_checked; }
    QCheckBox* checkBox() const { return m_checkBox; }

    // The amount a row shows for the item (in selection mode, the first of its three): what it still has
    // open, or for a row of a cash-in or payment outside selection mode, what that record settled on the
    // item, as the daily summary signs the record (a cash-in positive, a payment negative).
    static double importoShown(const Scadenze& item, bool selectionMode);

    // Ticks or unticks the item; without `force`, the opposite of the present state.
    void toggle(std::optional<bool> force = std::nullopt);

private:
    void onTap();
    void redrawAmounts();

    std::shared_ptr<Scadenze> m_item;
    EstrattoContoEditDialogState* m_selection;
    std::function<void()> m_onChanged;
    bool m_checked = false;
    QCheckBox* m_checkBox = nullptr;
    QVBoxLayout* m_amounts = nullptr;
};
