/*
 * Shows and edits the lots or serials of one verification line, keeping a loaded copy of them in
 * m_lotti that the drawn rows are rebuilt from. The constructor starts the first load, which also
 * counts the code the editor was opened with. Later codes arrive from the scan bar or the scan
 * router and join in scanned(), while taps and swipes come from the rows and carry a lot's guid.
 * Each of these paths stores its change first, then updates m_lotti, redraws and fires
 * ChangedVerificaDocLottiEvent. The work runs in coroutines that can outlive the widget, so they
 * look at a QPointer after a wait before touching members again.
 */
#include "screens/verifiche/VerificheDocLottiWidget.h"

#include "core/AppEvents.h"
#include "core/DecimalsManager.h"
#include "core/Sounds.h"
#include "core/UserMessage.h"
#include "models/EVerificheDocSerialeAlreadyChecked.h"
#include "models/Lotti.h"
#include "models/VerificheDoc.h"
#include "screens/dispositivi/BarcodeSearchTextField.h"
#include "screens/dispositivi/ScanListBody.h"
#include "screens/verifiche/VerificheDocLottiItemWidget.h"
#include "shell/WidgetViewContext.h"
#include "widgets/CircularProgressIndicator.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/PageHold.h"

#include <QScrollArea>
#include <QVBoxLayout>

VerificheDocLottiWidget::VerificheDocLottiWidget(std::shared_ptr<VerificheDocDetail> line, QString lottoTipo,
                                                 QString initialCode,
                                                 std::optional<OVDateTime> initialScadenza, QWidget* parent)
    : QWidget(parent), m_line(std::move(line)), m_lottoTipo(std::move(lottoTipo)),
      m_initialCode(std::move(initialCode)), m_initialScadenza(initialScadenza), m_waiting(new QWidget),
      m_scroll(new QScrollArea) {
    setObjectName(QStringLiteral("lottiWidget"));
    auto* waitingLayout = new QVBoxLayout(m_waiting);
    waitingLayout->addWidget(new CircularProgressIndicator(QColor(0xF2943E), 40, 3), 0, Qt::AlignCenter);
    m_scroll->setObjectName(QStringLiteral("lottiList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The spinner and the list share this column with equal stretch; redraw() keeps exactly one of
    // them visible, so the visible one fills the space.
    auto* list = new QWidget;
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(m_waiting, 1);
    listColumn->addWidget(m_scroll, 1);
    // A scanning page: the keyboard-wedge scanner is heard while it is shown, as on the screen below.
    QPointer<VerificheDocLottiWidget> self(this);
    auto* body = new ScanListBody(list, [self](const QString& code, const std::optional<Articoli>&) {
        if (self)
            self->onBarcodeScanned(code);
    });
    m_scanBar = body->scanBar();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);

    m_scan = BarcodeScanRouter::listen(this, [self](const QString& code) {
        if (self)
            self->onBarcodeScanned(code);
    });
    // The guid is copied into the listener so that changes of other lines are ignored. The widget
    // itself fires ChangedVerificaDocLottiEvent, a different event, so its own announcement does
    // not come back here as a reload.
    const QString guid = m_line->guid;
    m_changedDetail = eventbus().listen<ChangedVerificaDocDetailEvent>(
        this, [self, guid](const ChangedVerificaDocDetailEvent& event) {
            if (self && event.guid == guid)
                self->reloadList();
        });
    // m_loading starts true, so this first call only brings up the spinner. The load follows
    // without being awaited, because a constructor cannot wait; the task runs on by itself.
    redraw();
    static_cast<void>(load(true));
}

QList<VerificheDocLottiItemWidget*> VerificheDocLottiWidget::rows() const {
    QList<VerificheDocLottiItemWidget*> shown;
    if (!m_rows)
        return shown;
    // The layout ends with a stretch item, which has no widget and is skipped. The other cells are
    // the slidable wrappers made by buildRow(), so the row is looked up inside each cell.
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget* cell = m_rows->itemAt(i)->widget())
            if (auto* row = cell->findChild<VerificheDocLottiItemWidget*>())
                shown << row;
    return shown;
}

QCoro::Task<> VerificheDocLottiWidget::load(bool initial) {
    QPointer<VerificheDocLottiWidget> self(this);
    // Numbers this load so that a slower, older one can be recognised after its wait. If load 1 is
    // still reading when load 2 starts, the counter stands at 2 and load 1 returns without
    // touching m_lotti.
    const int generation = ++m_loadGeneration;
    auto reading = VerificheDocLotti::findModels(m_line->guid);
    QList<VerificheDocLotti> lotti = co_await std::move(reading);
    // A newer load wins over this one.
    if (!self || generation != m_loadGeneration)
        co_return;
    m_lotti = std::move(lotti);
    // The opening code is counted only once m_lotti is filled, since the search for an existing
    // row needs the stored lots. m_loading is still true here, so redraws made on the way leave
    // the spinner up and the rows are first built at the end.
    if (initial) {
        PageHold hold(this);
        std::optional<QString> failure;
        try {
            auto adding = addOrEditFromBarcode(m_initialCode, m_initialScadenza);
            co_await std::move(adding);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return;
        hold.release();
        // The opening code and expiry are used up whether or not counting worked.
        m_initialCode.clear();
        m_initialScadenza.reset();
        // Not awaited, so the list replaces the spinner while the message is open.
        if (failure)
            static_cast<void>(showError(*failure));
    }
    m_loading = false;
    redraw();
}

void VerificheDocLottiWidget::reloadList() {
    m_loading = true;
    redraw();
    static_cast<void>(load(false));
}

// Both scan sources end here. The task is dropped, so scanned() has to catch failures itself: no
// caller is left to receive them.
void VerificheDocLottiWidget::onBarcodeScanned(const QString& code) {
    static_cast<void>(scanned(code));
}

QCoro::Task<> VerificheDocLottiWidget::scanned(QString code) {
    QPointer<VerificheDocLottiWidget> self(this);
    // The lot and the line's count change together: the editor is not left in between.
    PageHold hold(this);
    std::optional<QString> failure;
    try {
        auto adding = addOrEditFromBarcode(code, std::nullopt);
        co_await std::move(adding);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The hold ends before the message opens, so it covers only the storing and not the time the
    // user takes to read.
    hold.release();
    if (self && failure) {
        auto showing = showError(*failure);
        co_await std::move(showing);
    }
}

QCoro::Task<> VerificheDocLottiWidget::showError(QString message) {
    WidgetViewContext context(this);
    auto showing = context.errorDialog(message);
    co_await std::move(showing);
}

QCoro::Task<> VerificheDocLottiWidget::addOrEditFromBarcode(QString code,
                                                            std::optional<OVDateTime> scadenza) {
    // An editor opened without a code passes an empty string, which counts nothing and is no
    // error.
    if (code.isEmpty())
        co_return;
    QPointer<VerificheDocLottiWidget> self(this);
    // Validation comes before any lot is created or changed, so a refused code leaves both m_lotti
    // and the stored lots as they were. It throws, and the caller shows the message.
    if (VerificheDoc::checkArticoloInVerifica()) {
        auto validating = validateLotto(code, m_line->guidVer);
        co_await std::move(validating);
        if (!self)
            co_return;
    }
    // Works on a copy, searched for after the validation wait so that it comes from the current
    // list. The scadenza argument goes only into a new lot; a lot already loaded keeps its own
    // expiry.
    VerificheDocLotti lotto;
    if (const int index = itemIndexByLotto(code); index >= 0) {
        lotto = m_lotti.at(index);
    } else {
        lotto.guidDetail = m_line->guid;
        lotto.lottoSeriale = code;
        lotto.scadenza = scadenza;
        lotto.setIsNew(true);
    }
    // A serial stands for a single piece, so a second scan is refused once its count is not zero.
    // For other types a lot counted 2 goes to 3 with the next scan.
    if (m_lottoTipo == QLatin1String("S") && lotto.qtaRilevata != 0)
        throw EVerificheDocSerialeAlreadyChecked();
    WidgetViewContext context(this);
    // The new count is set on the local copy, and addOrEditItem() below does the saving.
    // tapQuantita() passes true instead of false and makes no save call of its own.
    auto changing = lotto.changeQtaRilevata(m_lottoTipo, lotto.qtaRilevata + 1, false, &context);
    co_await std::move(changing);
    if (!self)
        co_return;
    auto saving = addOrEditItem(std::move(lotto));
    co_await std::move(saving);
}

// Static and free of widget state, so it needs no check that the widget still exists. Returning
// normally means the code is accepted; a refusal plays the not-found sound and throws.
QCoro::Task<> VerificheDocLottiWidget::validateLotto(QString code, QString guidVer) {
    auto finding = Lotti::findArticolo(code);
    const std::optional<Articoli> articolo = co_await std::move(finding);
    if (!articolo) {
        Sounds::playNotFound();
        throw UserMessage(QStringLiteral("Lotto non trovato: ") + code);
    }
    // The lot's article has to be in the verification, not necessarily on this line.
    auto reading = VerificheDocDetail::findByArticolo(guidVer, articolo->codice);
    const std::optional<VerificheDocDetail> line = co_await std::move(reading);
    if (!line) {
        Sounds::playNotFound();
        throw UserMessage(QStringLiteral("Prodotto non presente nella verifica"));
    }
}

QCoro::Task<> VerificheDocLottiWidget::addOrEditItem(VerificheDocLotti lotto) {
    QPointer<VerificheDocLottiWidget> self(this);
    const std::shared_ptr<VerificheDocDetail> line = m_line;
    lotto.guidDetail = line->guid;
    auto saving = lotto.save();
    co_await std::move(saving);
    if (!self)
        co_return;
    // Searched by guid after the save, because the list may have been reloaded during the wait. A
    // lot already loaded is updated in place and keeps its position, while a new one goes to the
    // top.
    if (const int index = itemIndex(lotto.guid); index >= 0)
        m_lotti[index].copyFrom(lotto);
    else
        m_lotti.prepend(lotto);
    auto announcing = lineTotalsChanged();
    co_await std::move(announcing);
}

// Takes a guid rather than an index, since positions can shift while the removal is awaited. A
// guid no longer loaded ends the call quietly.
QCoro::Task<> VerificheDocLottiWidget::removeLotto(QString guid) {
    QPointer<VerificheDocLottiWidget> self(this);
    std::optional<VerificheDocLotti> lotto = loadedLotto(guid);
    if (!lotto)
        co_return;
    PageHold hold(this);
    std::optional<QString> failure;
    try {
        auto removing = lotto->remove();
        co_await std::move(removing);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failure) {
        hold.release();
        // The row slid away: the list shows again what is stored.
        reloadList();
        auto showing = showError(*failure);
        co_await std::move(showing);
        co_return;
    }
    // The loaded copy goes only after the stored lot is gone. Removing by guid does nothing if a
    // reload has already dropped it.
    m_lotti.removeIf([&guid](const VerificheDocLotti& row) { return row.guid == guid; });
    auto announcing = lineTotalsChanged();
    co_await std::move(announcing);
}

QCoro::Task<> VerificheDocLottiWidget::lineTotalsChanged() {
    QPointer<VerificheDocLottiWidget> self(this);
    // This shared pointer keeps the line alive until its totals are done, even if the widget is
    // destroyed meanwhile. The event goes out after the totals, so listeners find them up to date.
    const std::shared_ptr<VerificheDocDetail> line = m_line;
    auto totals = line->recalcTotals();
    co_await std::move(totals);
    if (!self)
        co_return;
    redraw();
    eventbus().fire(ChangedVerificaDocLottiEvent());
}

void VerificheDocLottiWidget::showChanged(const VerificheDocLotti& lotto) {
    if (const int index = itemIndex(lotto.guid); index >= 0)
        m_lotti[index].copyFrom(lotto);
    redraw();
    eventbus().fire(ChangedVerificaDocLottiEvent());
}

QCoro::Task<> VerificheDocLottiWidget::tapQuantita(QString guid) {
    QPointer<VerificheDocLottiWidget> self(this);
    std::optional<VerificheDocLotti> lotto = loadedLotto(guid);
    if (!lotto)
        co_return;
    WidgetViewContext context(this);
    // A lot not counted yet proposes its expected quantity, so a full count needs only a
    // confirmation: expected 12 and counted 0 opens at 12, while counted 5 opens at 5. A dialog
    // left without a value changes nothing.
    auto asking = context.numberDialog(DecimalsManager::v_DQ(),
                                       lotto->qtaRilevata != 0 ? lotto->qtaRilevata : lotto->quantita,
                                       QStringLiteral("Quantità lotto"));
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    // The page is held only from here, when there is something to store, and not while the dialog
    // is open.
    PageHold hold(this);
    auto changing = lotto->changeQtaRilevata(m_lottoTipo, *value, true, &context);
    co_await std::move(changing);
    if (self)
        showChanged(*lotto);
}

QCoro::Task<> VerificheDocLottiWidget::tapScadenza(QString guid) {
    QPointer<VerificheDocLottiWidget> self(this);
    std::optional<VerificheDocLotti> lotto = loadedLotto(guid);
    if (!lotto)
        co_return;
    WidgetViewContext context(this);
    // The picker opens on the lot's present expiry, or on today when it has none.
    const QDate start = (lotto->scadenza ? *lotto->scadenza : OVDateTime::now()).toQDateTime().date();
    auto asking = context.dateDialog(start, QStringLiteral("Scadenza lotto"));
    const std::optional<QDate> date = co_await std::move(asking);
    if (!self || !date)
        co_return;
    PageHold hold(this);
    auto changing = lotto->changeScadenza(OVDateTime::local(date->year(), date->month(), date->day()));
    co_await std::move(changing);
    if (self)
        showChanged(*lotto);
}

// Returns a copy, not a pointer into m_lotti: the callers wait on dialogs and storage, and a
// reload in that time would leave a pointer dangling.
std::optional<VerificheDocLotti> VerificheDocLottiWidget::loadedLotto(const QString& guid) const {
    const int index = itemIndex(guid);
    return index >= 0 ? std::optional<VerificheDocLotti>(m_lotti.at(index)) : std::nullopt;
}

int VerificheDocLottiWidget::itemIndex(const QString& guid) const {
    for (int i = 0; i < m_lotti.size(); ++i)
        if (m_lotti.at(i).guid == guid)
            return i;
    return -1;
}

int VerificheDocLottiWidget::itemIndexByLotto(const QString& codice) const {
    // An empty code matches nothing, otherwise it would find a lot stored without a code.
    if (codice.isEmpty())
        return -1;
    for (int i = 0; i < m_lotti.size(); ++i)
        if (m_lotti.at(i).lottoSeriale == codice)
            return i;
    return -1;
}

// The callbacks capture the guid and not the position, because m_lotti can change between drawing
// the row and the tap. The last argument of the slidable ties the swipe to lots that were not
// expected.
QWidget* VerificheDocLottiWidget::buildRow(const VerificheDocLotti& lotto) {
    const QString guid = lotto.guid;
    QPointer<VerificheDocLottiWidget> self(this);
    auto* row = new VerificheDocLottiItemWidget(
        lotto, m_lottoTipo,
        [self, guid] {
            if (self)
                static_cast<void>(self->tapQuantita(guid));
        },
        [self, guid] {
            if (self)
                static_cast<void>(self->tapScadenza(guid));
        });
    return new DeleteSlidable(
        row, QStringLiteral("Rimuovi Lotto"),
        [self, guid] {
            if (self)
                static_cast<void>(self->removeLotto(guid));
        },
        {}, lotto.isExtraVerifica());
}

void VerificheDocLottiWidget::redraw() {
    m_waiting->setVisible(m_loading);
    m_scroll->setVisible(!m_loading);
    // While loading, the old rows stay built but hidden, and m_rows keeps pointing at them until
    // the next full redraw.
    if (m_loading)
        return;
    auto* list = new QWidget;
    list->setAutoFillBackground(true);
    QPalette colours = list->palette();
    colours.setColor(QPalette::Window, Qt::white);
    list->setPalette(colours);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    for (const VerificheDocLotti& lotto : std::as_const(m_lotti))
        m_rows->addWidget(buildRow(lotto));
    // The stretch takes the spare height, so a few rows stay together at the top.
    m_rows->addStretch();
    // A swiped row may still be finishing its own callback: the old list goes later.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();
    // setWidget() deletes at once any widget the area still holds, which is why the old list is
    // taken out beforehand.
    m_scroll->setWidget(list);
}
