#pragma once

#include "models/DocT.h"
#include "screens/documenti/DocumentiDetailPage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>

class DocumentiDetails;
class QScrollArea;
class QVBoxLayout;

// The summary tab of the document detail: the header's values, changed in place while the document is
// editable, and the app-bar actions that print the document and send it. Sending validates the
// document, asks for confirmation with the e-mail and WhatsApp deliveries the party can receive,
// confirms it and closes the detail.
class DocumentiRiepilogoPage : public DocumentiDetailPage {
    Q_OBJECT
public:
    DocumentiRiepilogoPage(BaseFragment view, std::shared_ptr<DocT> doc, DocumentiDetails& details,
                           QWidget* parent = nullptr);

    QList<QWidget*> buildActions() override;

    // The app-bar actions offered now.
    bool showPrint() const;
    bool showSend() const { return editable() && !m_doc->flagConfermato; }

    QCoro::Task<> print();
    QCoro::Task<> send();

    // Where the write-off dialog starts: the write-off, or without one the cents of the residual.
    static double abbuonoIniziale(const DocT& doc);

protected:
    QCoro::Task<bool> loadData() override;
    QWidget* buildHasData() override;

private:
    bool editable() const { return m_doc->canEdit(); }
    // The tap of a cell, offered only while `offered`; the page is drawn again once the edit ended.
    std::function<void()> tap(bool offered, std::function<QCoro::Task<>(DocumentiRiepilogoPage&)> edit);
    QCoro::Task<> runEdit(std::function<QCoro::Task<>(DocumentiRiepilogoPage&)> edit);
    void addCells(QVBoxLayout* column);

    using CodeChange = QCoro::Task<bool> (*)(DocT& doc, QString codice);
    using AmountChange = std::function<void(DocT& doc, double value)>;
    // The code picked goes to the change; nothing when none was picked.
    QCoro::Task<> changeToPicked(QCoro::Task<std::optional<QString>> picking, CodeChange change);
    // The number dialog of the title starting at `start`; a confirmed value goes to the change.
    QCoro::Task<> editAmount(int decimals, double start, QString title, AmountChange change);

    QCoro::Task<> editTipoDoc();
    QCoro::Task<> editData();
    QCoro::Task<> editSerie();
    QCoro::Task<> editNumero();
    QCoro::Task<> editCausaleMag();
    QCoro::Task<> editSpesa(double DocT::*field, QString title);
    QCoro::Task<> editScontoPiede();
    QCoro::Task<> editPagamento();
    QCoro::Task<> editBanca();
    QCoro::Task<> editAcconto();
    QCoro::Task<> editAbbuono();
    QCoro::Task<> editNote();

    // Whether the party takes the document by e-mail and by WhatsApp; throws when it cannot be read.
    QCoro::Task<std::pair<bool, bool>> deliveries();

    const std::shared_ptr<DocT> m_doc;
    DocumentiDetails& m_details;
    bool m_requireBanca = false;
    bool m_busy = false;
    QPointer<QScrollArea> m_scroll;
};
