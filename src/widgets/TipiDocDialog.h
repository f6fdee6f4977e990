#pragma once

#include "models/TipiDoc.h"
#include "widgets/BarrierDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <optional>

class InkWell;

// The choice of a document type: a list under the title "Tipo documento", off-the-books types on a
// light grey row. Neither a tap outside nor Escape closes it; a row closes it with that type's code,
// the title's close icon with nothing. The keyboard starts on the first row; the arrows and Tab move
// between the rows, Return or Space chooses.
class TipiDocDialog : public BarrierDialog {
    Q_OBJECT
public:
    static constexpr int maxWidth = 400;
    static constexpr int minHeight = 200;
    static constexpr double maxHeightFactor = 0.8;
    static inline const QColor extraBackground = QColor::fromRgba(0xFFE0E0E0);

    TipiDocDialog(QWidget* context, const QList<TipiDoc>& tipi);

    static QCoro::Task<std::optional<QString>> choose(QWidget* context, QList<TipiDoc> tipi);

    // The row of each type, in list order.
    const QList<InkWell*>& rows() const { return m_rows; }
    std::optional<QString> chosen() const { return m_chosen; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QWidget* initialFocus(QWidget* first) const override;

private:
    InkWell* buildRow(const TipiDoc& tipo);

    QList<InkWell*> m_rows;
    std::optional<QString> m_chosen;
};
