#pragma once

#include "core/EventBus.h"
#include "models/Etichette.h"
#include "widgets/InkWell.h"

#include <QCoro/QCoroTask>
#include <memory>

class QLabel;
class ShrinkToFitLabel;
class TextPrezzo;

// A label row: the number of labels in a badge, red until printed and then green, the article's
// description and its price with VAT. A tap edits the number; the row reads its label again when the
// label or its article changes.
class EtichetteListItem : public InkWell {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    static constexpr int badgeSize = 25;
    static inline const QColor printedColor = QColor::fromRgba(0xFF4CAF50);
    static inline const QColor notPrintedColor = QColor::fromRgba(0xFFF44336);
    static inline const QColor prezzoColor = QColor::fromRgba(0xFF303F9F);

    explicit EtichetteListItem(std::shared_ptr<Etichette> item, QWidget* parent = nullptr);

    const Etichette& item() const { return *m_item; }
    ShrinkToFitLabel* badge() const { return m_badge; }
    QLabel* descrizione() const { return m_descrizione; }
    QColor badgeColor() const;

    // The wrapping swipe takes its height from these.
    QSize sizeHint() const override { return {InkWell::sizeHint().width(), rowHeight}; }
    QSize minimumSizeHint() const override { return {0, rowHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    void showDescrizione();
    QCoro::Task<> edit();
    QCoro::Task<> reload();
    QCoro::Task<> reloadForArticolo();

    std::shared_ptr<Etichette> m_item;
    QWidget* m_badgeBox;
    ShrinkToFitLabel* m_badge;
    QLabel* m_descrizione;
    QString m_descrizioneText;
    QWidget* m_prezzoBox;
    EventSubscription m_changedEtichette;
    EventSubscription m_changedArticolo;
};
