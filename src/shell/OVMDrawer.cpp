/*
 * Builds a drawer with a fixed header above a scrolling menu and keeps both in step with the
 * application's state. The constructor lays out the lasting parts once and calls redraw(), which
 * fills them from the globals, the preferences, the current Params and MenuItemsManager. Events
 * from the bus lead back to redraw(), for two of them after the menu definitions have been
 * initialized again. A click on a menu row closes the drawer and hands the row's command to the
 * navigation bloc, which is held weakly and may be gone.
 */
#include "shell/OVMDrawer.h"

#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/DeploymentSettings.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "shell/BrandMarkSwitch.h"
#include "shell/DrawerMenuRow.h"
#include "shell/MagazzinoPicker.h"
#include "shell/MenuIcons.h"
#include "shell/MenuItemsManager.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/PageProvider.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int networkIconSize = 24;

QLabel* whiteLabel(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

QString aboutUsText() {
    const QString web = DeploymentSettings::makerWebAddress();
    return web.isEmpty() ? QString() : QStringLiteral("powered by ") + web;
}

// The click handler drops the returned task, so a std::exception has to be caught here; no caller
// waits to handle it.
QCoro::Task<> ping() {
    try {
        co_await OrvanePlusApi::pingAndSwitch();
    } catch (const std::exception&) {
        // A failed ping is what switches the address; nothing else to do.
    }
}
} // namespace

OVMDrawer::OVMDrawer(NavigationDrawerBloc& navigation, QWidget* parent)
    : BaseState(parent), m_navigation(&navigation) {
    setObjectName(QStringLiteral("ovmDrawer"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from row to row, the view following; the view itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* list = new QWidget(scroll);
    m_menu = new QVBoxLayout(list);
    m_menu->setContentsMargins(0, 8, 0, bottomSpace);
    m_menu->setSpacing(0);
    // The stretch stays last: redrawMenu() inserts its widgets before it, which keeps a short menu
    // at the top.
    m_menu->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    // Uses the header widgets and m_menu, so it must come after all of them are built.
    redraw();
}

QWidget* OVMDrawer::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("drawerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("#drawerHeader { background: %1; }").arg(AppColors::drawerHeaderBackground.name()));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(headerPadding, headerPadding, headerPadding, 8);
    column->setSpacing(8);

    auto* pictures = new QHBoxLayout();
    m_brandMark = new BrandMarkSwitch(globals().showExtra, header);
    connect(m_brandMark, &QAbstractButton::clicked, this, [] { globals().switchShowExtra(); });
    pictures->addWidget(m_brandMark, 0, Qt::AlignTop);
    pictures->addStretch();
    m_network = new QToolButton(header);
    m_network->setObjectName(QStringLiteral("networkButton"));
    m_network->setAutoRaise(true);
    m_network->setIconSize(QSize(networkIconSize, networkIconSize));
    m_network->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(m_network, &QToolButton::clicked, this, [] { static_cast<void>(ping()); });
    pictures->addWidget(m_network, 0, Qt::AlignTop);
    column->addLayout(pictures);
    column->addSpacing(8);

    m_companyName = whiteLabel(QString(), 14, QFont::Medium, header);
    m_companyName->setObjectName(QStringLiteral("companyName"));
    column->addWidget(m_companyName);
    // Holds either the picker or the caption, one at a time; redrawSecondLine() swaps them.
    m_secondLine = new QVBoxLayout();
    m_secondLine->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_secondLine);
    return header;
}

// Dividers share m_menuWidgets with the rows. The cast drops them, along with pointers whose
// widget is gone, and the rows keep their menu order.
QList<DrawerMenuRow*> OVMDrawer::rows() const {
    QList<DrawerMenuRow*> found;
    for (const QPointer<QWidget>& widget : m_menuWidgets)
        if (auto* row = qobject_cast<DrawerMenuRow*>(widget.data()))
            found << row;
    return found;
}

void OVMDrawer::initEventBus() {
    // DatabaseUpdated and SettingsChanged take this path: the definitions have to be renewed
    // before redraw() reads them, or the old menu would be shown again. The other three events
    // only need the redraw.
    const auto rebuild = [this](const AppEvent&) {
        MenuItemsManager::initializeMenuItems();
        redraw();
    };
    const auto redrawn = [this](const AppEvent&) {
        redraw();
    };
    m_subscriptions.push_back(eventbus().listen<DatabaseUpdated>(this, rebuild));
    m_subscriptions.push_back(eventbus().listen<ShowExtraChanged>(this, redrawn));
    m_subscriptions.push_back(eventbus().listen<NetworkRemoteLocalChangedEvent>(this, redrawn));
    m_subscriptions.push_back(eventbus().listen<CurrentMagazzinoChangedEvent>(this, redrawn));
    m_subscriptions.push_back(eventbus().listen<SettingsChanged>(this, rebuild));
}

void OVMDrawer::doneEventBus() {
    m_subscriptions.clear();
}

void OVMDrawer::redraw() {
    redrawHeader();
    redrawMenu();
}

void OVMDrawer::redrawHeader() {
    m_brandMark->showGrey(globals().showExtra);
    // Read once, so that the icon, the tooltip and showsLocal() agree until the next redraw.
    m_showsLocal = PrefManager::useLocalUrl();
    m_network->setIcon(MenuIcons::icon(m_showsLocal ? MenuIcons::Icon::Wifi : MenuIcons::Icon::Globe,
                                       networkIconSize, Qt::white));
    m_network->setToolTip(m_showsLocal ? QStringLiteral("Indirizzo locale")
                                       : QStringLiteral("Indirizzo remoto"));
    const auto params = Params::current();
    m_companyName->setText(params ? params->aziendaName : QString());
    redrawSecondLine();
}

// Keeps exactly one of picker and caption alive. Params that grant articoli_saldimag bring the
// picker; without Params or without that right the caption shows. The widget that goes is deleted
// and its pointer set to null, because the next redraw and the public getters tell the two states
// apart by null.
void OVMDrawer::redrawSecondLine() {
    const auto params = Params::current();
    const bool canChoose = params && params->rights.articoli_saldimag;
    if (canChoose && !m_picker) {
        delete m_aboutUs;
        m_aboutUs = nullptr;
        m_picker = new MagazzinoPicker(this);
        m_secondLine->addWidget(m_picker);
        return; // a new picker has just read the warehouses
    }
    if (canChoose) {
        m_picker->reload();
        return;
    }
    delete m_picker;
    m_picker = nullptr;
    if (!m_aboutUs) {
        m_aboutUs = whiteLabel(aboutUsText(), 10, QFont::Light, this);
        m_aboutUs->setObjectName(QStringLiteral("aboutUs"));
        m_aboutUs->setFixedHeight(aboutHeight);
        m_secondLine->addWidget(m_aboutUs);
    }
}

void OVMDrawer::redrawMenu() {
    // Deleting a widget also takes it out of its layout, so only the stretch is left when the new
    // widgets go in.
    for (const QPointer<QWidget>& widget : std::as_const(m_menuWidgets))
        delete widget.data();
    m_menuWidgets.clear();
    int position = 0;
    for (const MenuItemDefinition& item : MenuItemsManager::getDrawerMenuItems()) {
        QWidget* widget = nullptr;
        if (item.isDivider) {
            auto* line = new QFrame();
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::grey300.name()));
            line->setContentsMargins(0, 8, 0, 8);
            widget = line;
        } else {
            auto* row = new DrawerMenuRow(item);
            connect(row, &QAbstractButton::clicked, this, [this, row] { choose(row); });
            widget = row;
        }
        // With three items the widgets take indexes 0, 1 and 2 and the stretch moves to 3.
        // Inserting also gives the widget its parent, which then owns it.
        m_menu->insertWidget(position++, widget);
        m_menuWidgets << widget;
    }
    // The previous proxy was one of the rows just deleted, so it is set again after each rebuild;
    // a menu without rows clears it.
    setFocusProxy(entryRow());
}

// Picks the first row whose command belongs to the current page. If no row matches, or the bloc is
// gone, the first row is taken; an empty menu gives null.
DrawerMenuRow* OVMDrawer::entryRow() const {
    const QList<DrawerMenuRow*> all = rows();
    if (all.isEmpty())
        return nullptr;
    if (m_navigation) {
        const DrawerCommand inFront =
            NavigationDrawerBloc::commandOf(m_navigation->pageProvider().currentPage());
        for (DrawerMenuRow* row : all)
            if (row->item().command == inFront)
                return row;
    }
    return all.first();
}

// The drawer is told to close before the command starts, and the command runs even when there is
// no scaffold. Its task is dropped, so the click does not wait for the result.
void OVMDrawer::choose(DrawerMenuRow* row) {
    if (!m_navigation)
        return;
    if (Scaffold* frame = m_navigation->scaffoldBloc().scaffoldKey())
        frame->closeDrawer();
    static_cast<void>(m_navigation->executeCommand(row->item().command));
}
