#pragma once

#include "core/EventBus.h"
#include "models/InvT.h"
#include "widgets/InkWell.h"

#include <QCoro/QCoroTask>
#include <functional>

class QLabel;
class UploadStateDot;

// A row of the stock count list: the upload-state dot, the description over the date (and, once
// sent, the send time; while waiting to be sent after a send that failed, why it failed) and the number
// of rows. The row keeps its own copy of the count and reads it again when ChangedInvTEvent names it.
class RilevazioniListItem : public InkWell {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    static inline const QColor dateColor = QColor::fromRgba(0xFF616161);
    static inline const QColor cntColor = QColor::fromRgba(0xFF303F9F);
    static inline const QColor sendResultColor = QColor::fromRgba(0xFFF44336);

    using Open = std::function<void(const InvT&)>;

    RilevazioniListItem(InvT count, Open onOpen, QWidget* parent = nullptr);

    const InvT& count() const { return m_count; }
    UploadStateDot* dot() const { return m_dot; }

private:
    void redraw();
    QCoro::Task<> reload();

    InvT m_count;
    UploadStateDot* m_dot;
    QLabel* m_descrizione;
    QLabel* m_data;
    QWidget* m_invio;
    QLabel* m_dataInvio;
    QLabel* m_sendResult;
    QLabel* m_cnt;
    EventSubscription m_changed;
};
