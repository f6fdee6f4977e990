/*
 * Puts the verifications list page into a page frame inside the test window and reads back what it
 * shows. The constructor connects the bloc's app bar signal to the frame; showList() then builds
 * the page, makes it the frame's body and waits until its data has loaded. listGuids() and
 * listRow() look only at visible rows and fall back on the page kept by showList(), so without a
 * widget of their own they need a showList() that succeeded. offer() prepares the server's side
 * and touches no widget.
 */
#include "VerificheListFixture.h"

#include "screens/verifiche/VerificheDocFragment.h"
#include "screens/verifiche/VerificheDocListItem.h"
#include "shell/AppBarProvider.h"
#include "shell/BaseState.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QVBoxLayout>
#include <algorithm>

using namespace std::chrono_literals;

VerificheListFixture::VerificheListFixture() : scaffold(new Scaffold(&window)) {
    bloc = std::make_unique<ScaffoldBloc>(scaffold);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
}

// Tears the widget tree down while bloc is still alive: the members of this class are destroyed
// after this body, and the window, a member of the base class, after them.
VerificheListFixture::~VerificheListFixture() {
    BaseState::tearDownTree(&window);
}

VerificheDocFragment* VerificheListFixture::showList(int width) {
    list = qobject_cast<VerificheDocFragment*>(
        ScreenRegistry::buildPage(NavigationHomePage::PAGE_VERIFICHE_DOC, *bloc));
    EXPECT_NE(list, nullptr);
    if (!list)
        return nullptr;
    list->setParent(scaffold);
    scaffold->setBody(list);
    window.resize(width, 700);
    window.show();
    processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
    processEventsFor(50ms);
    return list;
}

QStringList VerificheListFixture::listGuids(QWidget* within) const {
    QList<VerificheDocListItem*> shown;
    for (auto* row : (within ? within : list)->findChildren<VerificheDocListItem*>())
        if (row->isVisible())
            shown << row;
    // findChildren() follows the object tree, which need not match the order on screen, so the
    // rows are sorted by their global height.
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QStringList guids;
    for (auto* row : shown)
        guids << row->verifica().guid;
    return guids;
}

VerificheDocListItem* VerificheListFixture::listRow(const QString& guid, QWidget* within) const {
    for (auto* row : (within ? within : list)->findChildren<VerificheDocListItem*>())
        if (row->isVisible() && row->verifica().guid == guid)
            return row;
    return nullptr;
}

void VerificheListFixture::offer(const QString& guid, const QString& ragSociale) {
    const QJsonObject header{{"guid", guid},
                             {"stato", "N"},
                             {"tipoDoc", "DT"},
                             {"tipoDocDescr", "Documento di trasporto"},
                             {"dataDoc", "2024-03-15T00:00:00Z"},
                             {"numeroDoc", 12},
                             {"ragSociale", ragSociale},
                             {"serialeDoc", "S-" + guid}};
    const QJsonArray detail{QJsonObject{{"guid", guid + "-D1"}, {"articolo", "00001"}, {"quantita", 2}}};
    server.verifiche.insert(guid, {{"verifica", header}, {"detail", detail}, {"lotti", QJsonArray()}});
}
