/*
 * Shows a list's extra filters as editable rows and writes each change straight into the filter
 * map owned by the list state. The rows hold no values of their own: redraw() throws them away and
 * builds them again from the map, choosing a builder by the dynamic type of each item. Switches
 * write to the map directly, while select and value rows start a coroutine that waits for a page
 * or dialog and then calls store() or clear(). A filter change follows one order: map, redraw(),
 * filtersChanged(). The layout switch is the exception, as it changes a preference and not the
 * map.
 */
#include "shell/OVMDrawerFilters.h"

#include "core/DecimalsManager.h"
#include "core/OVDateTime.h"
#include "core/PrefManager.h"
#include "data/Progressivi.h"
#include "models/AspEsteriori.h"
#include "models/Banche.h"
#include "models/Categorie.h"
#include "models/CategorieCF.h"
#include "models/ClientiFornitori.h"
#include "models/CodiciIVA.h"
#include "models/Colori.h"
#include "models/Comuni.h"
#include "models/DestDiverse.h"
#include "models/FasceScontoCF.h"
#include "models/Listini.h"
#include "models/Lotti.h"
#include "models/Magazzini.h"
#include "models/Marche.h"
#include "models/Pagamenti.h"
#include "models/PosizioniArt.h"
#include "models/Reports.h"
#include "models/Stagioni.h"
#include "models/Taglie.h"
#include "models/Vettori.h"
#include "models/ZoneCF.h"
#include "shell/ItemThreeInfo.h"
#include "shell/OVMDrawerArticoliLayoutTypeSwitchItem.h"
#include "shell/OVMDrawerFiltersSelectItem.h"
#include "shell/OVMDrawerFiltersSwitchItems.h"
#include "shell/OVMDrawerFiltersValueItem.h"
#include "shell/SelectPage.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/DialogsCommon.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <any>
#include <cmath>

namespace {
// The records the select rows pick. A pick is kept in the filter map as a QVariant of its own class, as
// the list queries read it.
template <typename... Records> struct PickedRecords {
    // Tries each record class in turn and wraps the one the std::any holds. any_cast needs the
    // exact class, so an empty any or a class not listed in Pickable gives an invalid QVariant,
    // which pick() takes as nothing chosen.
    static QVariant variantOf(const std::any& record) {
        QVariant value;
        (
            [&] {
                if (const auto* typed = std::any_cast<Records>(&record); typed && !value.isValid())
                    value = QVariant::fromValue(*typed);
            }(),
            ...);
        return value;
    }

    // The reverse lookup for display: compares exact meta types, and returns no text when the
    // value is not one of the listed records, so that valueText() can go on to dates and numbers.
    static std::optional<QString> textOf(const QVariant& value) {
        std::optional<QString> text;
        (
            [&] {
                if (!text && value.metaType() == QMetaType::fromType<Records>())
                    text = textOfRecord(value.value<Records>());
            }(),
            ...);
        return text;
    }

private:
    // Prefers the record's own toString() and otherwise uses its descrizione field. The choice is
    // made at compile time, so a class added to Pickable must offer one of the two.
    template <typename T> static QString textOfRecord(const T& record) {
        if constexpr (requires { record.toString(); })
            return record.toString();
        else
            return record.descrizione;
    }
};

using Pickable =
    PickedRecords<Marche, PosizioniArt, ClientiFornitori, DestDiverse, Pagamenti, CodiciIVA, Listini,
                  CategorieCF, ZoneCF, Banche, FasceScontoCF, Magazzini, Taglie, Colori, Stagioni,
                  AspEsteriori, Vettori, Categorie, Lotti, Comuni, Progressivi, Reports>;

QLabel* label(const QString& text, int pixelSize, const QColor& color) {
    auto* result = new QLabel(text);
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    result->setFont(font);
    result->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return result;
}

QWidget* filterDivider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return line;
}
} // namespace

OVMDrawerFilters::OVMDrawerFilters(BaseFragmentStateListBase& state,
                                   BaseFragmentStateListBase::FilterItems items, QWidget* parent)
    : QWidget(parent), m_state(&state), m_items(std::move(items)), m_rows(nullptr) {
    setObjectName(QStringLiteral("drawerFilters"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#drawerFilters { background: white; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes from row to row, the view following; the view itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* list = new QWidget;
    list->setStyleSheet(QStringLiteral("background: white;"));
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    redraw();
}

QString OVMDrawerFilters::valueText(const QVariant& value) {
    if (const std::optional<QString> text = Pickable::textOf(value))
        return *text;
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return DecimalsManager::fmtDateTimeEx(OVDateTime::fromQDateTime(value.toDateTime()));
    // The cast cuts off any fraction: 12.0 shows as 12, and 12.7 would too. Values entered in
    // enterValue() arrive here as double.
    if (value.metaType() == QMetaType::fromType<double>() || value.metaType() == QMetaType::fromType<int>() ||
        value.metaType() == QMetaType::fromType<qlonglong>())
        return QString::number(static_cast<qint64>(value.toDouble()));
    return value.toString();
}

QWidget* OVMDrawerFilters::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("drawerFiltersHeader"));
    header->setFixedHeight(headerHeight);
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("#drawerFiltersHeader { background: %1; }").arg(AppColors::accent.name()));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::FilterList, 24, Qt::white));
    row->addWidget(icon);
    QLabel* text = label(title, 16, Qt::white);
    QFont font = text->font();
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    text->setFont(font);
    row->addWidget(text, 1);
    return header;
}

void OVMDrawerFilters::redraw() {
    // The rows are built anew. The keyboard focus of a row that goes would pass to the page behind, and
    // back would no longer close the drawer: it stays on the drawer, and on the new row's own control.
    QWidget* focused = QApplication::focusWidget();
    // Must be worked out before the rows are taken down, because the name is the only link between
    // an old control and its replacement.
    const bool focusInRows = focused && m_rows->parentWidget()->isAncestorOf(focused);
    const QString focusedName = focusInRows ? focused->objectName() : QString();
    if (focusInRows)
        setFocus(Qt::OtherFocusReason);
    // redraw() is often called from a signal of a control inside these rows, so the widgets are
    // only marked for later deletion; deleting them here would destroy the sender during its own
    // signal. Hiding them keeps old rows from showing until then. The layout item itself belongs
    // to the caller after takeAt() and can go at once.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    bool first = true;
    QList<QWidget*> built;
    // A divider goes in only before a row that follows another one. If the second of three items
    // yields no row, the result is row, divider, row, without a doubled line.
    for (const auto& item : std::as_const(m_items)) {
        QWidget* row = buildRow(*item);
        if (!row)
            continue;
        built << row;
        if (!first)
            m_rows->addWidget(filterDivider());
        first = false;
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
    // Empty when the focus was outside the rows or on a control without a name; then there is
    // nothing to look for.
    if (focusedName.isEmpty())
        return;
    for (QWidget* row : std::as_const(built))
        if (auto* control = row->findChild<QWidget*>(focusedName)) {
            // A row just added to the layout is not visible yet, and Qt gives the focus at once
            // only to a visible widget.
            row->show();
            control->setFocus(Qt::OtherFocusReason);
        }
}

// The first cast that fits decides, and a cast also fits derived types, so keep that in mind when
// adding an item type. An unknown type gives null, which redraw() skips together with its divider.
QWidget* OVMDrawerFilters::buildRow(const OVMDrawerFiltersItem& item) {
    if (const auto* group = dynamic_cast<const OVMDrawerFiltersSwitchItems*>(&item))
        return groupRow(*group);
    if (const auto* single = dynamic_cast<const OVMDrawerFiltersSwitchItem*>(&item))
        return switchRow(*single, false);
    if (const auto* select = dynamic_cast<const OVMDrawerFiltersSelectItem*>(&item))
        return selectRow(*select);
    if (const auto* value = dynamic_cast<const OVMDrawerFiltersValueItem*>(&item))
        return valueRow(*value);
    if (dynamic_cast<const OVMDrawerArticoliLayoutTypeSwitchItem*>(&item))
        return layoutSwitchRow();
    return nullptr;
}

QWidget* OVMDrawerFilters::switchRow(const OVMDrawerFiltersSwitchItem& item, bool inGroup) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("switchRow"));
    row->setMinimumHeight(48);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(label(item.title, 16, Qt::black), 1);
    auto* toggle = new QCheckBox;
    toggle->setObjectName(QStringLiteral("switch:") + item.key);
    // Set before the signal is connected, so that showing the stored state does not count as a
    // change by the user. A missing key reads as off.
    toggle->setChecked(m_state && m_state->additiveFilters().value(item.key).toBool());
    layout->addWidget(toggle);
    // The key is copied into the handler, which runs long after the item reference has gone out of
    // scope.
    connect(toggle, &QCheckBox::toggled, this, [this, key = item.key, inGroup](bool on) {
        if (!m_state)
            return;
        // A single switch turned off leaves the map altogether, while one in a group is kept there
        // as false. Whoever reads the map can therefore tell a group switch that was turned off
        // from one never touched.
        if (on || inGroup)
            m_state->additiveFilters().insert(key, on);
        else
            m_state->additiveFilters().remove(key);
        redraw();
        m_state->filtersChanged();
    });
    return row;
}

QWidget* OVMDrawerFilters::groupRow(const OVMDrawerFiltersSwitchItems& item) {
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("switchGroup"));
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QPushButton(item.title);
    header->setObjectName(QStringLiteral("groupHeader"));
    header->setCheckable(true);
    header->setFlat(true);
    header->setMinimumHeight(48);
    header->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 16px; border: none; "
                                         "font-size: 16px; background: white; color: black; }"));
    column->addWidget(header);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(16, 0, 0, 0);
    rows->setSpacing(0);
    for (const OVMDrawerFiltersSwitchItem& child : item.items)
        rows->addWidget(switchRow(child, true));
    // Matches the header, which starts unchecked; from then on its toggled signal carries the
    // visibility.
    body->setVisible(false);
    column->addWidget(body);
    connect(header, &QPushButton::toggled, body, &QWidget::setVisible);
    return group;
}

// Common frame of select and value rows, which differ only in onTap. A key missing from the map
// gives an invalid QVariant, and then both the value line and the clear button are left out.
QWidget* OVMDrawerFilters::valueRowFrame(const QString& title, const QString& key,
                                         std::function<void()> onTap) {
    auto* row = new InkWell;
    row->setObjectName(QStringLiteral("valueRow:") + key);
    row->setMinimumHeight(56);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 4, 8, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, 16, Qt::black));
    const QVariant value = m_state ? m_state->additiveFilters().value(key) : QVariant();
    if (value.isValid()) {
        QLabel* shown = label(valueText(value), 14, QColor(0x757575));
        shown->setObjectName(QStringLiteral("filterValue"));
        texts->addWidget(shown);
    }
    layout->addLayout(texts, 1);
    if (value.isValid()) {
        auto* clearButton = new QToolButton;
        clearButton->setObjectName(QStringLiteral("clearFilter"));
        clearButton->setAutoRaise(true);
        clearButton->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, Qt::black));
        clearButton->setContentsMargins(8, 8, 8, 8);
        connect(clearButton, &QToolButton::clicked, this, [this, key] { clear(key); });
        layout->addWidget(clearButton);
    }
    // A control of the keyboard too: Tab reaches it and Return or Space opens it.
    row->setTapAction(std::move(onTap));
    return row;
}

QWidget* OVMDrawerFilters::selectRow(const OVMDrawerFiltersSelectItem& item) {
    // The item is copied into the action. The task that pick() returns is dropped by the void
    // function type, so a tap does not wait for the selection.
    return valueRowFrame(item.title, item.key(), [this, item] { pick(item); });
}

QWidget* OVMDrawerFilters::valueRow(const OVMDrawerFiltersValueItem& item) {
    return valueRowFrame(item.title, item.key, [this, item] { enterValue(item); });
}

// The item comes by value so that it lives in the coroutine: a redraw during the wait can destroy
// the row and the action that started it. An empty key ends it at once, as there would be nowhere
// to store the pick.
QCoro::Task<> OVMDrawerFilters::pick(OVMDrawerFiltersSelectItem item) {
    const QString key = item.key();
    if (key.isEmpty())
        co_return;
    QPointer<OVMDrawerFilters> self(this);
    auto selection = SelectPage::push(this, item.selectionType, item.filters, true);
    const std::any record = co_await std::move(selection);
    // The drawer may have been destroyed while the page was open; no member may be touched before
    // this check.
    if (!self)
        co_return;
    if (const QVariant picked = Pickable::variantOf(record); picked.isValid())
        store(key, picked);
}

// Edits a number or a date, starting from the value now in the map. As in pick(), the item is held
// by value and self is tested after each wait. Closing a dialog without a result leaves the filter
// as it was.
QCoro::Task<> OVMDrawerFilters::enterValue(OVMDrawerFiltersValueItem item) {
    if (item.key.isEmpty() || !m_state)
        co_return;
    QPointer<OVMDrawerFilters> self(this);
    const QVariant current = m_state->additiveFilters().value(item.key);
    if (item.kind == OVMDrawerFiltersValueItem::ValueKind::Integer) {
        auto dialog = numberDialog(this, 0, current.isValid() ? current.toDouble() : 0,
                                   QStringLiteral("Digita valore"));
        const std::optional<double> number = co_await std::move(dialog);
        if (!self || !number)
            co_return;
        // Zero means no filter: entering 0 removes the key, while 12 is stored as the double 12.0
        // and shown as 12. NaN is tested on its own because it compares unequal to everything, 0
        // included.
        if (std::isnan(*number) || *number == 0)
            clear(item.key);
        else
            store(item.key, *number);
        co_return;
    }
    // Every kind other than Integer is handled as a date. Without a stored value the dialog gets
    // no initial date.
    std::optional<QDate> initial;
    if (current.isValid())
        initial = current.toDateTime().date();
    auto dialog = dateDialog(this, initial, QStringLiteral("Digita data"));
    const std::optional<QDate> date = co_await std::move(dialog);
    // Stored as a QDateTime at midnight, the type that valueText() formats as a date and that
    // toDateTime() reads back above.
    if (self && date)
        store(item.key, QDateTime(*date, QTime(0, 0)));
}

// Shows the three layouts as cells, the current one in accent colour with a white icon. The choice
// lives in the preferences, so the row works without the list state.
QWidget* OVMDrawerFilters::layoutSwitchRow() {
    const LayoutType current = PrefManager::articoliLayoutType();
    const auto icon = [current](LayoutType layout, AppIcons::Icon shape) {
        const bool selected = layout == current;
        auto* view = new QLabel;
        view->setObjectName(QStringLiteral("layoutCell%1").arg(int(layout)));
        view->setAlignment(Qt::AlignCenter);
        view->setPixmap(AppIcons::pixmap(shape, 24, selected ? Qt::white : Qt::black));
        view->setStyleSheet(QStringLiteral("background: %1;")
                                .arg((selected ? AppColors::accent : AppColors::primarySuperLight).name()));
        return view;
    };
    const auto choose = [this](LayoutType layout) {
        // Builds one tap action per layout. The redraw reads the preference again and moves the
        // highlight; filtersChanged() is not called, because no filter has changed.
        return [this, layout] {
            PrefManager::changeArticoliLayoutType(layout);
            redraw();
        };
    };
    ItemThreeInfo::Fields fields;
    fields.valueView1 = icon(LayoutType::list, AppIcons::Icon::ListBulleted);
    fields.valueView2 = icon(LayoutType::card, AppIcons::Icon::Apps);
    fields.valueView3 = icon(LayoutType::single, AppIcons::Icon::Image);
    fields.hideEmptyTitle1 = fields.hideEmptyTitle2 = fields.hideEmptyTitle3 = true;
    fields.onTap1 = choose(LayoutType::list);
    fields.onTap2 = choose(LayoutType::card);
    fields.onTap3 = choose(LayoutType::single);
    ItemInfoBase::Frame frame;
    frame.height = 40;
    auto* row = new ItemThreeInfo(fields, frame);
    row->setObjectName(QStringLiteral("layoutSwitch"));
    row->setContentsMargins(4, 4, 4, 0);
    return row;
}

// Last step of both coroutines. The list state is tested here again since it may have gone during
// their wait. The redraw comes before filtersChanged(), so the drawer already shows the new value
// when the list is told.
void OVMDrawerFilters::store(const QString& key, const QVariant& value) {
    if (!m_state)
        return;
    m_state->additiveFilters().insert(key, value);
    redraw();
    m_state->filtersChanged();
}

// Removes the key instead of storing an empty value, so the rebuilt row finds an invalid QVariant
// and drops its value line and clear button.
void OVMDrawerFilters::clear(const QString& key) {
    if (!m_state)
        return;
    m_state->additiveFilters().remove(key);
    redraw();
    m_state->filtersChanged();
}
