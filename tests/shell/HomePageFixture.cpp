/*
 * Sets up an open company with its home page for the tests and reads back what the page shows. The
 * usual order is openParams() for the local rights, serveParams() for what a later download
 * brings, then show(). The accessors walk from the root view to the page, its scaffold and the
 * grid or drawer, and look these up on each call, so they follow a change of page. home() and
 * scaffold() give null on another page; the grid, drawer and title helpers need the home page to
 * be current.
 */
#include "HomePageFixture.h"

#include "core/PrefManager.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
#include "session/DatabaseUpdater.h"
#include "shell/DrawerMenuRow.h"
#include "shell/HomeFragment.h"
#include "shell/HomeGridCell.h"
#include "shell/HomeGridWidget.h"
#include "shell/HomePage.h"
#include "shell/OVMDrawer.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QDir>
#include <QFrame>
#include <QTest>

HomePageFixture::HomePageFixture(Options options)
    : company(server, options.localHost ? std::optional<QString>(server.localHost()) : std::nullopt) {
    // Marks the first home page as already shown, so that the drawer does not open by itself
    // during a test.
    if (!options.firstRun)
        PrefManager::changeFirstRun();
}

HomePageFixture::~HomePageFixture() {
    app.reset();
    // Carries out pending deleteLater() calls now, while the parameters, the database and the
    // server that the widgets may use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Params::close(); // the synchroniser of this company stops with it
    DatabaseUpdater::resetForTests();
}

void HomePageFixture::openParams(const QVariantMap& rights, const QVariantMap& columns) {
    // The row has to be in the database before Params::open() looks for it. The extra columns set
    // values such as syncVersion.
    params.insertRow(ParamsFixture::rights(rights), columns);
    waitForTask(Params::open(std::nullopt));
    // The synchroniser's stock refresh is not due: the downloads these tests count are the user's.
    waitForTask(ParamsLocal::current()->touchUpdateDataSaldiMag());
}

void HomePageFixture::serveParams(const QVariantMap& rights) {
    // Only prepares the answer; nothing is downloaded until the app asks. The row carries this
    // device's id, so the app finds its own parameters in it.
    ServerDatabaseBuilder builder(QDir(testRoot()).filePath(QStringLiteral("server.sqlite")));
    builder.insert(QStringLiteral("Params"), {{"uniqueId", params.deviceId()},
                                              {"permissions", ParamsFixture::rights(rights)},
                                              {"syncVersion", 2}});
    server.database = builder.gzipped();
}

void HomePageFixture::show(int width, int height) {
    // On a second call the new root view is built before the assignment destroys the old one. A
    // test that needs the old one gone first calls app.reset().
    app = std::make_unique<OVMApp>(OVMApp::defaultRoutes(), QStringLiteral("/home"));
    app->resize(width, height);
    app->show();
    if (!QTest::qWaitForWindowExposed(app.get()))
        qWarning() << "The root view was not exposed";
}

HomePage* HomePageFixture::home() const {
    return qobject_cast<HomePage*>(app->currentPage());
}

Scaffold* HomePageFixture::scaffold() const {
    return home() ? home()->scaffold() : nullptr;
}

HomeGridWidget* HomePageFixture::grid() const {
    auto* screen = qobject_cast<HomeFragment*>(scaffold()->body());
    return screen ? screen->grid() : nullptr;
}

QStringList HomePageFixture::gridTitles() const {
    QStringList titles;
    for (HomeGridCell* cell : grid()->cells())
        titles << cell->item().title;
    return titles;
}

OVMDrawer* HomePageFixture::openDrawer() const {
    scaffold()->openDrawer();
    auto* drawer = qobject_cast<OVMDrawer*>(scaffold()->drawer());
    // The slide is over when the drawer's left edge has reached x 0.
    processEventsUntil([drawer] { return drawer->x() == 0; });
    return drawer;
}

QStringList HomePageFixture::drawerTitles() const {
    QStringList titles;
    auto* drawer = qobject_cast<OVMDrawer*>(scaffold()->drawer());
    // The rows' container is reached through the first row, so the drawer must have at least one.
    QWidget* list = drawer->rows().value(0)->parentWidget();
    QList<QWidget*> entries;
    for (QWidget* child : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<DrawerMenuRow*>(child) || qobject_cast<QFrame*>(child))
            entries << child;
    // findChildren() does not promise the order on screen, so the entries are sorted from top to
    // bottom.
    std::sort(entries.begin(), entries.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (QWidget* entry : entries) {
        auto* row = qobject_cast<DrawerMenuRow*>(entry);
        // A frame that is not a menu row is the divider.
        titles << (row ? row->item().title : QStringLiteral("-"));
    }
    return titles;
}

QString HomePageFixture::appBarTitle() const {
    return appBarTitleOf(scaffold());
}

QString HomePageFixture::appBarTitleOf(const Scaffold* frame) {
    QWidget* place = frame->appBar()->titlePlace();
    // A missing title gives an empty string, so a wait for a title can simply go on.
    auto* label = place ? place->findChild<ShrinkToFitLabel*>() : nullptr;
    return label ? label->text() : QString();
}
