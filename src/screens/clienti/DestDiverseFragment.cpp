/*
 * Lists the destinations of one party, identified by flagCF and cliFor. createModelsBloc() turns
 * the two into filters for the data provider, and buildItem() draws each record as a name above
 * lines with icons for address, phones and mail. Whether a tap does something is settled while the
 * row is built, by isForSelect().
 */
#include "screens/clienti/DestDiverseFragment.h"

#include "screens/clienti/ClientiFornitoriIcons.h"
#include "shell/OverlayRoute.h"
#include "widgets/InkWell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor destinationGrey = QColor::fromRgba(0xFF9E9E9E);
const QColor destinationDarkGrey = QColor::fromRgba(0xFF616161);

// A grey line of size 12 led by its icon; the text is cut at the line's end.
QWidget* destinationLine(ClientiFornitoriIcons::Icon icon, const QString& text, const QString& name) {
    // The widgets are made without a parent: the layout hands icon and label to the line, and the
    // caller's layout adopts the line in turn.
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* glyph = new QLabel;
    glyph->setPixmap(ClientiFornitoriIcons::pixmap(icon, 12, destinationDarkGrey));
    glyph->setFixedSize(12, 12);
    row->addWidget(glyph);
    auto* label = new QLabel(text);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(destinationGrey.name()));
    // Ignoring the label's width hint lets a long address be cut. With the default policy its full
    // text would set the minimum width of the whole row.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, 1);
    return line;
}
} // namespace

DestDiverseFragment::DestDiverseFragment(BaseListFragment view, QString flagCF, QString cliFor,
                                         QWidget* parent)
    : BaseFragmentStateList<DestDiverse>(std::move(view), parent), m_flagCF(std::move(flagCF)),
      m_cliFor(std::move(cliFor)) {
    setObjectName(QStringLiteral("DestDiverseFragment"));
}

std::unique_ptr<ListModelBloc<DestDiverse>> DestDiverseFragment::createModelsBloc() {
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    // insert() replaces a value already under the key, so the party given to the constructor wins:
    // a filter "flagCF" of "F" becomes "C" if m_flagCF is "C". The view's other filters are kept.
    filters.insert(QStringLiteral("flagCF"), m_flagCF);
    filters.insert(QStringLiteral("cliFor"), m_cliFor);
    return DestDiverse::createProvider(filters);
}

QWidget* DestDiverseFragment::buildItem(const DestDiverse& item) {
    auto* row = new InkWell;
    row->setObjectName(QStringLiteral("destDiversaRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    auto* nome = new QLabel(item.nome);
    nome->setObjectName(QStringLiteral("nome"));
    QFont font = nome->font();
    font.setPixelSize(18);
    nome->setFont(font);
    column->addWidget(nome);
    using I = ClientiFornitoriIcons::Icon;
    column->addWidget(destinationLine(I::CallSplit, item.formattedIndirizzo(), QStringLiteral("indirizzo")));
    auto* phones = new QWidget;
    auto* halves = new QHBoxLayout(phones);
    // Without its own margins the phone pair lines up with the lines above and below; equal
    // stretch gives each number half the width.
    halves->setContentsMargins(0, 0, 0, 0);
    halves->addWidget(destinationLine(I::Phone, item.telefonoDesc(), QStringLiteral("telefono")), 1);
    halves->addWidget(destinationLine(I::Smartphone, item.cellulareDesc(), QStringLiteral("cellulare")), 1);
    column->addWidget(phones);
    column->addWidget(destinationLine(I::Email, item.eMailDesc(), QStringLiteral("eMail")));
    // The handler captures a copy of the destination because item is only a reference, and the tap
    // comes long after this call has returned. Outside selection no handler is connected.
    if (isForSelect())
        connect(row, &InkWell::tapped, this,
                [this, destination = item] { OverlayRoute::pop(this, destination); });
    return row;
}
