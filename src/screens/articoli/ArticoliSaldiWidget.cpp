/*
 * Chooses how stock is shown from the rights in the current Params, and supplies the availability
 * wording and colour the widgets share. build and buildForDoc return widgets without a parent, for
 * the caller to place. Hidden figures still give one element, of zero height, so the list is not
 * empty.
 */
#include "screens/articoli/ArticoliSaldiWidget.h"

#include "data/Params.h"
#include "models/Articoli.h"
#include "screens/articoli/ArticoliSaldiDocWidget.h"
#include "screens/articoli/ArticoliSaldiGrid.h"
#include "screens/articoli/ArticoliSaldiInfoWidget.h"

QList<QWidget*> ArticoliSaldiWidget::build(const Articoli& articolo, const Options& options) {
    if (hideSaldi())
        return {buildEmpty()};
    if (showShortSaldi())
        return {new ArticoliSaldiInfoWidget(articolo, options, true)};
    return {new ArticoliSaldiGrid(articolo, options)};
}

QList<QWidget*> ArticoliSaldiWidget::buildForDoc(const DocR& row) {
    if (hideSaldi())
        return {buildEmpty()};
    return {new ArticoliSaldiDocWidget(row)};
}

// The accounting availability is tested first: at 0, with 5 in disponibilitaShow, the text is "In
// arrivo". color() tests the same values in the same order, and the two must change together.
QString ArticoliSaldiWidget::text(const Articoli& articolo) {
    if (articolo.dispContabileShow() > 0)
        return QStringLiteral("Disponibile: ") + articolo.formattedDispContabile();
    if (articolo.disponibilitaShow() > 0)
        return QStringLiteral("In arrivo: ") + articolo.formattedDisponibilita();
    return QStringLiteral("Non disponibile");
}

QColor ArticoliSaldiWidget::color(const Articoli& articolo) {
    if (articolo.dispContabileShow() > 0)
        return disponibileColor;
    return articolo.disponibilitaShow() > 0 ? inArrivoColor : nonDisponibileColor;
}

bool ArticoliSaldiWidget::hideSaldi() {
    const auto params = Params::current();
    return params && params->rights.articoli_hide_saldimag;
}

bool ArticoliSaldiWidget::showShortSaldi() {
    const auto params = Params::current();
    return params && params->rights.articoli_showsaldi < 1;
}

QWidget* ArticoliSaldiWidget::buildEmpty() {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("saldiEmpty"));
    empty->setFixedHeight(0);
    return empty;
}
