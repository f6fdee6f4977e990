#include "ClientiFixture.h"

#include "core/Globals.h"
#include "data/Params.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiFornitoriFragment.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "screens/clienti/ClientiScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace std::chrono_literals;

ClientiFixture::ClientiFixture() : scaffold(new Scaffold(&window)), toastHost(new ToastHost(&window)) {
    ClientiScreens::registerAll();
    bloc = std::make_unique<ScaffoldBloc>(scaffold);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
}

ClientiFixture::~ClientiFixture() {
    BaseState::tearDownTree(&window);
    for (QWidget* widget : QApplication::topLevelWidgets())
        BaseState::tearDownTree(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScreenRegistry::reset();
    globals().showExtra = false;
}

void ClientiFixture::openParams(const QVariantMap& columns, const QVariantMap& rights) {
    company.insert("Listini", {{"codice", "1"}, {"descrizione", "Listino base"}});
    company.insert("Pagamenti", {{"codice", "RB"}, {"descrizione", "Ricevuta bancaria"}});
    QVariantMap row = columns;
    if (!row.contains("listinoDef"))
        row.insert("listinoDef", "1");
    params.insertRow(ParamsFixture::rights(rights), row);
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void ClientiFixture::party(const QString& fullKey, const QString& ragSociale, const QVariantMap& more) {
    QVariantMap row = {{"fullKey", fullKey},
                       {"flagCF", fullKey.left(1)},
                       {"codice", fullKey.mid(1)},
                       {"ragSociale", ragSociale},
                       {"enabled", -1},
                       {"locked", 0},
                       {"tipoAnagrafica", "N"}};
    row.insert(more);
    company.insert("ClientiFornitori", row);
}

void ClientiFixture::destinazione(const QString& partyKey, const QString& codice, const QString& nome,
                                  const QVariantMap& more) {
    QVariantMap row = more;
    row.insert("fullKey", partyKey + codice);
    row.insert("fullKeyCliFor", partyKey);
    row.insert("flagCF", partyKey.left(1));
    row.insert("clienteFornitore", partyKey.mid(1));
    row.insert("codice", codice);
    row.insert("nome", nome);
    company.insert("DestDiverse", row);
}

ClientiFornitoriFragment* ClientiFixture::showList(const QString& flagCF, int width) {
    BaseListFragment view;
    view.scaffoldBloc = bloc.get();
    list = new ClientiFornitoriFragment(view, flagCF);
    list->setParent(scaffold);
    scaffold->setBody(list);
    window.resize(width, 700);
    window.show();
    processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
    processEventsFor(50ms);
    return list;
}

QStringList ClientiFixture::rowNames() const {
    QList<ClientiFornitoriListItem*> rows;
    for (auto* item : window.findChildren<ClientiFornitoriListItem*>())
        if (item->isVisible())
            rows << item;
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QStringList names;
    for (auto* item : rows)
        names << item->party().ragSociale;
    return names;
}

QWidget* ClientiFixture::row(const QString& ragSociale) const {
    for (auto* item : window.findChildren<ClientiFornitoriListItem*>())
        if (item->isVisible() && item->party().ragSociale == ragSociale)
            return item;
    return nullptr;
}

QStringList ClientiFixture::actionNames() const {
    QStringList names;
    for (const auto& action : bloc->provider().actions)
        if (action)
            names << action->objectName();
    return names;
}

QString ClientiFixture::title() const {
    return bloc->provider().title;
}

DetailPage* ClientiFixture::detailPage() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DetailPage*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

ClientiFornitoriDetails* ClientiFixture::details() {
    DetailPage* page = detailPage();
    return page ? page->findChild<ClientiFornitoriDetails*>() : nullptr;
}

QStringList ClientiFixture::detailActions() {
    QStringList names;
    if (DetailPage* page = detailPage())
        for (const auto& action : page->scaffoldBloc().provider().actions)
            if (action)
                names << action->objectName();
    return names;
}

QWidget* ClientiFixture::detailAction(const QString& name) {
    if (DetailPage* page = detailPage())
        for (const auto& action : page->scaffoldBloc().provider().actions)
            if (action && action->objectName() == name)
                return action;
    return nullptr;
}

QWidget* ClientiFixture::detailLeftIcon() {
    DetailPage* page = detailPage();
    return page ? page->scaffoldBloc().provider().leftIcon.data() : nullptr;
}

QStringList ClientiFixture::toasts() const {
    QStringList texts;
    for (Toast* toast : toastHost->toasts())
        texts << toast->text();
    return texts;
}

bool ClientiFixture::clickUntil(QWidget* widget, const std::function<bool()>& done) {
    if (!widget)
        return false;
    QTest::mouseClick(widget, Qt::LeftButton);
    return processEventsUntil(done);
}
