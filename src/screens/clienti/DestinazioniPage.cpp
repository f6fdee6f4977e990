/*
 * Wraps a DestDiverseFragment in a page with an app bar, taking the party's name, flag and code
 * from the details object it refers to.
 */
#include "screens/clienti/DestinazioniPage.h"

#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/DestDiverseFragment.h"

DestinazioniPage::DestinazioniPage(BaseFragment view, ClientiFornitoriDetails& details, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_details(details) {
    setObjectName(QStringLiteral("DestinazioniPage"));
}

QString DestinazioniPage::subtitleText() const {
    return m_details.clienteFornitore()->ragSociale;
}

QWidget* DestinazioniPage::buildHasData() {
    // m_list also turns null if the list is destroyed, and a new one is then built. Otherwise the
    // same widget is returned, still bound to the codes it was made with.
    if (!m_list) {
        const ClientiFornitori& party = *m_details.clienteFornitore();
        BaseListFragment listView;
        listView.scaffoldBloc = view().scaffoldBloc;
        listView.embedded = true;
        m_list = new DestDiverseFragment(listView, party.flagCF(), party.codice());
    }
    return m_list;
}
