/*
 * Shows how a document is shipped and lets the user set or clear its two destinations.
 * buildHasData draws the page from the document, and both destination cells come from one helper
 * that receives the DocT method storing the code. That method pointer travels with the tap or the
 * clear button through choose or clear to apply, which calls it on the document and rebuilds the
 * page.
 */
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

// Any code other than "D" and "V", an empty one included, reads as "Mittente". The comparison is
// case sensitive.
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
    paintWhite(list);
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
    // Without a customer or supplier on the document the page ends after the shipping cell.
    if (doc.useClienteFornitore()) {
        const bool editable = doc.canEdit();
        column->addWidget(ItemInfoHeader::normal(QStringLiteral("Destinazioni")));
        // Can be chosen whenever the document is editable, but the clear button appears only when
        // there is something to clear.
        auto* diversa =
            destinazione(QStringLiteral("Diversa"), doc.destDiversaDescrizioneEx(), doc.haveDestDiversa(),
                         editable, editable && doc.haveDestDiversa(), &DocT::changeDestDiversa);
        diversa->setObjectName(QStringLiteral("destDiversa"));
        column->addWidget(diversa);
        // The goods destination depends on the alternative one: until that is set, this cell can
        // be neither tapped nor cleared, even on an editable document. Once it is set the cell can
        // be tapped, and with a goods destination present it gets the clear button too.
        auto* merce =
            destinazione(QStringLiteral("Merce"), doc.destMerceDescrizioneEx(), doc.haveDestMerce(),
                         editable && doc.haveDestDiversa(),
                         editable && doc.haveDestDiversa() && doc.haveDestMerce(), &DocT::changeDestMerce);
        merce->setObjectName(QStringLiteral("destMerce"));
        column->addWidget(merce);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

QWidget* DocumentiTrasportoPage::destinazione(const QString& title, const QString& text, bool filled,
                                              bool tappable, bool clearable, Change change) {
    // The actions hold a guarded pointer, so one that runs after the page is gone does nothing.
    QPointer<DocumentiTrasportoPage> self(this);
    ItemInfo::Fields fields;
    fields.title = title;
    // A label of its own takes the place of the plain value so that a long address can wrap.
    auto* value = new QLabel(text);
    value->setObjectName(QStringLiteral("value"));
    value->setWordWrap(true);
    value->setContentsMargins(4, 0, 4, 0);
    fields.valueView = value;
    if (tappable)
        fields.onTap = [self, change] {
            if (self)
                self->choose(change);
        };
    if (clearable) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("clearButton"));
        button->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, Qt::white));
        button->setIconSize(QSize(24, 24));
        button->setFixedWidth(50);
        // The width is fixed while the height follows the cell, which is not the same for filled
        // and empty destinations.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setStyleSheet(QStringLiteral("QToolButton { background: #BDBDBD; border: none; }"));
        connect(button, &QToolButton::clicked, this, [self, change] {
            if (self)
                self->clear(change);
        });
        fields.trailing = button;
    }
    ItemInfoBase::Frame frame;
    frame.height = filled ? filledCellHeight : cellHeight;
    return new ItemInfo(fields, frame);
}

// Serves both destinations: the list offered is the same, and only the method pointer decides
// which of the two is set.
QCoro::Task<> DocumentiTrasportoPage::choose(Change change) {
    QPointer<DocumentiTrasportoPage> self(this);
    WidgetViewContext context(this);
    // Narrows the list to the destinations of the document's own party.
    const QVariantMap filters{{QStringLiteral("flagCF"), m_doc->flagCF()},
                              {QStringLiteral("cliFor"), m_doc->clienteFornitore()}};
    auto selecting = selectRecord<DestDiverse>(context, SelectionType::SELECT_TYPE_DESTDIVERSA, filters);
    const std::optional<DestDiverse> chosen = co_await std::move(selecting);
    if (!self || !chosen)
        co_return;
    auto applying = apply(change, chosen->codice);
    co_await std::move(applying);
}

// Clearing is the same change as choosing, made with an empty code.
QCoro::Task<> DocumentiTrasportoPage::clear(Change change) {
    // With no alternative destination the document drops the goods destination as well.
    auto applying = apply(change, QString());
    co_await std::move(applying);
}

QCoro::Task<> DocumentiTrasportoPage::apply(Change change, QString codice) {
    QPointer<DocumentiTrasportoPage> self(this);
    // Keeps the document alive until the change ends, even if the page is closed while it runs.
    const std::shared_ptr<DocT> doc = m_doc;
    // Checked again because the document may have stopped being editable since the cell was drawn,
    // for example while the list was open.
    if (!doc->canEdit())
        co_return;
    auto changing = ((*doc).*change)(std::move(codice));
    co_await std::move(changing);
    // The page may have been deleted or taken off the screen during the wait; the change to the
    // document stands, only the rebuild is skipped.
    if (self && mounted())
        rebuild();
}
