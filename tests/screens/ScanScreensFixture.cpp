/*
 * Gives the scanning tests their window, local services and input helpers. Construction installs
 * the article dialogs, resets the API and points the label printer address at the local label
 * service; destruction takes the dialogs and the API back. A test first shows a list or the
 * catalogue, which waits until the page is ready, and only then scans or types, because the keys
 * need a page that can take them.
 */
#include "ScanScreensFixture.h"

#include "api/OrvanePOSApi.h"
#include "core/PrefManager.h"
#include "models/ArticoloDialogs.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliPageState.h"
#include "screens/articoli/WidgetArticoloDialogs.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "screens/dispositivi/ScanListBody.h"
#include "shell/BaseFragmentStateListBase.h"
#include "shell/FullScreenDialogPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

ScanScreensFixture::ScanScreensFixture() {
    WidgetArticoloDialogs::install();
    OrvanePOSApi::resetForTests();
    PrefManager::changePrinterLabelArticoliIP(labelService.host());
}

ScanScreensFixture::~ScanScreensFixture() {
    // The window goes first, while the dialogs and the API its pages may use are still in place.
    window.tearDown();
    ArticoloDialogs::install(nullptr);
    OrvanePOSApi::resetForTests();
}

BaseListFragment ScanScreensFixture::drawerView() const {
    return window.listView();
}

ArticoliFragment* ScanScreensFixture::showCatalogue(std::shared_ptr<DocT> doc,
                                                    std::function<void(const Articoli&)> onArticolo) {
    // Without a document `onArticolo` is dropped: the shorter constructor takes no callback.
    auto* catalogue = doc ? new ArticoliFragment(drawerView(), doc, std::move(onArticolo), scaffold)
                          : new ArticoliFragment(drawerView(), scaffold);
    scaffold->setBody(catalogue);
    window.resize(400, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    processEventsUntil([catalogue] { return catalogue->activePage()->modelsBloc().state().isLoaded(); });
    processEventsFor(50ms);
    return catalogue;
}

void ScanScreensFixture::show(BaseFragmentStateListBase* list, int width) {
    shown = list;
    window.showBody(list, width);
    QApplication::setActiveWindow(&window);
    // The wedge scan relies on the keyboard focus, so the wait lasts until the capture holds it,
    // not just until the body is visible.
    processEventsUntil([list] {
        auto* body = list->findChild<ScanListBody*>();
        return body && body->isVisible() && body->capture()->hasFocus();
    });
    processEventsFor(50ms);
}

void ScanScreensFixture::wedgeScan(const QString& code) {
    UserDriver::scan(code, std::chrono::milliseconds(5));
}

void ScanScreensFixture::typeInScanBar(const QString& code) {
    // Reads `shown`, which show() sets and showCatalogue() does not, so show() must have run
    // before.
    QLineEdit* field = shown->findChild<ScanListBody*>()->scanBar()->field();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

void ScanScreensFixture::confirmEditor(QWidget* editor, const QString& typed) {
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : editor, typed);
    // The cast is unchecked: `editor` has to be a FullScreenDialogPage.
    DialogDriver::click(static_cast<FullScreenDialogPage*>(editor)->actionButton());
}
