/*
 * Draws the card of an editable detail and ties its buttons to the detail state it refers to.
 * Subclasses supply the cells and the confirming, while a redraw here swaps the whole column and
 * keeps the scroll position and the keyboard's place. Editing begins and ends in coroutines of the
 * state, after which the app bar is refreshed, since its left icon depends on whether the screen
 * edits.
 */
#include "shell/DetailCardFragment.h"

#include "shell/EditableDetailState.h"
#include "widgets/AppIcons.h"
#include "widgets/FocusChain.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

DetailCardFragment::DetailCardFragment(BaseFragment view, EditableDetailState& detail, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_detail(detail) {
    setObjectName(QStringLiteral("SchedaFragment"));
}

namespace {
// An app-bar action in the white title style.
QToolButton* textAction(const QString& name, const QString& caption) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    QFont font = button->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 0 8px; }"));
    return button;
}
} // namespace

QToolButton* DetailCardFragment::confirmAction() {
    QToolButton* confirm = textAction(QStringLiteral("confermaAction"), QStringLiteral("CONFERMA"));
    // The button is made without a parent, so its life is not tied to the fragment here; once the
    // fragment is gone, self is null and a click does nothing.
    QPointer<DetailCardFragment> self(this);
    connect(confirm, &QToolButton::clicked, confirm, [self] {
        if (self)
            self->_confirm();
    });
    return confirm;
}

QToolButton* DetailCardFragment::modifyAction() {
    QToolButton* edit = textAction(QStringLiteral("modificaAction"), QStringLiteral("MODIFICA"));
    QPointer<DetailCardFragment> self(this);
    // The task returned by startEditing() is dropped: a QCoro task starts at once and runs on
    // without its handle.
    connect(edit, &QToolButton::clicked, edit, [self] {
        if (self)
            self->startEditing();
    });
    return edit;
}

QCoro::Task<> DetailCardFragment::startEditing() {
    // The fragment may be gone when the await returns, so the pointer is a local of the coroutine
    // and no member is touched after it.
    QPointer<EditableDetailState> detail(&m_detail);
    auto beginning = m_detail.beginEditing();
    co_await std::move(beginning);
    if (detail)
        detail->refreshAppBar();
}

QWidget* DetailCardFragment::buildLeftIcon() {
    // Both go through the back handling: the close button cancels the editing of a stored record.
    const bool editing = m_detail.editing();
    auto* button = new QToolButton;
    button->setObjectName(editing ? QStringLiteral("closeEditing") : QStringLiteral("backButton"));
    button->setAutoRaise(true);
    button->setIcon(
        AppIcons::icon(editing ? AppIcons::Icon::Close : AppIcons::Icon::ArrowBack, 24, Qt::white));
    button->setIconSize(QSize(24, 24));
    QPointer<EditableDetailState> detail(&m_detail);
    connect(button, &QToolButton::clicked, button, [detail] {
        if (detail)
            detail->requestBack();
    });
    return button;
}

QCoro::Task<> DetailCardFragment::_cancelEditing() {
    QPointer<EditableDetailState> detail(&m_detail);
    auto ending = m_detail.endEditing(true);
    co_await std::move(ending);
    if (detail)
        detail->refreshAppBar();
}

// True lets the screen go, false keeps it. A new record being edited answers true, just as a card
// that is not being edited does; for a stored one the editing is ended first and the answer is
// false.
QCoro::Task<bool> DetailCardFragment::onWillPopCallback() {
    if (m_detail.editing() && !m_detail.editingNew()) {
        auto cancelling = _cancelEditing();
        co_await std::move(cancelling);
        co_return false;
    }
    co_return true;
}

// The mode is checked twice. Outside editing the caller gets an empty function, which it must be
// ready for; a function made while editing checks again at the tap, since the editing may have
// ended or the fragment gone by then.
std::function<void()> DetailCardFragment::whileEditing(std::function<void()> tap) {
    if (!m_detail.editing())
        return {};
    QPointer<DetailCardFragment> self(this);
    return [self, tap = std::move(tap)] {
        if (self && self->m_detail.editing())
            tap();
    };
}

QWidget* DetailCardFragment::buildHasData() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("schedaBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from cell to cell, the view following; the view itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Set before redraw(), which draws into m_scroll and does nothing while it is null.
    m_scroll = scroll;
    redraw();
    return scroll;
}

void DetailCardFragment::redraw() {
    if (m_scroll)
        replaceCells(m_scroll, [this](QVBoxLayout* column) { buildCells(column); });
}

void DetailCardFragment::replaceCells(QScrollArea* scroll, const std::function<void(QVBoxLayout*)>& build) {
    // Read before the swap, because setWidget() sends the scroll bars back to zero. When the value
    // is put back, a shorter column limits it to its own range.
    const int position = scroll->verticalScrollBar()->value();
    auto* cells = new QWidget;
    cells->setObjectName(QStringLiteral("schedaCells"));
    cells->setAutoFillBackground(true);
    QPalette colours = cells->palette();
    colours.setColor(QPalette::Window, Qt::white);
    cells->setPalette(colours);
    auto* column = new QVBoxLayout(cells);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build(column);
    column->addStretch(1);
    // The old cells may be the sender of the tap that led here: let them go once it returned. A cell
    // that held the keyboard hands it to the cell in its place, not to a chance control of the page.
    const int focused = scroll->widget() ? FocusChain::focusedPlace(scroll->widget()) : -1;
    // setWidget() would delete a widget still in the area at once; taking it out first returns its
    // ownership, so the deletion can wait. The focused place is read before this, as hiding the
    // old cells takes the focus from them.
    if (QWidget* old = scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroll->setWidget(cells);
    scroll->verticalScrollBar()->setValue(position);
    FocusChain::focusPlace(cells, focused);
}
