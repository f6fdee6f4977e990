#pragma once

#include "models/InvT.h"
#include "shell/RecordRow.h"
#include "widgets/InkWell.h"

#include <functional>

class QLabel;
class UploadStateDot;

// A row of the stock count list: the upload-state dot, the description over the date (and, once
// sent, the send time; while waiting to be sent after a send that failed, why it failed) and the number
// of rows. The list shows the row the count again whenever it changes.
class RilevazioniListItem : public InkWell, public RecordRow<InvT> {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;
    static inline const QColor dateColor = QColor::fromRgba(0xFF616161);
    static inline const QColor cntColor = QColor::fromRgba(0xFF303F9F);
    static inline const QColor sendResultColor = QColor::fromRgba(0xFFF44336);

    using Open = std::function<void(const InvT&)>;

    RilevazioniListItem(InvT count, Open onOpen, QWidget* parent = nullptr);

    const InvT& count() const { return m_count; }
    void showRecord(const InvT& count) override;
    UploadStateDot* dot() const { return m_dot; }

private:
    void redraw();

    InvT m_count;
    UploadStateDot* m_dot;
    QLabel* m_descrizione;
    QLabel* m_data;
    QWidget* m_invio;
    QLabel* m_dataInvio;
    QLabel* m_sendResult;
    QLabel* m_cnt;
};
