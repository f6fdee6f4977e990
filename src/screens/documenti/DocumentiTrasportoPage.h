#pragma once

#include "models/DocT.h"
#include "screens/documenti/DocumentiDetailPage.h"

#include <QCoro/QCoroTask>
#include <memory>

// The transport tab of the document detail: who ships the goods and, for a customer or supplier
// document, its alternative destination and goods destination among the party's destinations. The
// changes go to the document in memory and are stored when the detail is left.
class DocumentiTrasportoPage : public DocumentiDetailPage {
    Q_OBJECT
public:
    static constexpr int cellHeight = 50;
    static constexpr int filledCellHeight = 100;

    DocumentiTrasportoPage(BaseFragment view, std::shared_ptr<DocT> doc, QWidget* parent = nullptr);

    // "Destinatario", "Vettore" or, for any other value, "Mittente".
    static QString spedizioneText(const QString& spedizione);

    // The document's change of one destination: changeDestDiversa or changeDestMerce.
    using Change = QCoro::Task<> (DocT::*)(QString codice);

    // The destination picked among the party's ones goes to the change.
    QCoro::Task<> choose(Change change);
    // The change with no destination.
    QCoro::Task<> clear(Change change);

protected:
    QWidget* buildHasData() override;

private:
    QWidget* destinazione(const QString& title, const QString& text, bool filled, bool tappable,
                          bool clearable, Change change);
    QCoro::Task<> apply(Change change, QString codice);

    std::shared_ptr<DocT> m_doc;
};
