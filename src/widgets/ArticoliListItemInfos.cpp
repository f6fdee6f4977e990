/*
 * Shows the codes of an article on one line that scrolls sideways without visible scroll bars.
 * buildLine() lays out the first code and, for each further code that is not empty, a section of
 * icon and text. A null label pointer means that its section is absent; setCodes() compares this
 * with the new codes to choose between changing texts and building the line again.
 */
#include "widgets/ArticoliListItemInfos.h"

#include "widgets/AppIcons.h"
#include "widgets/HorizontalSwipe.h"
#include "widgets/MaterialColors.h"
#include "widgets/TextSmall.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int sectionGap = 10;
constexpr int iconGap = 2;
constexpr int iconSize = 12;

// An empty text adds neither icon nor gaps and returns null, which the callers store as the sign
// of a missing section. The layout must already be set on a widget, since that widget becomes the
// parent of the labels.
TextSmall* addSection(QHBoxLayout* row, AppIcons::Icon icon, const QString& text) {
    if (text.isEmpty())
        return nullptr;
    auto* host = row->parentWidget();
    row->addSpacing(sectionGap);
    auto* iconLabel = new QLabel(host);
    iconLabel->setPixmap(AppIcons::pixmap(icon, iconSize, MaterialColors::grey600));
    row->addWidget(iconLabel);
    row->addSpacing(iconGap);
    auto* label = new TextSmall(text, MaterialColors::grey600, host);
    row->addWidget(label);
    return label;
}
} // namespace

ArticoliListItemInfos::ArticoliListItemInfos(const std::optional<QString>& codice,
                                             const QString& codStrutturato, const QString& barcode,
                                             QWidget* parent)
    : QScrollArea(parent) {
    HorizontalSwipe::setOwnsHorizontalDrag(this, true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The line fills the viewport when it is short; when its minimum width is larger it keeps that
    // width and can be scrolled.
    setWidgetResizable(true);
    // A line to read, not a control: the row it lies in holds the keyboard.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    buildLine(codice, codStrutturato, barcode);
}

void ArticoliListItemInfos::buildLine(const std::optional<QString>& codice, const QString& codStrutturato,
                                      const QString& barcode) {
    auto* line = new QWidget(this);
    line->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Made even when there is no code, so setCodes() can use this label without a null check.
    m_codice = new TextSmall(codice, MaterialColors::grey600, line);
    row->addWidget(m_codice);
    m_codStrutturato = addSection(row, AppIcons::Icon::Label, codStrutturato);
    m_barcode = addSection(row, AppIcons::Icon::Barcode, barcode);
    row->addStretch();
    // setWidget() deletes the previous line with its labels. This is why all three label pointers
    // are assigned anew above, and why pointers to old labels must not be kept elsewhere.
    setWidget(line);
    // The area is exactly as high as its line, so there is nothing to scroll vertically.
    setFixedHeight(line->sizeHint().height());
}

void ArticoliListItemInfos::setCodes(const std::optional<QString>& codice, const QString& codStrutturato,
                                     const QString& barcode) {
    // The same sections only change their texts; others make the line again.
    if ((m_codStrutturato != nullptr) != !codStrutturato.isEmpty() ||
        (m_barcode != nullptr) != !barcode.isEmpty()) {
        buildLine(codice, codStrutturato, barcode);
        return;
    }
    m_codice->setText(codice.value_or(QString()));
    if (m_codStrutturato)
        m_codStrutturato->setText(codStrutturato);
    if (m_barcode)
        m_barcode->setText(barcode);
}

// Labels come in the order they were created: first code, codStrutturato, barcode. A missing
// section has no entry, so with two texts the position does not tell which code the second one is.
// The icons are plain QLabels and do not appear.
QStringList ArticoliListItemInfos::texts() const {
    QStringList result;
    for (const auto* label : widget()->findChildren<TextSmall*>())
        result << label->text();
    return result;
}

// Asks for the full width of the line, at which no scrolling is needed.
QSize ArticoliListItemInfos::sizeHint() const {
    return widget()->sizeHint();
}
