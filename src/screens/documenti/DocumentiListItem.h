#pragma once

#include "models/DocT.h"
#include "shell/RecordRow.h"
#include "widgets/InkWell.h"

#include <functional>

class QLabel;
class ShrinkToFitLabel;
class UploadStateDot;

// A row of the document list: the upload-state dot, the description over the party and the address
// (left out on a device whose parameters fix the party) and, for a document waiting to be sent after a
// send that failed, why it failed; on the right the total. The list shows the row the document again
// whenever it changes, so the dot and the reason follow the synchroniser.
class DocumentiListItem : public InkWell, public RecordRow<DocT> {
    Q_OBJECT
public:
    static constexpr int minHeight = 50;
    static inline const QColor extraBackground = QColor::fromRgba(0xFFEEEEEE);
    static inline const QColor totalColor = QColor::fromRgba(0xFF303F9F);
    static inline const QColor partyColor = QColor::fromRgba(0xFF9E9E9E);
    static inline const QColor sendResultColor = QColor::fromRgba(0xFFF44336);

    using Open = std::function<void(const DocT&)>;

    DocumentiListItem(DocT doc, Open onOpen, QWidget* parent = nullptr);

    const DocT& doc() const { return m_doc; }
    void showRecord(const DocT& doc) override;
    UploadStateDot* dot() const { return m_dot; }

    // The address line: the goods destination, else the alternative one, else the party's address.
    static QString indirizzo(const DocT& doc);

private:
    void redraw();

    DocT m_doc;
    UploadStateDot* m_dot;
    ShrinkToFitLabel* m_descrizione;
    QWidget* m_partyLine;
    QLabel* m_party;
    QWidget* m_addressLine;
    QLabel* m_address;
    QLabel* m_sendResult;
    QLabel* m_totale;
};
