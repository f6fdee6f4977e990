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

    QCoro::Task<> chooseDestDiversa();
    QCoro::Task<> chooseDestMerce();
    QCoro::Task<> clearDestDiversa();
    QCoro::Task<> clearDestMerce();

protected:
    QWidget* buildHasData() override;

private:
    QWidget* destinazione(const QString& title, const QString& text, bool filled, bool tappable,
                          bool clearable, QCoro::Task<> (DocumentiTrasportoPage::*choose)(),
                          QCoro::Task<> (DocumentiTrasportoPage::*clear)());
    QCoro::Task<std::optional<QString>> selectDestinazione();
    void redraw();

    std::shared_ptr<DocT> m_doc;
};
