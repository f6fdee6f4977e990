/*
 * Fills a box that starts empty once the row's article has loaded; the constructor starts the load
 * and does not wait for it.
 */
#include "screens/articoli/ArticoliSaldiDocWidget.h"

#include "models/Articoli.h"
#include "models/DocR.h"
#include "screens/articoli/ArticoliSaldiGrid.h"
#include "screens/articoli/ArticoliSaldiInfoWidget.h"

#include <QPointer>
#include <QVBoxLayout>

ArticoliSaldiDocWidget::ArticoliSaldiDocWidget(const DocR& row, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("saldiDoc"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    load(row);
}

// The row is taken by value because the coroutine can outlive the constructor's reference.
QCoro::Task<> ArticoliSaldiDocWidget::load(DocR row) {
    QPointer<ArticoliSaldiDocWidget> self(this);
    std::optional<Articoli> articolo;
    try {
        auto loading = row.articoloModel();
        articolo = co_await std::move(loading);
    } catch (const std::exception&) {
        // A failed load counts as a missing article, so the box just stays empty. The layout may
        // be touched only after the QPointer check below.
        articolo.reset();
    }
    // The rights may have changed while loading.
    if (!self || !articolo || ArticoliSaldiWidget::hideSaldi())
        co_return;
    ArticoliSaldiWidget::Options options;
    options.accentColor = true;
    if (ArticoliSaldiWidget::showShortSaldi())
        m_layout->addWidget(new ArticoliSaldiInfoWidget(*articolo, options, true));
    else
        m_layout->addWidget(new ArticoliSaldiGrid(*articolo, options));
}
