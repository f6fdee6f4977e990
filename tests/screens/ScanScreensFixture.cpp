#include "ScanScreensFixture.h"

#include "api/OrvanePOSApi.h"
#include "core/PrefManager.h"
#include "models/ArticoloDialogs.h"
#include "shell/AppBarProvider.h"
#include "shell/BaseFragmentStateListBase.h"
#include "shell/FullScreenDialogPage.h"
#include "shell/RawBarcodeScan.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScanListBody.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "shell/WidgetArticoloDialogs.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

ScanScreensFixture::ScanScreensFixture()
    : scaffold(new Scaffold(&window)), toastHost(new ToastHost(&window)) {
    WidgetArticoloDialogs::install();
    OrvanePOSApi::resetForTests();
    PrefManager::changePrinterLabelArticoliIP(labelService.host());
    bloc = std::make_unique<ScaffoldBloc>(scaffold);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
}

ScanScreensFixture::~ScanScreensFixture() {
    BaseState::tearDownTree(&window);
    for (QWidget* widget : QApplication::topLevelWidgets())
        BaseState::tearDownTree(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ArticoloDialogs::install(nullptr);
    OrvanePOSApi::resetForTests();
}

BaseListFragment ScanScreensFixture::drawerView() const {
    BaseListFragment view;
    view.scaffoldBloc = bloc.get();
    return view;
}

void ScanScreensFixture::show(BaseFragmentStateListBase* list, int width) {
    shown = list;
    list->setParent(scaffold);
    scaffold->setBody(list);
    window.resize(width, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    processEventsUntil([list] {
        auto* body = list->findChild<ScanListBody*>();
        return body && body->isVisible() && body->capture()->hasFocus();
    });
    processEventsFor(50ms);
}

void ScanScreensFixture::wedgeScan(const QString& code) {
    QWidget* capture = shown->findChild<ScanListBody*>()->capture();
    for (const QChar c : code) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : capture, c.toLatin1());
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : capture, Qt::Key_Return);
}

void ScanScreensFixture::typeInScanBar(const QString& code) {
    QLineEdit* field = shown->findChild<ScanListBody*>()->scanBar()->field();
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
}

QStringList ScanScreensFixture::toasts() const {
    QStringList texts;
    for (Toast* toast : toastHost->toasts())
        texts << toast->text();
    return texts;
}

QStringList ScanScreensFixture::actionNames() const {
    QStringList names;
    for (const auto& action : bloc->provider().actions)
        if (action)
            names << action->objectName();
    return names;
}

QWidget* ScanScreensFixture::action(const QString& name) const {
    for (const auto& action : bloc->provider().actions)
        if (action && action->objectName() == name)
            return action;
    return nullptr;
}

QString ScanScreensFixture::title() const {
    return bloc->provider().title;
}

void ScanScreensFixture::confirmEditor(QWidget* editor, const QString& typed) {
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : editor, typed);
    DialogDriver::click(static_cast<FullScreenDialogPage*>(editor)->actionButton());
}
