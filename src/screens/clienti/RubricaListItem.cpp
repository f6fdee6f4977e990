#include "screens/clienti/RubricaListItem.h"

#include "api/OrvanePlusApi.h"
#include "core/StringUtils.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "screens/clienti/LocationService.h"
#include "screens/clienti/UrlLauncher.h"
#include "shell/LazyListView.h"
#include "shell/WidgetViewContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using I = ClientiFornitoriIcons::Icon;
constexpr int lineIconSize = 12;

QLabel* smallText(const QString& text) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #757575;"));
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QLabel* lineIcon(I icon, const QColor& color) {
    auto* label = new QLabel;
    label->setPixmap(ClientiFornitoriIcons::pixmap(icon, lineIconSize, color));
    label->setFixedSize(lineIconSize, lineIconSize);
    return label;
}

// An icon and its text, 4 px apart.
QHBoxLayout* contactLine(QLabel* icon, QLabel* text) {
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(icon);
    line->addWidget(text, 1);
    return line;
}
} // namespace

RubricaListItem::RubricaListItem(Contatti contatto, QWidget* parent)
    : InkWell(parent), m_contatto(std::move(contatto)), m_marker(new QLabel),
      m_indirizzo(smallText(QString())), m_bar(buildBar()) {
    setObjectName(QStringLiteral("rubricaItem"));
    setBackground(Qt::white);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    auto* title = new QLabel(StringUtils::ifEmpty(m_contatto.ragSociale));
    title->setObjectName(QStringLiteral("rubricaTitle"));
    QFont font = title->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    column->addWidget(title);
    m_marker->setFixedSize(lineIconSize, lineIconSize);
    column->addLayout(contactLine(m_marker, m_indirizzo));
    auto* phones = new QHBoxLayout;
    phones->setSpacing(0);
    phones->addLayout(contactLine(lineIcon(I::Phone, noGeoMarker), smallText(m_contatto.telefonoDesc())), 1);
    phones->addLayout(
        contactLine(lineIcon(I::Smartphone, noGeoMarker), smallText(m_contatto.cellulareDesc())), 1);
    column->addLayout(phones);
    auto* mail = smallText(m_contatto.eMailDesc());
    mail->setObjectName(QStringLiteral("rubricaEMail"));
    column->addLayout(contactLine(lineIcon(I::Email, noGeoMarker), mail));
    column->addWidget(m_bar);
    m_bar->hide();
    connect(this, &InkWell::tapped, this, [this] { setExpanded(!expanded()); });
    redraw();
}

QWidget* RubricaListItem::buildBar() {
    struct Button {
        const char* name;
        I icon;
        QColor background;
        std::function<void()> action;
    };
    const QList<Button> buttons{
        {"telefonoButton", I::Phone, QColor::fromRgba(0xFFF44336),
         [this] {
             openTelefono(m_contatto.telefono);
         }},
        {"cellulareButton", I::Smartphone, QColor::fromRgba(0xFF2196F3),
         [this] {
             openTelefono(m_contatto.cellulare);
         }},
        {"mailButton", I::Email, QColor::fromRgba(0xFF4CAF50),
         [this] {
             openMail();
         }},
        {"mapButton", I::Map, QColor::fromRgba(0xFFFFEB3B),
         [this] {
             openMap();
         }},
        {"geoButton", I::PinDrop, geoMarker,
         [this] {
             updateGeoLocation();
         }},
    };
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("rubricaBar"));
    bar->setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const Button& b : buttons) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(b.name));
        button->setIcon(QIcon(ClientiFornitoriIcons::pixmap(b.icon, 24, Qt::white)));
        button->setIconSize(QSize(24, 24));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: none; }").arg(b.background.name()));
        connect(button, &QToolButton::clicked, this, b.action);
        row->addWidget(button, 1);
    }
    return bar;
}

bool RubricaListItem::expanded() const {
    return !m_bar->isHidden();
}

void RubricaListItem::setExpanded(bool expanded) {
    m_bar->setVisible(expanded);
    // The list keeps the card as tall as it first was unless told.
    LazyListView::remeasureCellOf(this);
}

QColor RubricaListItem::markerColor() const {
    return m_contatto.haveValidGeo() ? geoMarker : noGeoMarker;
}

void RubricaListItem::redraw() {
    m_marker->setPixmap(ClientiFornitoriIcons::pixmap(I::MapMarker, lineIconSize, markerColor()));
    const QString indirizzo = m_contatto.formattedIndirizzo();
    m_indirizzo->setText(indirizzo.isEmpty() ? QStringLiteral("Nessun indirizzo") : indirizzo);
}

void RubricaListItem::openTelefono(const QString& number) {
    WidgetViewContext context(this);
    UrlLauncher::openTelefono(context, number);
}

void RubricaListItem::openMail() {
    WidgetViewContext context(this);
    UrlLauncher::openMail(context, m_contatto.eMail);
}

void RubricaListItem::openMap() {
    UrlLauncher::MapTarget target{.position = std::nullopt,
                                  .indirizzo = m_contatto.indirizzo,
                                  .geoAddress = m_contatto.formattedIndirizzo(true)};
    if (m_contatto.haveValidGeo())
        target.position = std::make_pair(m_contatto.geoLatitude, m_contatto.geoLongitude);
    WidgetViewContext context(this);
    UrlLauncher::openMap(context, target, true);
}

QCoro::Task<ApiCommandResult>
RubricaListItem::sendPosition(QString codice, std::shared_ptr<std::optional<QGeoCoordinate>> position) {
    auto locating = LocationService::getLocationEx();
    const QGeoPositionInfo here = co_await std::move(locating);
    *position = here.coordinate();
    auto sending =
        OrvanePlusApi::rubricaUpdateGeo(codice, here.coordinate().latitude(), here.coordinate().longitude());
    co_return co_await std::move(sending);
}

QCoro::Task<> RubricaListItem::updateGeoLocation() {
    QPointer<RubricaListItem> self(this);
    // The list may rebuild its cards while the server is asked: the contact is kept, and the outcome is
    // shown on the window.
    WidgetViewContext done(window());
    Contatti updated = m_contatto;
    auto position = std::make_shared<std::optional<QGeoCoordinate>>();
    WidgetViewContext context(this);
    auto step = sendPosition(updated.codice, position);
    auto updating = OrvanePlusApi::execute(context, std::move(step));
    const ApiCommandResult result = co_await std::move(updating);
    if (!result.result || !*position)
        co_return;
    updated.geoLatitude = (*position)->latitude();
    updated.geoLongitude = (*position)->longitude();
    // The server has the position: it is stored here too, whatever became of the card.
    std::optional<QString> failure;
    try {
        auto saving = updated.save();
        co_await std::move(saving);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        done.toastError(*failure);
        co_return;
    }
    if (self) {
        m_contatto = updated;
        redraw();
    }
    done.toast(QStringLiteral("Posizione aggiornata correttamente"));
}
