/*
 * Sets up stored companies with their database files, opens the root view on the selection page
 * and turns taps and swipes into mouse events. Companies are stored first, then show() creates the
 * view; the members that read or touch the page need that view.
 */
#include "CompanyPageFixture.h"

#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "shell/CompanyListWidget.h"
#include "shell/CompanySelectPage.h"
#include "shell/EntryItem.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"
#include "widgets/ActionSlidable.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

CompanyPageFixture::CompanyPageFixture() {
    PrefManager::initialize();
}

CompanyPageFixture::~CompanyPageFixture() {
    // The view goes first, so no page is alive when the parameters, the database and the globals
    // are reset under it.
    app.reset();
    Params::close();
    OVMDatabase::resetForTests();
    globals().resetForTests();
}

Company CompanyPageFixture::addCompany(const QString& description, std::optional<QString> pin,
                                       const QString& host) {
    const Company company = Company::forMobile(description, host, std::nullopt);
    PrefManager::addCompany(company);
    CompanyDbFixture db(company.path());
    if (pin)
        db.insert(QStringLiteral("Params"), {{"uniqueId", "DEVICE-1"}, {"pin", *pin}, {"permissions", "{}"}});
    return company;
}

QStringList CompanyPageFixture::databaseFiles() {
    return QDir(OVMDatabase::dbPath()).entryList(QDir::Files, QDir::Name);
}

void CompanyPageFixture::show(int width, int height, OVMApp::Routes routes) {
    app = std::make_unique<OVMApp>(std::move(routes), QStringLiteral("/company_select"));
    app->resize(width, height);
    app->show();
    if (!QTest::qWaitForWindowExposed(app.get()))
        qWarning() << "The root view was not exposed";
}

// Null while another page, such as the PIN page, is on top; a test that needs the list then must
// keep the pointer from before.
CompanyListWidget* CompanyPageFixture::list() const {
    auto* page = qobject_cast<CompanySelectPage*>(app->currentPage());
    return page ? page->list() : nullptr;
}

EntryItem* CompanyPageFixture::row(int index) const {
    return list()->rows().value(index);
}

void CompanyPageFixture::tap(EntryItem* row) const {
    QTest::mouseClick(row->tile(), Qt::LeftButton);
}

void CompanyPageFixture::swipeAndChoose(EntryItem* row, const QString& action) const {
    ActionSlidable* slidable = row->slidable();
    // A row opened before may still be sliding shut: a person swipes a row at rest.
    processEventsUntil([&] { return slidable->slideOffset() == 0; });
    // The events go to the window, so positions are in the root view's coordinates. For a row 400
    // wide at the left edge, the press lands at x = 390 and the release at 190, in ten moves of
    // 20.
    QWindow* window = app->windowHandle();
    const QPoint start = slidable->mapTo(app.get(), QPoint(slidable->width() - 10, slidable->height() / 2));
    const QPoint end = start - QPoint(slidable->width() / 2, 0);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, start + (end - start) * step / 10);
    QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    // The offset is negative because the row slides left; the button is clicked only once its pane
    // is fully open.
    processEventsUntil([&] { return slidable->slideOffset() == -slidable->paneWidth(); });
    QTest::mouseClick(slidable->actionButton(action), Qt::LeftButton);
}

QStringList CompanyPageFixture::toasts() const {
    QStringList texts;
    for (Toast* toast : app->toastHost()->toasts())
        texts << toast->text();
    return texts;
}
