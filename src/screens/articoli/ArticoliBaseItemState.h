#pragma once

#include "core/EventBus.h"
#include "models/Articoli.h"
#include "models/DocT.h"
#include "widgets/InkWell.h"
#include "widgets/SlantRibbon.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

// What the catalogue's three article items share: their article, document and gross-price flag, the
// tap, the price-origin ribbon, the opening of detail and zoom pages, and the refresh of the article
// when ChangedArticoloEvent names it. A subclass builds its content in buildContent(), again on each redraw.
class ArticoliBaseItemState : public InkWell {
    Q_OBJECT
public:
    using OnTap = std::function<void(const Articoli&)>;

    ArticoliBaseItemState(Articoli articolo, std::shared_ptr<DocT> docT, bool lordo, OnTap onTap,
                          QWidget* parent = nullptr);

    const Articoli& articolo() const { return m_articolo; }
    bool isInDoc() const { return m_docT != nullptr; }
    bool isClientePellavo() const { return m_docT && m_docT->clienteFornitoreIsPellavo(); }
    // The ribbon of the first rule that holds, or none.
    static std::optional<SlantRibbon> ribbon(const Articoli& articolo, bool clientePellavo, bool card);
    static QColor prezzoColor(const Articoli& articolo);
    // The price as the gross-price flag shows it, and the list's own price.
    QString prezzo() const;
    QString prezzoOriginale() const;

    void redraw();
    // Shows another article in this item (a row scrolled into another place): the content is updated
    // in place where it has the same parts, built again otherwise. A refresh still running for the
    // previous article is dropped.
    void rebind(Articoli articolo, bool lordo);
    QCoro::Task<> goToDetail();
    QCoro::Task<> zoomImage();

Q_SIGNALS:
    // After each redraw that a change of the article caused.
    void refreshed();

protected:
    virtual void buildContent(QWidget* body) = 0;
    // Updates the content built for the previous article to show the current one; false when the two
    // need different parts, so that the content is built again.
    virtual bool updateContent() { return false; }
    bool lordo() const { return m_lordo; }
    void placeRibbon(QWidget* body, SlantRibbon::Corner corner);
    // Keeps the ribbon and the bottom-left mark in their corners of the body.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> refresh();
    void tap();

    Articoli m_articolo;
    std::shared_ptr<DocT> m_docT;
    bool m_lordo;
    OnTap m_onTap;
    QVBoxLayout* m_layout;
    QWidget* m_body = nullptr;
    // Counts the articles bound to this item, so that a refresh can tell its article was replaced.
    quint64 m_binding = 0;
    EventSubscription m_changed;
};
