#include "screens/documenti/DocumentiTrasportoPage.h"

#include "core/SelectRecord.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

DocumentiTrasportoPage::DocumentiTrasportoPage(BaseFragment view, std::shared_ptr<DocT> doc, QWidget* parent)
    : DocumentiDetailPage(std::move(view), parent), m_doc(std::move(doc)) {
    setObjectName(QStringLiteral("DocumentiTrasportoPage"));
}

QString DocumentiTrasportoPage::spedizioneText(const QString& spedizione) {
    if (spedizione == QLatin1String("D"))
        return QStringLiteral("Destinatario");
    if (spedizione == QLatin1String("V"))
        return QStringLiteral("Vettore");
    return QStringLiteral("Mittente");
}

QWidget* DocumentiTrasportoPage::buildHasData() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("trasportoList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const DocT& doc = *m_doc;
    ItemInfo::Fields spedizioneFields;
    spedizioneFields.title = QStringLiteral("Spedizione");
    spedizioneFields.value = spedizioneText(doc.spedizione);
    auto* spedizione = new ItemInfo(spedizioneFields);
    spedizione->setObjectName(QStringLiteral("spedizione"));
    column->addWidget(spedizione);
    if (doc.useClienteFornitore()) {
        const bool editable = doc.canEdit();
        column->addWidget(ItemInfoHeader::normal(QStringLiteral("Destinazioni")));
        auto* diversa = destinazione(QStringLiteral("Diversa"), doc.destDiversaDescrizioneEx(),
                                     doc.haveDestDiversa(), editable, editable && doc.haveDestDiversa(),
                                     &DocumentiTrasportoPage::chooseDestDiversa,
                                     &DocumentiTrasportoPage::clearDestDiversa);
        diversa->setObjectName(QStringLiteral("destDiversa"));
        column->addWidget(diversa);
        auto* merce = destinazione(
            QStringLiteral("Merce"), doc.destMerceDescrizioneEx(), doc.haveDestMerce(),
            editable && doc.haveDestDiversa(), editable && doc.haveDestDiversa() && doc.haveDestMerce(),
            &DocumentiTrasportoPage::chooseDestMerce, &DocumentiTrasportoPage::clearDestMerce);
        merce->setObjectName(QStringLiteral("destMerce"));
        column->addWidget(merce);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

QWidget* DocumentiTrasportoPage::destinazione(const QString& title, const QString& text, bool filled,
                                              bool tappable, bool clearable,
                                              QCoro::Task<> (DocumentiTrasportoPage::*choose)(),
                                              QCoro::Task<> (DocumentiTrasportoPage::*clear)()) {
    QPointer<DocumentiTrasportoPage> self(this);
    ItemInfo::Fields fields;
    fields.title = title;
    auto* value = new QLabel(text);
    value->setObjectName(QStringLiteral("value"));
    value->setWordWrap(true);
    value->setContentsMargins(4, 0, 4, 0);
    fields.valueView = value;
    if (tappable)
        fields.onTap = [self, choose] {
            if (self)
                (self->*choose)();
        };
    if (clearable) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("clearButton"));
        button->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, Qt::white));
        button->setIconSize(QSize(24, 24));
        button->setFixedWidth(50);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setStyleSheet(QStringLiteral("QToolButton { background: #BDBDBD; border: none; }"));
        connect(button, &QToolButton::clicked, this, [self, clear] {
            if (self)
                (self->*clear)();
        });
        fields.trailing = button;
    }
    ItemInfoBase::Frame frame;
    frame.height = filled ? filledCellHeight : cellHeight;
    return new ItemInfo(fields, frame);
}

QCoro::Task<std::optional<QString>> DocumentiTrasportoPage::selectDestinazione() {
    WidgetViewContext context(this);
    const QVariantMap filters{{QStringLiteral("flagCF"), m_doc->flagCF()},
                              {QStringLiteral("cliFor"), m_doc->clienteFornitore()}};
    auto selecting = selectRecord<DestDiverse>(context, SelectionType::SELECT_TYPE_DESTDIVERSA, filters);
    const std::optional<DestDiverse> chosen = co_await std::move(selecting);
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->codice;
}

QCoro::Task<> DocumentiTrasportoPage::chooseDestDiversa() {
    QPointer<DocumentiTrasportoPage> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    auto selecting = selectDestinazione();
    const std::optional<QString> codice = co_await std::move(selecting);
    if (!self || !codice || !doc->canEdit())
        co_return;
    auto changing = doc->changeDestDiversa(*codice);
    co_await std::move(changing);
    if (self)
        redraw();
}

QCoro::Task<> DocumentiTrasportoPage::chooseDestMerce() {
    QPointer<DocumentiTrasportoPage> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    auto selecting = selectDestinazione();
    const std::optional<QString> codice = co_await std::move(selecting);
    if (!self || !codice || !doc->canEdit())
        co_return;
    auto changing = doc->changeDestMerce(*codice);
    co_await std::move(changing);
    if (self)
        redraw();
}

QCoro::Task<> DocumentiTrasportoPage::clearDestDiversa() {
    QPointer<DocumentiTrasportoPage> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    // No alternative destination leaves no goods destination either.
    auto changing = doc->changeDestDiversa(QString());
    co_await std::move(changing);
    if (self)
        redraw();
}

QCoro::Task<> DocumentiTrasportoPage::clearDestMerce() {
    QPointer<DocumentiTrasportoPage> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    auto changing = doc->changeDestMerce(QString());
    co_await std::move(changing);
    if (self)
        redraw();
}

void DocumentiTrasportoPage::redraw() {
    if (mounted())
        rebuild();
}
