/*
 * Shows one line of sales figures as a title bar over five cells, and computes the line that sums
 * the others. The widget is built whole in the constructor and has no way to change afterwards, so
 * new figures need a new widget. The totals line is an ordinary AnalisiPeriodica made by totals
 * and shown by the same constructor with isTotals set, which changes only its object name and the
 * space below it.
 */
#include "screens/sommario/AnalisiPeriodicaListItem.h"

#include "core/DecimalsManager.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QString analysisAmount(double value) {
    return DecimalsManager::fmtDG(value, false, true);
}

// A caption on one line that fades out at the end when it does not fit.
class FadingCaption : public QWidget {
public:
    explicit FadingCaption(const QString& text) : m_text(text.toUpper()) {
        QFont small = font();
        small.setPixelSize(8);
        setFont(small);
        setFixedHeight(fontMetrics().height() + 2);
        // With no minimum width and no size hint of its own, a long caption cannot widen its cell;
        // it fades instead.
        setMinimumWidth(0);
    }

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int textWidth = fontMetrics().horizontalAdvance(m_text);
        QColor colour = Qt::black;
        if (textWidth <= width()) {
            p.setPen(colour);
        } else {
            // The text stays solid over the first 70% of the width and fades out over the rest: in
            // a caption 50 px wide it is solid up to 35 and gone at 50.
            QLinearGradient fade(width() * 0.7, 0, width(), 0);
            fade.setColorAt(0, colour);
            // The end colour is the same black with zero alpha, so only the opacity changes along
            // the fade.
            colour.setAlpha(0);
            fade.setColorAt(1, colour);
            // Text is drawn with the pen, so the gradient has to be the pen's brush.
            p.setPen(QPen(QBrush(fade), 1));
        }
        p.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

// Builds one cell, the caption above its value. The box carries the given name while the value
// label is called "value" in each cell, so a lookup has to find the cell first and then the label
// inside it.
QWidget* figureCell(const QString& name, const QString& caption, const QString& value, const QColor& colour) {
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    column->addWidget(new FadingCaption(caption));
    auto* shown = new ShrinkToFitLabel(value, 16, 10);
    shown->setObjectName(QStringLiteral("value"));
    shown->setColor(colour);
    column->addWidget(shown, 1);
    return box;
}

QFrame* analysisDivider() {
    auto* line = new QFrame;
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return line;
}
} // namespace

AnalisiPeriodicaListItem::AnalisiPeriodicaListItem(AnalisiPeriodica line, bool isTotals, QWidget* parent)
    : QWidget(parent), m_line(std::move(line)) {
    setObjectName(isTotals ? QStringLiteral("analisiTotals") : QStringLiteral("analisiLine"));
    // The extra height equals the bottom margin set below, so the totals line is 78 px high but
    // its content keeps the same 70 px as the other lines.
    setFixedHeight(lineHeight + (isTotals ? totalsSpace : 0));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, isTotals ? totalsSpace : 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    // A plain child QWidget does not paint its background by itself; without this the bar colour
    // in the palette would not show.
    bar->setAutoFillBackground(true);
    QPalette colours = bar->palette();
    colours.setColor(QPalette::Window, barColor);
    bar->setPalette(colours);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(8, 2, 8, 2);
    // The placeholder is only displayed; line() still returns the empty description.
    const QString description = m_line.description.isEmpty() ? QStringLiteral("<Vuoto>") : m_line.description;
    auto* title = new ShrinkToFitLabel(description, 14, 14);
    title->setObjectName(QStringLiteral("description"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    barLine->addWidget(title, 1);
    auto* venduto = new QLabel(analysisAmount(m_line.venduto));
    venduto->setObjectName(QStringLiteral("venduto"));
    venduto->setFont(bold);
    venduto->setStyleSheet(QStringLiteral("color: %1;").arg(greyText.name()));
    barLine->addWidget(venduto);
    column->addWidget(bar);

    auto* cells = new QHBoxLayout;
    cells->setSpacing(0);
    // The last arguments share out the width as 2, 3, 3, 2 and 2 twelfths, giving more to the two
    // cells that hold amounts. In a row of 364 px the four dividers leave 360, so the cells get
    // about 60, 90, 90, 60 and 60.
    cells->addWidget(figureCell(QStringLiteral("count"), QStringLiteral("N° Vendite"),
                                QString::number(m_line.count), Qt::black),
                     2);
    cells->addWidget(analysisDivider());
    cells->addWidget(
        figureCell(QStringLiteral("media"), QStringLiteral("Media"), analysisAmount(m_line.media), Qt::black),
        3);
    cells->addWidget(analysisDivider());
    cells->addWidget(figureCell(QStringLiteral("ricavo"), QStringLiteral("Ricavo"),
                                analysisAmount(m_line.ricavo), ricavoColor),
                     3);
    cells->addWidget(analysisDivider());
    cells->addWidget(figureCell(QStringLiteral("ricarico"), QStringLiteral("% Ricarico"),
                                DecimalsManager::fmtPercentuale(m_line.ricarico()), ricaricoColor),
                     2);
    cells->addWidget(analysisDivider());
    cells->addWidget(figureCell(QStringLiteral("margine"), QStringLiteral("% Margine"),
                                DecimalsManager::fmtPercentuale(m_line.margine()), margineColor),
                     2);
    column->addLayout(cells, 1);
}

// Only the count and the amounts are added up. The two percentages are not summed: the constructor
// asks the totals object for them, as for any other line.
AnalisiPeriodica AnalisiPeriodicaListItem::totals(const QList<AnalisiPeriodica>& lines) {
    AnalisiPeriodica totals;
    totals.description = QStringLiteral("Totale");
    for (const AnalisiPeriodica& line : lines) {
        totals.count += line.count;
        totals.venduto += line.venduto;
        totals.costo += line.costo;
        totals.ricavo += line.ricavo;
    }
    // The average comes from the sums, not from the lines' averages. One sale of 100 and three
    // sales worth 60 together give 160 / 4 = 40, while averaging 100 and 20 would give 60. With no
    // sales it is 0, which avoids dividing by zero.
    totals.media = totals.count == 0 ? 0 : totals.venduto / double(totals.count);
    return totals;
}
