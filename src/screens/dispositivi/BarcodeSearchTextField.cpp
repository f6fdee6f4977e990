/*
 * Builds the scan bar and leads its three inputs into the one m_onScan callback. Return hands over
 * the field's text as it stands, while the camera and search buttons start coroutines that wait
 * for a result and then report a code, or an article together with its barcodeDef. The bar may be
 * destroyed during those waits, so each coroutine keeps a QPointer to it and reaches m_onScan only
 * through that pointer.
 */
#include "screens/dispositivi/BarcodeSearchTextField.h"

#include "core/SelectRecord.h"
#include "screens/dispositivi/BarcodeUtils.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

BarcodeSearchTextField::BarcodeSearchTextField(const QString& currentText, ScanAction onScan,
                                               ChangeAction onChanged, QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit), m_camera(new QToolButton), m_search(new QToolButton),
      m_onScan(std::move(onScan)) {
    setObjectName(QStringLiteral("barcodeSearchTextField"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#barcodeSearchTextField { background: %1; }").arg(barColor.name()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const QColor hint = palette().color(QPalette::PlaceholderText);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("scanFieldBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(fieldHeight);
    box->setStyleSheet(
        QStringLiteral("#scanFieldBox { background: white; border-radius: %1px; }").arg(fieldRadius));
    auto* inside = new QHBoxLayout(box);
    inside->setContentsMargins(8, 0, 12, 0);
    inside->setSpacing(8);
    auto* barcode = new QLabel;
    barcode->setPixmap(AppIcons::pixmap(AppIcons::Icon::Barcode, iconSize, hint));
    inside->addWidget(barcode);
    m_field->setObjectName(QStringLiteral("scanField"));
    m_field->setPlaceholderText(QStringLiteral("Ricerca"));
    m_field->setFrame(false);
    m_field->setText(currentText);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 16px; }"));
    inside->addWidget(m_field, 1);
    m_camera->setObjectName(QStringLiteral("scanCameraButton"));
    m_camera->setIcon(AppIcons::icon(AppIcons::Icon::Camera, iconSize, hint));
    m_camera->setIconSize(QSize(iconSize, iconSize));
    m_camera->setAutoRaise(true);
    m_camera->setCursor(Qt::PointingHandCursor);
    m_camera->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    inside->addWidget(m_camera);

    m_search->setObjectName(QStringLiteral("scanSearchButton"));
    m_search->setIcon(AppIcons::icon(AppIcons::Icon::Search, 24, Qt::white));
    m_search->setIconSize(QSize(24, 24));
    m_search->setFixedSize(buttonSize, buttonSize);
    m_search->setCursor(Qt::PointingHandCursor);
    // Half of the 40 px button gives a radius of 20 px, which makes the square a circle.
    m_search->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
            .arg(AppColors::accent.name())
            .arg(buttonSize / 2));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(5);
    row->addWidget(box, 1);
    row->addWidget(m_search);

    // Connected after the initial setText, so currentText itself is not reported. Later changes
    // are, including those made by setCurrentText and by the clear in submit.
    connect(m_field, &QLineEdit::textChanged, this, [change = std::move(onChanged)](const QString& text) {
        if (change)
            change(text);
    });
    connect(m_field, &QLineEdit::returnPressed, this, &BarcodeSearchTextField::submit);
    // The returned task is dropped: a QCoro task starts at once and runs on without an owner.
    connect(m_camera, &QToolButton::clicked, this, [this] { scanWithCamera(); });
    connect(m_search, &QToolButton::clicked, this, [this] { searchArticolo(); });
}

void BarcodeSearchTextField::setCurrentText(const QString& text) {
    // QLineEdit::setText moves the cursor to the end, so an owner that echoes each change back
    // would disturb typing in the middle of the text without this check.
    if (m_field->text() != text)
        m_field->setText(text);
}

void BarcodeSearchTextField::submit() {
    const QString code = m_field->text();
    // The text is copied first and the field cleared before the callback, so anything the callback
    // puts into the field stays there. An empty field is reported as an empty code.
    m_field->clear();
    if (m_onScan)
        m_onScan(code, std::nullopt);
}

QCoro::Task<> BarcodeSearchTextField::scanWithCamera() {
    QPointer<BarcodeSearchTextField> self(this);
    auto scanning = BarcodeUtils::scanSingle(this);
    const std::optional<QString> code = co_await std::move(scanning);
    // The self test comes first because the last one reads m_onScan through it.
    if (!self || !code || code->trimmed().isEmpty() || !self->m_onScan)
        co_return;
    self->m_onScan(*code, std::nullopt);
}

QCoro::Task<> BarcodeSearchTextField::searchArticolo() {
    QPointer<BarcodeSearchTextField> self(this);
    WidgetViewContext context(this);
    auto selecting = selectRecord<Articoli>(context, SelectionType::SELECT_TYPE_ARTICOLO);
    const std::optional<Articoli> articolo = co_await std::move(selecting);
    if (!self || !articolo || !self->m_onScan)
        co_return;
    // The article goes along with its code, so ScanListFragment::scan can skip the lookup, even
    // when barcodeDef is empty.
    self->m_onScan(articolo->barcodeDef, articolo);
}
