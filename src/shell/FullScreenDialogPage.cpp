/*
 * Builds the frame of a full-screen editor and ends it through its overlay route. The constructor
 * sets up the bar, a derived editor adds its content with setBody() and may call refuseScans().
 * Both ways out meet in close(): the close button passes an empty value, the editor passes its
 * result.
 */
#include "shell/FullScreenDialogPage.h"

#include "core/Sounds.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString openRowFirst =
    QStringLiteral("Conferma o chiudi la riga aperta prima di leggere un altro codice");
} // namespace

FullScreenDialogPage::FullScreenDialogPage(const QString& title, const QString& actionCaption,
                                           QWidget* parent)
    : QWidget(parent), m_close(new QToolButton), m_action(new QPushButton(actionCaption)) {
    setObjectName(QStringLiteral("fullScreenDialogPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("editorAppBar"));
    bar->setFixedHeight(barHeight);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#editorAppBar { background: %1; }").arg(AppColors::accent.name()));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);

    m_close->setObjectName(QStringLiteral("editorClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, Qt::white));
    m_close->setIconSize(QSize(24, 24));
    m_close->setFixedSize(48, 48);
    m_close->setToolTip(QStringLiteral("Chiudi"));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // An empty std::any stands for leaving without a result, so the code that opened the page must
    // check for a value before casting it.
    connect(m_close, &QToolButton::clicked, this, [this] { close({}); });

    auto* caption = new QLabel(title);
    caption->setObjectName(QStringLiteral("editorTitle"));
    caption->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 500;"));

    m_action->setObjectName(QStringLiteral("editorAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; font-weight: 500; "
                                           "border: none; background: transparent; padding: 8px; }"));
    // The action only emits the signal and leaves the page open, so the editor can check its input
    // first and call close() itself.
    connect(m_action, &QPushButton::clicked, this, &FullScreenDialogPage::actionTriggered);

    row->addWidget(m_close);
    row->addSpacing(12);
    // The stretch gives the caption all spare width, which keeps the action at the right edge.
    row->addWidget(caption, 1);
    row->addWidget(m_action);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
}

// The cast relies on the constructor having installed a QVBoxLayout; a derived class must not
// replace it. The stretch of 1 gives the body all the height under the bar, and a second call
// would add another body below the first.
void FullScreenDialogPage::setBody(QWidget* body) {
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
}

void FullScreenDialogPage::refuseScans() {
    // The scanned code is ignored. The subscription is kept in a member, so it lasts as long as
    // the page.
    m_scanRefusal = BarcodeScanRouter::listen(this, [this](const QString&) {
        Sounds::playError();
        WidgetViewContext(this).toastError(openRowFirst);
    });
}

void FullScreenDialogPage::close(std::any value) {
    OverlayRoute::pop(this, std::move(value));
}
