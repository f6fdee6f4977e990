#include "RilevazioniFixture.h"

#include "data/Params.h"
#include "screens/rilevazioni/RilevazioniDetails.h"
#include "screens/rilevazioni/RilevazioniDetailsListItem.h"
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"
#include "screens/rilevazioni/RilevazioniFragment.h"
#include "screens/rilevazioni/RilevazioniListItem.h"
#include "screens/rilevazioni/RilevazioniScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/NumericPad.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace std::chrono_literals;

namespace {
template <typename W> QList<W*> visibleTopToBottom(const QList<W*>& widgets) {
    QList<W*> shown;
    for (W* widget : widgets)
        if (widget->isVisible())
            shown << widget;
    std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    return shown;
}
} // namespace

RilevazioniFixture::RilevazioniFixture()
    : scaffold(new Scaffold(&window)), toastHost(new ToastHost(&window)) {
    RilevazioniScreens::registerAll();
    bloc = std::make_unique<ScaffoldBloc>(scaffold);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
    window.resize(400, 700);
}

RilevazioniFixture::~RilevazioniFixture() {
    BaseState::tearDownTree(&window);
    for (QWidget* widget : QApplication::topLevelWidgets())
        BaseState::tearDownTree(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScreenRegistry::reset();
}

void RilevazioniFixture::openParams() {
    params.insertRow(ParamsFixture::rights({}), {{"utente", 7}, {"magazzinoDef", "M1"}, {"decQuantita", 2}});
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void RilevazioniFixture::articolo(const QString& codice, const QString& descrizione) {
    if (company.count("CodiciIVA") == 0)
        company.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22"}, {"percentuale", 22}});
    company.insert("Articoli",
                   {{"codice", codice}, {"descrizione", descrizione}, {"codiceIVA", "22"}, {"enabled", -1}});
}

void RilevazioniFixture::barcode(const QString& codiceArticolo, const QString& code, double qtaConf) {
    company.insert("Barcodes", {{"codiceArticolo", codiceArticolo}, {"barcode", code}, {"qtaConf", qtaConf}});
}

qint64 RilevazioniFixture::storedCount(const QString& descrizione, int flagInviato, const QString& data,
                                       const QList<Riga>& righe) {
    const qint64 id = company.insert("InvT", {{"guid", QStringLiteral("guid-") + descrizione},
                                              {"data", data},
                                              {"descrizione", descrizione},
                                              {"magazzino", "M1"},
                                              {"utente", 7},
                                              {"flagInviato", flagInviato},
                                              {"cnt", int(righe.size())}});
    for (const Riga& riga : righe) {
        const double quantita = riga.qtaConf > 0 ? riga.qtaConf * riga.qtaUnitaria : riga.qtaUnitaria;
        company.insert("InvR",
                       {{"idInv", id},
                        {"barcode", riga.barcode},
                        {"codiceArticolo", riga.codiceArticolo.isEmpty() ? QVariant() : riga.codiceArticolo},
                        {"quantita", quantita},
                        {"qtaConf", riga.qtaConf},
                        {"qtaUnitaria", riga.qtaUnitaria}});
    }
    return id;
}

RilevazioniFragment* RilevazioniFixture::showList(int width) {
    BaseListFragment view;
    view.scaffoldBloc = bloc.get();
    list = new RilevazioniFragment(view);
    list->setParent(scaffold);
    scaffold->setBody(list);
    window.resize(width, 700);
    window.show();
    processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
    processEventsFor(50ms);
    return list;
}

QStringList RilevazioniFixture::listDescriptions() const {
    QStringList names;
    for (auto* row : visibleTopToBottom(window.findChildren<RilevazioniListItem*>()))
        names << row->count().descrizione;
    return names;
}

QWidget* RilevazioniFixture::listRow(const QString& descrizione) const {
    for (auto* row : window.findChildren<RilevazioniListItem*>())
        if (row->isVisible() && row->count().descrizione == descrizione)
            return row;
    return nullptr;
}

std::shared_ptr<Outcome<std::any>> RilevazioniFixture::openDetail(const InvT& count) {
    window.show();
    auto outcome = launch(DetailPage::push(&window, RilevazioniScreens::detailKind, count));
    processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); });
    processEventsFor(350ms);
    return outcome;
}

std::shared_ptr<Outcome<std::any>> RilevazioniFixture::openStoredDetail(qint64 id) {
    const std::optional<InvT> count = waitForTask(InvT::findById(id));
    EXPECT_TRUE(count.has_value());
    return openDetail(count.value_or(InvT()));
}

DetailPage* RilevazioniFixture::detailPage() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DetailPage*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}

RilevazioniDetails* RilevazioniFixture::details() {
    DetailPage* page = detailPage();
    return page ? page->findChild<RilevazioniDetails*>() : nullptr;
}

QStringList RilevazioniFixture::detailActions() {
    QStringList names;
    if (DetailPage* page = detailPage())
        for (const auto& action : page->scaffoldBloc().provider().actions)
            if (action)
                names << action->objectName();
    return names;
}

QWidget* RilevazioniFixture::detailAction(const QString& name) {
    if (DetailPage* page = detailPage())
        for (const auto& action : page->scaffoldBloc().provider().actions)
            if (action && action->objectName() == name)
                return action;
    return nullptr;
}

QStringList RilevazioniFixture::detailRows() {
    QStringList rows;
    if (RilevazioniDetails* screen = details())
        for (auto* row : visibleTopToBottom(screen->findChildren<RilevazioniDetailsListItem*>()))
            rows << row->item().barcode + QStringLiteral("=") + QString::number(row->item().quantita);
    return rows;
}

RilevazioniEditRowDialog* RilevazioniFixture::editor() {
    RilevazioniEditRowDialog* dialog = nullptr;
    processEventsUntil(
        [&] { return (dialog = DialogDriver::visible<RilevazioniEditRowDialog>()) != nullptr; });
    processEventsFor(350ms);
    return dialog;
}

void RilevazioniFixture::tapPad(RilevazioniEditRowDialog* dialog, const QString& keys) {
    auto* pad = dialog->findChild<NumericPad*>();
    ASSERT_NE(pad, nullptr);
    for (const QChar key : keys) {
        QTest::mouseClick(pad, Qt::LeftButton, {}, pad->keyRect(QString(key)).center());
        processEventsFor(20ms);
    }
}

QStringList RilevazioniFixture::toasts() const {
    QStringList texts;
    for (Toast* toast : toastHost->toasts())
        texts << toast->text();
    return texts;
}
