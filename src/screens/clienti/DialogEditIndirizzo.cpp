/*
 * Edits an address in two steps, street first and then town, province and postal code, inside one
 * card that changes height between them. show() runs the dialog and returns the four texts, or
 * nothing if it was not accepted. Typing in the town field or focusing it starts a lookup whose
 * results fill a list floating below the field; picking a town there fills all three town fields.
 * The field keeps the focus throughout, and eventFilter() passes the list its keys.
 */
#include "screens/clienti/DialogEditIndirizzo.h"

#include "core/StringUtils.h"
#include "widgets/DeleteLater.h"
#include "widgets/HorizontalSwipe.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {
// Used both for the size of each row and for the height of the list, which must agree.
constexpr int suggestionRowHeight = 32;

QLineEdit* field(const QString& name, const QString& text, const QString& label) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setPlaceholderText(label);
    return edit;
}
} // namespace

// The suggestion list is a child of the dialog rather than of the town page, so it can extend past
// the low card. The fields have no parent until the page builders put them in layouts.
DialogEditIndirizzo::DialogEditIndirizzo(QWidget* context, const QString& indirizzo, const QString& comune,
                                         const QString& provincia, const QString& cap)
    : AlertDialog(context, QStringLiteral("Indirizzo")),
      m_indirizzo(field(QStringLiteral("indirizzo"), indirizzo, QString())),
      m_comune(field(QStringLiteral("comune"), comune, QStringLiteral("Comune"))),
      m_provincia(field(QStringLiteral("provincia"), provincia, QStringLiteral("Prov."))),
      m_cap(field(QStringLiteral("cap"), cap, QStringLiteral("C.A.P."))), m_pages(new QStackedWidget),
      m_content(new QWidget), m_suggestions(new QListWidget(this)),
      m_heightAnimation(new QVariantAnimation(this)) {
    setDismissible(false);
    m_comune->setMaxLength(Comuni::comuneLength);
    m_provincia->setMaxLength(2);
    m_provincia->setFixedWidth(40);
    m_provincia->setInputMethodHints(Qt::ImhPreferUppercase);
    m_cap->setMaxLength(6);
    m_cap->setFixedWidth(80);
    // Typing replaces the street and the town as they stand.
    m_indirizzo->selectAll();
    m_comune->selectAll();

    m_pages->addWidget(buildStreetPage());
    m_pages->addWidget(buildTownPage());
    // The card is as wide as the content asks while the window has room, narrower in a narrow window.
    m_content->setFixedHeight(streetPageHeight);
    setCardWidth(contentWidth + 2 * padding);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pages);
    setContent(m_content);

    m_suggestions->setObjectName(QStringLiteral("comuniSuggestions"));
    // Clicking a town must leave the focus in the town field, which passes the list its keys.
    m_suggestions->setFocusPolicy(Qt::NoFocus);
    m_suggestions->hide();
    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_suggestions->row(item);
        if (row >= 0 && row < m_towns.size())
            pickComune(m_towns.at(row));
    });
    // textEdited fires for the user's typing but not for setText(), so filling the field from a
    // picked town does not start a new lookup.
    connect(m_comune, &QLineEdit::textEdited, this, [this] { refreshSuggestions(); });
    m_comune->installEventFilter(this);

    connect(new HorizontalSwipe(m_pages), &HorizontalSwipe::swiped, this, [this](int step) {
        // Swipes past either end are ignored: on page 0 a step of -1 gives -1, on page 1 a step of
        // +1 gives 2, and neither is a page.
        const int page = m_currentPage + step;
        if (page >= 0 && page < m_pages->count())
            setCurrentPage(page);
    });

    m_heightAnimation->setDuration(animationMs);
    connect(m_heightAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_content->setFixedHeight(value.toInt()); });

    addButton(QStringLiteral("Annulla"), [this] { reject(); });
    m_next = addButton(QStringLiteral("Comune"), [this] { onNext(); });
    m_next->setObjectName(QStringLiteral("nextButton"));
    // Return moves on from the street and closes the dialog from the town.
    setDefaultButton(m_next);
}

QWidget* DialogEditIndirizzo::buildStreetPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_indirizzo);
    column->addStretch(1);
    return page;
}

QWidget* DialogEditIndirizzo::buildTownPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_comune);
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    row->addWidget(m_provincia);
    row->addWidget(m_cap);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

// The party is taken by value, so the caller's object is not touched. A cancelled dialog returns
// no map at all, which differs from a map of empty texts.
QCoro::Task<std::optional<QVariantMap>> DialogEditIndirizzo::show(QWidget* context, ClientiFornitori party) {
    DeleteLaterPtr<DialogEditIndirizzo> dialog(
        new DialogEditIndirizzo(context, party.indirizzo, party.comune, party.provincia, party.cap));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->result();
}

void DialogEditIndirizzo::setCurrentPage(int page) {
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    m_pages->setCurrentIndex(page);
    m_next->setText(page == 1 ? QStringLiteral("OK") : QStringLiteral("COMUNE"));
    // Starting from the current height rather than a page's nominal one avoids a jump when the
    // user turns back before the previous animation has ended.
    m_heightAnimation->stop();
    m_heightAnimation->setStartValue(m_content->height());
    m_heightAnimation->setEndValue(page == 1 ? townPageHeight : streetPageHeight);
    m_heightAnimation->start();
    if (page != 1) {
        m_suggestions->hide();
        m_indirizzo->setFocus();
        return;
    }
    // The town page shows at once, so the keys typed right after moving on are the town's: a selection
    // made later would take back what they typed.
    m_comune->setFocus();
    m_comune->selectAll();
}

// The first press only moves to the town page; accepting is possible from there alone.
void DialogEditIndirizzo::onNext() {
    if (m_currentPage == 0)
        setCurrentPage(1);
    else
        accept();
}

// Trailing spaces are cut from the stored values before they go into the fields. Province and
// postal code are overwritten even if the user had filled them.
void DialogEditIndirizzo::pickComune(const Comuni& comune) {
    m_comune->setText(StringUtils::trimRight(comune.comune()));
    m_provincia->setText(StringUtils::trimRight(comune.provincia()));
    m_cap->setText(StringUtils::trimRight(comune.cap.isNull() ? QStringLiteral("") : comune.cap));
    m_suggestions->hide();
}

// editIndirizzo() reads these same keys; a key renamed on one side only would blank that field of
// the party.
QVariantMap DialogEditIndirizzo::result() const {
    return {{QStringLiteral("indirizzo"), m_indirizzo->text()},
            {QStringLiteral("comune"), m_comune->text()},
            {QStringLiteral("provincia"), m_provincia->text()},
            {QStringLiteral("cap"), m_cap->text()}};
}

// Callers drop the returned task, so lookups run on unattended and several may be under way at
// once.
QCoro::Task<> DialogEditIndirizzo::refreshSuggestions() {
    QPointer<DialogEditIndirizzo> self(this);
    // Numbers each lookup so that only the latest may show its towns. If "Ro" starts as 1 and
    // "Rom" as 2, a late answer to 1 finds m_query at 2 and is discarded.
    const int query = ++m_query;
    auto finding = Comuni::findModels(StringUtils::trim(m_comune->text()), suggestionsLimit, 0);
    QList<Comuni> towns;
    try {
        towns = co_await std::move(finding);
    } catch (const std::exception&) {
        // Suggestions only help: without the towns the user types the town.
    }
    // The dialog may have closed during the wait, so self comes first. The focus test keeps the
    // list from opening after the user has left the town field.
    if (!self || query != m_query || !m_comune->hasFocus())
        co_return;
    // m_towns and the rows are replaced together, since clicks and keys use a row number as index
    // into m_towns.
    m_towns = towns;
    m_suggestions->clear();
    // Rows of the height the list is sized for, so that it ends with its last town.
    for (const Comuni& town : std::as_const(m_towns))
        (new QListWidgetItem(town.toString(), m_suggestions))->setSizeHint(QSize(0, suggestionRowHeight));
    placeSuggestions();
    m_suggestions->setVisible(!m_towns.isEmpty());
    // Brings the list in front of its siblings in the dialog, which would otherwise cover it.
    m_suggestions->raise();
}

void DialogEditIndirizzo::placeSuggestions() {
    // The field's lower edge is converted to dialog coordinates because the list is placed
    // relative to the dialog.
    const QPoint below = m_comune->mapTo(this, QPoint(0, m_comune->height()));
    const int rows = int(m_towns.size());
    // Three towns ask for 3 * 32 + 4 = 100 pixels. If less room is left below the field the list
    // takes just that room, and never a negative height.
    const int height = std::min(rows * suggestionRowHeight + 4, std::max(0, this->height() - below.y()));
    m_suggestions->setGeometry(below.x(), below.y(), m_comune->width(), height);
}

void DialogEditIndirizzo::resizeEvent(QResizeEvent* event) {
    AlertDialog::resizeEvent(event);
    // A hidden list needs no update: refreshSuggestions() places it anew before showing it.
    if (m_suggestions->isVisible())
        placeSuggestions();
}

// Returns true if the key was used for the list and must not reach the town field.
bool DialogEditIndirizzo::takeSuggestionKey(const QKeyEvent* event) {
    // The keypad modifier is let through because the keypad's Enter carries it; with Shift, Ctrl
    // or another modifier the key stays with the field.
    if (!m_suggestions->isVisible() || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    const int row = m_suggestions->currentRow();
    switch (event->key()) {
    case Qt::Key_Down:
        // With no town marked the row is -1, so the first Down marks row 0; on the last town it
        // stays there.
        m_suggestions->setCurrentRow(std::min(row + 1, m_suggestions->count() - 1));
        return true;
    case Qt::Key_Up:
        // Up from the first town goes back to the text as typed.
        m_suggestions->setCurrentRow(std::max(-1, row - 1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a town marked, Return presses OK.
        if (row < 0 || row >= m_towns.size())
            return false;
        pickComune(m_towns.at(row));
        return true;
    default:
        return false;
    }
}

bool DialogEditIndirizzo::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid only for key events. Returning true stops
    // the key here, so Return on a marked town does not also press the default button.
    if (watched == m_comune && event->type() == QEvent::KeyPress &&
        takeSuggestionKey(static_cast<QKeyEvent*>(event)))
        return true;
    // Moving to the town page focuses the field, so the first lookup runs on the town already
    // there, before anything is typed.
    if (watched == m_comune && event->type() == QEvent::FocusIn)
        refreshSuggestions();
    else if (watched == m_comune && event->type() == QEvent::FocusOut)
        m_suggestions->hide();
    return AlertDialog::eventFilter(watched, event);
}
