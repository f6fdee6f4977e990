#include "SommarioFixture.h"

#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "models/RecordPrints.h"
#include "screens/sommario/SommarioScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/BaseState.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QApplication>
#include <QVBoxLayout>

using namespace std::chrono_literals;

SommarioFixture::SommarioFixture() : scaffold(new Scaffold(&window)), toastHost(new ToastHost(&window)) {
    SommarioScreens::registerAll();
    PrefManager::initialize();
    bloc = std::make_unique<ScaffoldBloc>(scaffold);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
}

SommarioFixture::~SommarioFixture() {
    BaseState::tearDownTree(&window);
    for (QWidget* widget : QApplication::topLevelWidgets())
        BaseState::tearDownTree(widget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScreenRegistry::reset();
    RecordPrints::install(nullptr);
    PrefManager::changePrinter(PrinterType::NONE);
    globals().showExtra = false;
}

void SommarioFixture::openParams(const QVariantMap& columns) {
    params.insertRow(ParamsFixture::rights({{"sommario", true}}), columns);
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void SommarioFixture::showScreen(QWidget* screen, int width) {
    screen->setParent(scaffold);
    scaffold->setBody(screen);
    window.resize(width, 700);
    window.show();
    processEventsFor(50ms);
}

QString SommarioFixture::title() const {
    return bloc->provider().title;
}

QStringList SommarioFixture::actionNames() const {
    QStringList names;
    for (const auto& widget : bloc->provider().actions)
        if (widget)
            names << widget->objectName();
    return names;
}

QWidget* SommarioFixture::action(const QString& name) const {
    for (const auto& widget : bloc->provider().actions)
        if (widget && widget->objectName() == name)
            return widget;
    return nullptr;
}

QStringList SommarioFixture::toasts() const {
    QStringList texts;
    for (Toast* toast : toastHost->toasts())
        texts << toast->text();
    return texts;
}
