/*
 * Edits the counted quantity of one line on a full-screen page, in one of two forms fixed at
 * construction by whether the line can use lots. Without lots, a text field and a numeric pad
 * share one text value, and confirming writes it to the line. With lots the count is not typed:
 * each change of the lots makes the page sum them again, save the line and refresh the label. The
 * static show() pushes the page, waits for it to close and hands back the edited line. Page,
 * coroutines and show() share ownership of that line, so it outlives the page while work is
 * pending.
 */
#include "screens/verifiche/VerificheDocEditRowDialog.h"

#include "core/AppEvents.h"
#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "core/NumericTextFormatter.h"
#include "core/TextNotifier.h"
#include "models/VerificheDocLotti.h"
#include "screens/verifiche/VerificheDocIcons.h"
#include "screens/verifiche/VerificheDocLottiWidget.h"
#include "screens/verifiche/VerificheDocSerialGeneratorScreen.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemThreeInfo.h"
#include "shell/ItemTwoInfo.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DialogsCommon.h"
#include "widgets/NumericPad.h"
#include "widgets/PageHold.h"
#include "widgets/TextInputFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int quantitaPixelSize = 24;
constexpr int quantitaRowHeight = 76;
const QColor expectedColor = QColor::fromRgba(0xFF757575);
// Returned by CONFERMA; back returns nothing.
struct Confirmed {};

// The body's column, starting with the expected and counted quantities.
QVBoxLayout* bodyColumn(QWidget* content, const ItemTwoInfo::Fields& quantities) {
    content->setObjectName(QStringLiteral("editRowBody"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ItemInfoBase::Frame frame;
    frame.height = quantitaRowHeight;
    column->addWidget(new ItemTwoInfo(quantities, frame));
    return column;
}
} // namespace

// The starting text is the count so far or, when that is 0, the expected quantity: 0 counted of 12
// proposes 12, while 2.5 already counted shows as 2,5. The decimal comma is the form the user
// edits; quantita() turns it back into a point.
VerificheDocEditRowDialog::VerificheDocEditRowDialog(std::shared_ptr<VerificheDocDetail> line,
                                                     QWidget* parent)
    : FullScreenDialogPage(line->toString(), QStringLiteral("CONFERMA"), parent), m_line(std::move(line)),
      m_withLotti(m_line->canUseLotti()),
      m_value(new TextNotifier(NumUtils::toStringWithoutZeroDecimals(
                                   m_line->qtaRilevata != 0 ? m_line->qtaRilevata : m_line->quantita)
                                   .replace(QLatin1Char('.'), QLatin1Char(',')),
                               this)) {
    setObjectName(QStringLiteral("verificheDocEditRow"));
    if (auto* title = findChild<QLabel*>(QStringLiteral("editorTitle"))) {
        title->setWordWrap(true);
        title->setAlignment(Qt::AlignCenter);
        // Wrapping is limited to two lines: with a line spacing of 20 pixels the title gets at
        // most 44.
        title->setMaximumHeight(2 * title->fontMetrics().lineSpacing() + 4);
    }
    // This form is complete here and returns early, keeping CONFERMA as its action. The code below
    // turns the same button into the trash that clears the lots.
    if (!m_withLotti) {
        setBody(buildBodyNoLotti());
        connect(this, &FullScreenDialogPage::actionTriggered, this, &VerificheDocEditRowDialog::confirm);
        refuseScans();
        return;
    }
    QPushButton* trash = actionButton();
    trash->setObjectName(QStringLiteral("clearLottiAction"));
    trash->setText(QString());
    trash->setIcon(VerificheDocIcons::icon(VerificheDocIcons::Icon::Delete, 24, Qt::white));
    trash->setIconSize(QSize(24, 24));
    connect(this, &FullScreenDialogPage::actionTriggered, this, &VerificheDocEditRowDialog::clearLotti);
    // The lot the opening scan carried is counted once, here.
    QString pendingCode;
    std::optional<OVDateTime> pendingScadenza;
    // The values are copied out before the line's fields are reset. With the flag now false,
    // opening the same line again passes no pending lot unless a new scan sets one.
    if (m_line->lottoScanned) {
        pendingCode = m_line->lottoScannedCodice;
        pendingScadenza = m_line->lottoScannedScadenza;
        m_line->lottoScanned = false;
        m_line->lottoScannedCodice.clear();
        m_line->lottoScannedScadenza.reset();
    }
    // Listening before the lots page is made: its first load may already count the pending lot.
    QPointer<VerificheDocEditRowDialog> self(this);
    // The event's content is not looked at: whichever lots changed, this line's total is read
    // again. The task can be dropped because a QCoro task starts at once and goes on without its
    // handle.
    m_changedLotti =
        eventbus().listen<ChangedVerificaDocLottiEvent>(this, [self](const ChangedVerificaDocLottiEvent&) {
            if (self)
                static_cast<void>(self->recalcQuantitaLotti());
        });
    setBody(buildBodyLotti(pendingCode, pendingScadenza));
}

QCoro::Task<std::optional<VerificheDocDetail>> VerificheDocEditRowDialog::show(QWidget* context,
                                                                               VerificheDocDetail line) {
    auto shared = std::make_shared<VerificheDocDetail>(std::move(line));
    auto page = std::make_unique<VerificheDocEditRowDialog>(shared);
    // Read now, because the page is moved away on the next line and may be gone once the wait
    // ends.
    const bool withLotti = page->withLotti();
    auto pushing = OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // With lots the counts were already saved while the page was open, so however it closes the
    // line is returned. Without lots only a confirmation returns it; going back yields nothing.
    if (withLotti || std::any_cast<Confirmed>(&result))
        co_return *shared;
    co_return std::nullopt;
}

std::optional<int> VerificheDocEditRowDialog::proposedSerials(const VerificheDocDetail& line) {
    // With 12 expected and 4 counted, 8 serials are proposed; with 12 or more counted, nothing is.
    // A fraction is cut off, so 10.5 missing gives 10.
    const double missing = line.quantita - line.qtaRilevata;
    if (!(missing > 0)) // NaN as well
        return std::nullopt;
    // A server quantity may be far beyond what an int holds; the field holds four digits anyway.
    return static_cast<int>(
        std::min(std::trunc(missing), double(VerificheDocSerialGeneratorScreen::maxCount)));
}

QWidget* VerificheDocEditRowDialog::quantitaCell(const QString& text) const {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; color: %2;").arg(quantitaPixelSize).arg(expectedColor.name()));
    return label;
}

QWidget* VerificheDocEditRowDialog::buildBodyNoLotti() {
    m_field = new QLineEdit(m_value->value());
    m_field->setObjectName(QStringLiteral("qtaRilevataField"));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFrame(false);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { font-size: %1px; background: transparent; }").arg(quantitaPixelSize));
    // The field is filtered by the same formatter that linkValue() applies to the pad, so both
    // ways of typing follow one rule.
    TextInputFilter::install(m_field, NumericTextFormatter(DecimalsManager::v_DQ()));
    connect(m_field, &QLineEdit::returnPressed, this, &VerificheDocEditRowDialog::confirm);
    linkValue();
    // The first key replaces the proposed quantity.
    m_field->selectAll();
    // The page is still under construction here, so the focus is requested from the event loop,
    // and the text is selected again after it.
    QTimer::singleShot(0, m_field, [field = QPointer<QLineEdit>(m_field)] {
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
    });

    ItemTwoInfo::Fields quantities;
    // For a line counted in packages only the titles differ; the quantities are used as they are.
    quantities.title1 = m_line->isConfezione ? QStringLiteral("Confezioni") : QStringLiteral("Quantità");
    quantities.valueView1 = quantitaCell(m_line->formattedQuantita());
    quantities.title2 =
        m_line->isConfezione ? QStringLiteral("Conf. Rilevate") : QStringLiteral("Q.tà rilevata");
    quantities.valueView2 = m_field;

    ItemThreeInfo::Fields codes;
    codes.title1 = QStringLiteral("Codice");
    codes.value1 = m_line->articolo;
    codes.title2 = QStringLiteral("Cod. Produttore");
    codes.value2 = m_line->articoloCodStrutturato;
    codes.title3 = QStringLiteral("Cod. a Barre");
    codes.value3 = m_line->articoloBarcode;

    auto* content = new QWidget;
    QVBoxLayout* column = bodyColumn(content, quantities);
    column->addWidget(new ItemThreeInfo(codes));
    if (!m_line->posizioneArtDescrizione.isEmpty()) {
        ItemInfo::Fields posizione;
        posizione.title = QStringLiteral("Posizione");
        posizione.value = m_line->posizioneArtDescrizione;
        column->addWidget(new ItemInfo(posizione));
    }
    QPointer<VerificheDocEditRowDialog> self(this);
    // The pad edits m_value and never touches the field, so its keys reach the field through
    // linkValue(). Its callback confirms, just as the Return key does in the field.
    m_pad = new NumericPad(m_value, [self] {
        if (self)
            self->confirm();
    });
    column->addWidget(m_pad);
    column->addStretch();

    // The pad makes this body tall, so it scrolls vertically on a low screen.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Ties field and value together in both directions. Typing sets the value, whose signal finds the
// field already equal and stops; a pad key changes the value first, then the field, and ends at
// the same check. Without that check the two could keep calling each other.
void VerificheDocEditRowDialog::linkValue() {
    connect(m_field, &QLineEdit::textChanged, m_value,
            [this](const QString& text) { m_value->setValue(text); });
    // The pad's edits obey the field's rule: one the rule refuses is undone.
    connect(m_value, &TextNotifier::changed, m_field, [this](const QString& value) {
        if (m_field->text() == value)
            return;
        const QString old = m_field->text();
        // The new value is judged as one edit from the old text, with the cursor at the end of
        // both.
        const TextEditValue shown =
            NumericTextFormatter(DecimalsManager::v_DQ())
                .formatEditUpdate(TextEditValue::collapsedAt(old, int(old.size())),
                                  TextEditValue::collapsedAt(value, int(value.size())));
        // Any difference means that the formatter did not take the value as given. Under a rule of
        // two decimals, 1,25 turned into 1,253 would be put back to 1,25. Setting the old text may
        // enter this handler again, but the field still holds it, so the first check returns.
        if (shown.text != value) {
            m_value->setValue(old);
            return;
        }
        m_field->setText(value);
    });
}

QWidget* VerificheDocEditRowDialog::buildBodyLotti(const QString& pendingCode,
                                                   const std::optional<OVDateTime>& pendingScadenza) {
    // A label and not a field: with lots the count is their sum, so it can only change through
    // them.
    m_qtaRilevata = new QLabel(m_line->formattedQtaRilevata());
    m_qtaRilevata->setObjectName(QStringLiteral("qtaRilevata"));
    m_qtaRilevata->setAlignment(Qt::AlignCenter);
    m_qtaRilevata->setStyleSheet(QStringLiteral("font-size: %1px;").arg(quantitaPixelSize));

    ItemTwoInfo::Fields quantities;
    quantities.title1 = QStringLiteral("Quantità");
    quantities.valueView1 = quantitaCell(m_line->formattedQuantita());
    quantities.title2 = QStringLiteral("Q.tà rilevata");
    quantities.valueView2 = m_qtaRilevata;
    // Only a line with serial lots gets the tap on its counted quantity that opens the generator.
    if (m_line->tipoLottoIsSeriale()) {
        QPointer<VerificheDocEditRowDialog> self(this);
        quantities.onTap2 = [self] {
            if (self)
                self->openSerialGenerator();
        };
    }

    // Made after the label, so that a recount set off by the pending lot already has a place to
    // show its result.
    m_lotti = new VerificheDocLottiWidget(m_line, m_line->articoloLottoTipo, pendingCode, pendingScadenza);
    auto* content = new QWidget;
    QVBoxLayout* column = bodyColumn(content, quantities);
    column->addWidget(ItemInfoHeader::accent(QStringLiteral("Dettaglio Lotti")));
    column->addWidget(m_lotti, 1);
    return content;
}

double VerificheDocEditRowDialog::quantita() const {
    QString text = m_value->value();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

void VerificheDocEditRowDialog::confirm() {
    static_cast<void>(validateAndClose());
}

QCoro::Task<> VerificheDocEditRowDialog::validateAndClose() {
    QPointer<VerificheDocEditRowDialog> self(this);
    if (!m_withLotti) {
        // The local pointer keeps the line alive if the page is destroyed during the wait. The
        // typed quantity is read before the first suspension, while the page surely exists.
        const std::shared_ptr<VerificheDocDetail> line = m_line;
        auto changing = line->changeQtaRilevata(quantita());
        co_await std::move(changing);
    }
    if (self)
        close(Confirmed{});
}

// Takes the count afresh from the line's stored lots instead of adding to the old one, so running
// it twice does no harm: lots of 3 and 4 give 7 each time. Callers must therefore have stored
// their lot changes first.
QCoro::Task<> VerificheDocEditRowDialog::recalcQuantitaLotti() {
    QPointer<VerificheDocEditRowDialog> self(this);
    PageHold hold(this);
    const std::shared_ptr<VerificheDocDetail> line = m_line;
    auto summing = VerificheDocLotti::totalsDetail(line->guid);
    const QVariantMap totals = co_await std::move(summing);
    // A missing total reads as 0.
    auto changing = line->changeQtaRilevata(totals.value(QStringLiteral("qtaRilevata")).toDouble());
    co_await std::move(changing);
    // The line is saved here because this form has no confirmation step; validateAndClose() only
    // changes the line and leaves it to the caller of show().
    auto saving = line->save();
    co_await std::move(saving);
    // Just the label depends on the page. If that has closed meanwhile, the line is still updated
    // and saved.
    if (self && m_qtaRilevata)
        m_qtaRilevata->setText(line->formattedQtaRilevata());
}

void VerificheDocEditRowDialog::clearLotti() {
    static_cast<void>(askClearLotti());
}

QCoro::Task<> VerificheDocEditRowDialog::askClearLotti() {
    QPointer<VerificheDocEditRowDialog> self(this);
    const std::shared_ptr<VerificheDocDetail> line = m_line;
    auto asking =
        confirmDeletionDialog(this, QStringLiteral("Confermi la cencellazione di tutti i lotti rilevati?"));
    // The page may be gone by the time the question is answered, so a yes alone is not enough to
    // go on.
    if (!co_await std::move(asking) || !self)
        co_return;
    // The lots and the line's count change together: the editor is not left in between.
    PageHold hold(this);
    // Only what was counted goes: the lots the server expects stay, counted 0.
    auto clearing = VerificheDocLotti::clearRilevati(line->guid);
    co_await std::move(clearing);
    if (!self)
        co_return;
    // The recount must follow the clearing, as it reads what is stored. It is awaited so that the
    // event below goes out only when the line has its new count.
    auto recalculating = recalcQuantitaLotti();
    co_await std::move(recalculating);
    eventbus().fire(ChangedVerificaDocDetailEvent(line->guid));
}

void VerificheDocEditRowDialog::openSerialGenerator() {
    QPointer<VerificheDocEditRowDialog> self(this);
    // The generator gets a callback instead of being awaited. The guarded pointer lets it call
    // back harmlessly after this editor has closed, and the proposed number is worked out from the
    // count at the moment of opening.
    static_cast<void>(VerificheDocSerialGeneratorScreen::show(
        this,
        [self](const QString& first, int count) {
            if (self)
                static_cast<void>(self->generateSeriali(first, count));
        },
        proposedSerials(*m_line)));
}

// The first serial is taken by value because the callback's reference may not last until the
// coroutine resumes. An empty one generates nothing.
QCoro::Task<> VerificheDocEditRowDialog::generateSeriali(QString first, int count) {
    if (first.isEmpty())
        co_return;
    QPointer<VerificheDocEditRowDialog> self(this);
    PageHold hold(this);
    const std::shared_ptr<VerificheDocDetail> line = m_line;
    // Lives in the coroutine's frame, so the pointer passed below stays valid through the wait.
    WidgetViewContext context(this);
    auto generating = VerificheDocLotti::generateSerialiTarvesi(*line, first, count, &context);
    co_await std::move(generating);
    if (!self)
        co_return;
    // Same ending as after clearing: first the new sum is saved, then the event tells listeners
    // that the line changed.
    auto recalculating = recalcQuantitaLotti();
    co_await std::move(recalculating);
    eventbus().fire(ChangedVerificaDocDetailEvent(line->guid));
}
