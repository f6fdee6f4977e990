#pragma once

#include "ArticoliFixture.h"
#include "ScreenWindow.h"
#include "shell/BaseListFragment.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/FakeLabelService.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class ArticoliFragment;
class BaseFragmentStateListBase;
class DocT;
struct Articoli;

// A company with articles, reached at the local ERP server, the label service of the preferences, and
// a window whose page frame shows one scanning list; the article dialogs are the window's.
class ScanScreensFixture : public ArticoliFixture, public ScreenWindowHelpers {
protected:
    ScanScreensFixture();
    ~ScanScreensFixture() override;

    const ScreenWindow& screenWindow() const override { return window; }

    BaseListFragment drawerView() const;
    // Shows the list in the window and waits for its first page.
    void show(BaseFragmentStateListBase* list, int width = 400);
    // The drawer's catalogue, or the catalogue tab of the document when one is given, whose taps on an
    // article go to `onArticolo`; shown once its first page is in.
    ArticoliFragment* showCatalogue(
        std::shared_ptr<DocT> doc = nullptr,
        std::function<void(const Articoli&)> onArticolo = [](const Articoli&) {});

    // A keyboard-wedge scan into the capture, which holds the keyboard focus.
    void wedgeScan(const QString& code);
    // The code typed into the scan bar and sent with Enter.
    void typeInScanBar(const QString& code);

    // The rows of that class shown, top to bottom.
    template <typename Row> QList<Row*> visibleRows() const;
    // The full-screen editor shown, or null.
    template <typename D> static D* editor();
    // Types on the hardware keyboard into the editor's pad, then confirms with its "CONFERMA".
    static void confirmEditor(QWidget* editor, const QString& typed);

    FakeErpServer server;
    ErpTestCompany erp{server};
    FakeLabelService labelService;
    ScreenWindow window;
    Scaffold* const scaffold = window.scaffold;
    const std::unique_ptr<ScaffoldBloc>& bloc = window.bloc;
    ToastHost* const toastHost = window.toastHost;
    BaseFragmentStateListBase* shown = nullptr;
};

#include "DialogDriver.h"

template <typename Row> QList<Row*> ScanScreensFixture::visibleRows() const {
    return ScreenWindow::topToBottom(window.findChildren<Row*>());
}

template <typename D> D* ScanScreensFixture::editor() {
    return DialogDriver::visible<D>();
}
