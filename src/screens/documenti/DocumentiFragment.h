#pragma once

#include "core/EventBus.h"
#include "models/DocT.h"
#include "shell/BaseFragmentStateList.h"

#include <QPointer>
#include <memory>

class FabTickerProviderStateMixin;
struct ChangedDocEvent;

// The documents recorded on the device for the open company: the drawer page "Documenti", and the
// documents page of a party's detail (its filters narrow the list to that party). A row opens the
// document's detail, the add button starts a new document, a swipe deletes one. Documents saved or
// marked elsewhere reach the list's copies through ChangedDocEvent, which also asks the synchroniser for
// a pass after a save.
class DocumentiFragment : public BaseFragmentStateList<DocT> {
    Q_OBJECT
public:
    static inline const QString linkedToVerifica =
        QStringLiteral("Impossibile cancellare il documento perchè legato ad una verifica");
    static inline const QString beingSent =
        QStringLiteral("Impossibile cancellare il documento durante l'invio: riprova al termine dell'invio");
    static inline const QString deleted = QStringLiteral("Documento eliminato con successo");
    static inline const QString removeByHand =
        QStringLiteral("Il documento risulta inviato e dovrà essere eliminato MANUALMENTE in Orvane.");

    struct Options {
        QString subtitle;
        bool backIcon = false;
        bool allowNew = true;
    };

    DocumentiFragment(BaseListFragment view, Options options, QWidget* parent = nullptr);
    ~DocumentiFragment() override;

    QString titleText() const override { return QStringLiteral("Documenti"); }
    QString subtitleText() const override { return m_options.subtitle; }
    bool backIcon() const override { return m_options.backIcon; }
    bool searchIcon() const override;
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;
    bool onListScroll(const ScrollNotification& notification) override;

    // The add button: the type and the party asked, then the new document's detail.
    QCoro::Task<> newDocument();
    // The detail of the document as stored now.
    QCoro::Task<> openDocument(DocT doc);

protected:
    std::unique_ptr<ListModelBloc<DocT>> createModelsBloc() override;
    QWidget* buildItem(const DocT& item) override;
    QWidget* buildHasData() override;
    void initEventBus() override;
    void doneEventBus() override;

private:
    void onTap(const DocT& doc);
    // Asked before a row slides away: refused for a document linked to a verification or being sent.
    QCoro::Task<bool> canDelete(qint64 id);
    // Why the document cannot be deleted now; none when it can.
    static QCoro::Task<std::optional<QString>> refusalOf(qint64 id);
    QCoro::Task<> deleteDocumento(DocT doc);
    QCoro::Task<> onChangedDoc(ChangedDocEvent event);

    Options m_options;
    QVariantMap m_filters;
    std::unique_ptr<FabTickerProviderStateMixin> m_fab;
    QPointer<QWidget> m_page;
    EventSubscription m_changedDoc;
};
