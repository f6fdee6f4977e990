/*
 * Paints a bare menu button for one article and answers each click with a newly built popup menu.
 * The entries are worked out from the current parameters and the article at the moment of opening.
 * The text of the chosen entry is also its key: openMenu() hands it to run(), which compares it
 * with the same constants that entries() listed. run() is a coroutine that awaits the chosen
 * action and works on its own copy of the article.
 */
#include "screens/articoli/ArticoliMoreOptions.h"

#include "core/PrefManager.h"
#include "data/Params.h"
#include "models/ArticoliServerActions.h"
#include "models/Etichette.h"
#include "screens/articoli/ArticoliTaglieColoriDialog.h"
#include "shell/AppBarMenu.h"
#include "shell/WidgetViewContext.h"
#include "widgets/MaterialColors.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace {
// With no current Params the feature counts as off.
bool taglieColoriAdv() {
    const auto params = Params::current();
    return params && params->gestioneTaglieColori && params->gestioneTaglieColoriAdv;
}
} // namespace

ArticoliMoreOptions::ArticoliMoreOptions(Articoli articolo, QWidget* parent)
    : QToolButton(parent), m_articolo(std::move(articolo)) {
    setObjectName(QStringLiteral("moreOptions"));
    setFixedSize(38, 30);
    setAutoRaise(true);
    setText(QStringLiteral("⋮"));
    QFont large = font();
    large.setPixelSize(20);
    setFont(large);
    // The row is the keyboard's stop; the menu key there opens this menu.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &ArticoliMoreOptions::openMenu);
}

// The bare glyph, with no button frame; painted here rather than through a style sheet, which would make
// every catalogue row's polish many times dearer.
void ArticoliMoreOptions::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(MaterialColors::grey600);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

bool ArticoliMoreOptions::isShown() {
    return Params::canRettificaSaldi() || Params::canPreOrdini() || taglieColoriAdv() ||
           Params::canArticoliEtichetteEx();
}

QStringList ArticoliMoreOptions::entries(const Articoli& articolo) {
    QStringList list;
    if (Params::canPreOrdini())
        list << preOrdine;
    if (Params::canRettificaSaldi())
        list << rettificaSaldi;
    // The one entry that also depends on the article; the others follow from Params alone.
    if (taglieColoriAdv() && articolo.haveTaglieColori())
        list << taglieColori;
    if (Params::canArticoliEtichette())
        list << etichette;
    return list;
}

void ArticoliMoreOptions::openMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("moreOptionsMenu"));
    // Each click makes a new menu, so a closed one must delete itself or they would pile up as
    // children of the button.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 16px; }"));
    // The lambda copies the entry, because the list it comes from is a temporary that ends with
    // this loop, long before the user picks anything.
    for (const QString& entry : entries(m_articolo))
        menu->addAction(entry, this, [this, entry] { run(entry); });
    AppBarMenu::popup(menu, this);
}

QCoro::Task<> ArticoliMoreOptions::run(QString entry) {
    // The window outlives this row, which a change of the article rebuilds.
    WidgetViewContext context(window());
    // Copied into the coroutine's frame: setArticolo() may change the member, or the row may be
    // destroyed, while an action is awaited.
    const Articoli articolo = m_articolo;
    if (entry == preOrdine) {
        auto action = ArticoliServerActions::showPreOrdine(context, articolo);
        co_await std::move(action);
    } else if (entry == rettificaSaldi) {
        auto action =
            ArticoliServerActions::showRettificaSaldi(context, std::make_shared<Articoli>(articolo));
        co_await std::move(action);
    } else if (entry == taglieColori) {
        auto showing = ArticoliTaglieColoriDialog::show(window(), articolo);
        co_await std::move(showing);
    } else if (entry == etichette) {
        auto action = ArticoliServerActions::showEtichette(context, articolo, true);
        co_await std::move(action);
    }
}
