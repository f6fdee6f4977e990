/*
 * Builds the menu items and hands out filtered copies of them. The list sits in a function-local
 * static, filled at the first read and refilled whenever initializeMenuItems runs. Items carry
 * their visibility rules as functions, so building the list reads no rights; the rules run when
 * the grid or drawer list is taken. What callers receive are copies, which a later rebuild leaves
 * unchanged.
 */
#include "shell/MenuItemsManager.h"

#include "core/Globals.h"
#include "data/Params.h"

namespace {
using MenuIcon = MenuIcons::Icon;

// A rule over the user's rights; false while no parameters are open.
std::function<bool()> right(bool (*rule)(const Permissions&)) {
    // Captures just the rule and fetches the parameters at each call, so an item built under one
    // company answers for whichever is open later.
    return [rule] {
        const auto params = Params::current();
        return params && rule(params->rights);
    };
}

MenuItemDefinition item(const QString& title, MenuIcon icon, DrawerCommand command,
                        std::function<bool()> isVisible = MenuItemDefinition::_alwaysTrue) {
    MenuItemDefinition definition;
    definition.title = title;
    definition.icon = icon;
    definition.command = command;
    definition.isVisible = std::move(isVisible);
    return definition;
}

MenuItemDefinition dividerItem() {
    MenuItemDefinition definition = item(QString(), MenuIcon::Minus, DrawerCommand::COMMAND_NONE);
    definition.isDivider = true;
    return definition;
}

MenuItemDefinition syncData() {
    MenuItemDefinition definition =
        item(QStringLiteral("Aggiornamento dati"), MenuIcon::DatabaseSync, DrawerCommand::COMMAND_SYNCDATA);
    definition.busy = MenuItemDefinition::Busy{
        [] { return globals().backgroundSyncRunning(); },
        [](QObject* receiver, std::function<void()> onChange) {
            // The signal's bool is dropped, since isBusy reads the value afresh. With the receiver
            // as context object, Qt ends the connection when the receiver is destroyed.
            return QObject::connect(&globals(), &Globals::backgroundSyncRunningChanged, receiver,
                                    [onChange = std::move(onChange)](bool) { onChange(); });
        }};
    return definition;
}
} // namespace

QList<MenuItemDefinition>& MenuItemsManager::_allMenuItems() {
    static QList<MenuItemDefinition> items;
    return items;
}

const QList<MenuItemDefinition>& MenuItemsManager::items() {
    // Emptiness is the mark of a list not built yet; the built list has entries, so later reads
    // skip this step.
    if (_allMenuItems().isEmpty())
        initializeMenuItems();
    return _allMenuItems();
}

void MenuItemsManager::initializeMenuItems() {
    using C = DrawerCommand;
    // The order here is the order of both filtered lists. The assignment invalidates references
    // and iterators into the old list, so a visibility rule must not trigger a rebuild while a
    // loop over items() is asking it.
    _allMenuItems() = {
        item(QStringLiteral("Home"), MenuIcon::Home, C::COMMAND_HOME),
        item(QStringLiteral("Rubrica"), MenuIcon::Contacts, C::COMMAND_RUBRICA,
             right([](const Permissions& p) { return p.rubrica; })),
        item(QStringLiteral("Articoli"), MenuIcon::CandyCane, C::COMMAND_ARTICOLI,
             right([](const Permissions& p) { return p.articoli; })),
        item(QStringLiteral("Documenti"), MenuIcon::Document, C::COMMAND_DOCUMENTI,
             right([](const Permissions& p) { return p.documenti; })),
        item(QStringLiteral("Rilevazioni"), MenuIcon::BarcodeScan, C::COMMAND_RILEVAZIONI,
             right([](const Permissions& p) { return p.rilevazioni; })),
        item(QStringLiteral("Clienti"), MenuIcon::AccountGroup, C::COMMAND_CLIENTI,
             right([](const Permissions& p) { return p.clienti > 0; })),
        item(QStringLiteral("Fornitori"), MenuIcon::Truck, C::COMMAND_FORNITORI,
             right([](const Permissions& p) { return p.fornitori > 0; })),
        item(QStringLiteral("Verifiche documenti"), MenuIcon::SealCheck, C::COMMAND_VERIFICHE_DOC,
             right([](const Permissions& p) { return p.verifiche_doc; })),
        item(QStringLiteral("Etichette"), MenuIcon::Labels, C::COMMAND_ARTICOLI_LABELS_PRINT,
             &Params::canArticoliEtichetteEx),
        item(QStringLiteral("Rettifica rapida"), MenuIcon::PlusMinus, C::COMMAND_RETTIFICA_RAPIDA,
             &Params::canRettificaSaldi),
        item(QStringLiteral("Monitor POS"), MenuIcon::PointOfSale, C::COMMAND_MONITOR_POS,
             right([](const Permissions& p) { return p.monitorPOS; })),
        item(QStringLiteral("Analisi Periodica"), MenuIcon::BarChart, C::COMMAND_ANALISI_PERIODICA,
             right([](const Permissions& p) { return p.statistiche; })),
        item(QStringLiteral("Prospetto giornaliero"), MenuIcon::Notebook, C::COMMAND_SOMMARIO,
             right([](const Permissions& p) { return p.sommario; })),
        dividerItem(),
        syncData(),
        item(QStringLiteral("Impostazioni"), MenuIcon::Settings, C::COMMAND_SETTINGS),
        item(QStringLiteral("Esci"), MenuIcon::Exit, C::COMMAND_QUIT),
    };
}

QList<MenuItemDefinition> MenuItemsManager::getGridMenuItems() {
    QList<MenuItemDefinition> visible;
    // The divider's own rule says true, so it has to be dropped by its flag. When every rule that
    // depends on the parameters says no, two items are left: the data update and "Impostazioni".
    for (const MenuItemDefinition& definition : items())
        if (definition.isVisible() && !definition.isDivider &&
            definition.command != DrawerCommand::COMMAND_HOME &&
            definition.command != DrawerCommand::COMMAND_QUIT)
            visible << definition;
    return visible;
}

QList<MenuItemDefinition> MenuItemsManager::getDrawerMenuItems() {
    QList<MenuItemDefinition> visible;
    // In the same case the drawer keeps five entries: "Home", the divider, the data update,
    // "Impostazioni" and "Esci".
    for (const MenuItemDefinition& definition : items())
        if (definition.isVisible() || definition.isDivider)
            visible << definition;
    return visible;
}

MenuItemDefinition MenuItemsManager::itemOf(DrawerCommand command) {
    // The visibility rule is not asked here, so an item is returned even when the current rights
    // would hide it.
    for (const MenuItemDefinition& definition : items())
        if (definition.command == command)
            return definition;
    return dividerItem();
}
