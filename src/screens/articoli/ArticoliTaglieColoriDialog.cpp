/*
 * Hosts the size and colour fragment as a page of its own: the constructor gives the fragment this
 * page's scaffold bloc and turns its back icon on, and show() pushes the page and waits for the
 * push to complete.
 */
#include "screens/articoli/ArticoliTaglieColoriDialog.h"

#include "screens/articoli/ArticoliTaglieColoriFragment.h"
#include "shell/OverlayRoute.h"
#include "shell/ScaffoldBloc.h"

ArticoliTaglieColoriDialog::ArticoliTaglieColoriDialog(const Articoli& articolo, QWidget* parent)
    : ScaffoldPage(parent) {
    setObjectName(QStringLiteral("articoliTaglieColoriDialog"));
    // The background is painted from the palette's Window colour, so both settings are needed for
    // a white page.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    BaseListFragment view;
    view.scaffoldBloc = &scaffoldBloc();
    m_fragment = new ArticoliTaglieColoriFragment(articolo, view, true);
    setScreen(m_fragment);
}

QCoro::Task<> ArticoliTaglieColoriDialog::show(QWidget* context, Articoli articolo) {
    auto pushing = OverlayRoute::push(context, std::make_unique<ArticoliTaglieColoriDialog>(articolo),
                                      OverlayRoute::Kind::Page);
    co_await std::move(pushing);
}
