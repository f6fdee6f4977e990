#pragma once

#include "models/VerificheDocLotti.h"
#include "screens/verifiche/VerificheDocDetailsListItem.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;
class VerificheDocStatusBadge;

// One lot or serial of a verification line: its code, for lots with expiry the expiry (tap to change),
// and the quantity with the lot's badge (tap to change what was counted).
class VerificheDocLottiItemWidget : public QWidget {
    Q_OBJECT
public:
    static inline const QColor errorScadenzaColor = QColor::fromRgba(0xFFEF9A9A);

    VerificheDocLottiItemWidget(const VerificheDocLotti& lotto, const QString& lottoTipo,
                                std::function<void()> onTapQuantita, std::function<void()> onTapScadenza,
                                QWidget* parent = nullptr);

    static VerificheDocDetailsListItem::Badge badgeOf(const VerificheDocLotti& lotto);
    // What was expected, or for a lot not expected what was counted.
    static QString quantitaShown(const VerificheDocLotti& lotto);
    // A lot with expiry still missing its expiry.
    static bool errorScadenza(const VerificheDocLotti& lotto, const QString& lottoTipo);

    const VerificheDocLotti& lotto() const { return m_lotto; }
    QLabel* quantitaLabel() const { return m_quantita; }
    QLabel* scadenzaLabel() const { return m_scadenza; }
    VerificheDocStatusBadge* badge() const { return m_badge; }
    bool showsErrorScadenza() const { return m_error; }

    // At least the row's minimum height, also where a swipe wrapper asks for the hint.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildQuantita(std::function<void()> onTap);

    VerificheDocLotti m_lotto;
    bool m_error;
    QLabel* m_quantita = nullptr;
    QLabel* m_scadenza = nullptr;
    VerificheDocStatusBadge* m_badge = nullptr;
};
