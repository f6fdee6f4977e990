/*
 * Draws one row of the monitor, either a station or the totals. The constructor chooses between
 * buildStation and buildTotals by the record's sede, which totals() sets to the marker totalsSede.
 * Both layouts share amountLabel for the figure on the right, and the station row adds a
 * ConnectionLight and one or two shift times.
 */
#include "screens/sommario/MonitorPOSListItem.h"

#include "core/DecimalsManager.h"
#include "screens/sommario/SommarioIcons.h"
#include "widgets/AppColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The round light at the start of a station row. Its state is fixed at construction, so a changed
// connection needs a new row.
class ConnectionLight : public QWidget {
public:
    explicit ConnectionLight(bool connected) : m_connected(connected) {
        setObjectName(connected ? QStringLiteral("connected") : QStringLiteral("disconnected"));
        setFixedWidth(30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_connected ? MonitorPOSListItem::connectedColor : MonitorPOSListItem::disconnectedColor);
        // Centres a circle 10 pixels across: in a widget 30 by 50 it covers x 10 to 20 and y 20 to
        // 30.
        p.drawEllipse(QRectF(width() / 2.0 - 5, height() / 2.0 - 5, 10, 10));
    }

private:
    bool m_connected;
};

QLabel* amountLabel(const QString& text, const QColor& color) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("totaleLordo"));
    QFont font = label->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}

// Adds an icon and a time to the line. The name is given to the time label and, with "Icon"
// appended, to the icon, so the start and end pairs can be told apart by object name.
void addShiftTime(QHBoxLayout* line, SommarioIcons::Icon icon, const QString& name,
                  const std::optional<OVDateTime>& time) {
    auto* mark = new QLabel;
    mark->setObjectName(name + QStringLiteral("Icon"));
    mark->setPixmap(SommarioIcons::pixmap(icon, 10, MonitorPOSListItem::shiftTextColor));
    line->addWidget(mark);
    auto* text = new QLabel(DecimalsManager::fmtDateTime(time));
    text->setObjectName(name);
    QFont font = text->font();
    font.setPixelSize(12);
    text->setFont(font);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(MonitorPOSListItem::shiftTextColor.name()));
    line->addWidget(text);
}
} // namespace

MonitorPOSListItem::MonitorPOSListItem(MonitorPOS station, QWidget* parent)
    : QWidget(parent), m_station(std::move(station)) {
    // Reads the member, because the parameter has already been moved from.
    if (m_station.sede == totalsSede)
        buildTotals();
    else
        buildStation();
}

// Adds up the two totals and leaves the other fields, such as the shift times, at their defaults;
// buildTotals does not use them. Stations with totale_l of 120 and 80 give 200. The marker in sede
// is what makes the constructor lay the result out as totals.
MonitorPOS MonitorPOSListItem::totals(const QList<MonitorPOS>& stations) {
    MonitorPOS totals;
    totals.descrizione = QStringLiteral("Totale");
    totals.sede = totalsSede;
    for (const MonitorPOS& station : stations) {
        totals.totale_n += station.totale_n;
        totals.totale_l += station.totale_l;
    }
    return totals;
}

void MonitorPOSListItem::buildStation() {
    setObjectName(QStringLiteral("monitorPosRow"));
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    // No left margin, since the light's 30-pixel column already provides the space.
    row->setContentsMargins(0, 0, 16, 0);
    row->addWidget(new ConnectionLight(m_station.connected));

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    auto* descrizione = new ShrinkToFitLabel(m_station.descrizione, 18, 12);
    descrizione->setObjectName(QStringLiteral("descrizione"));
    // Takes 30 of the row's 50 pixels, which leaves 20 for the shift times.
    descrizione->setFixedHeight(30);
    middle->addWidget(descrizione);

    auto* times = new QWidget;
    auto* timesLine = new QHBoxLayout(times);
    timesLine->setContentsMargins(0, 0, 0, 0);
    timesLine->setSpacing(2);
    addShiftTime(timesLine, SommarioIcons::Icon::ThumbUp, QStringLiteral("turnoStart"),
                 m_station.turno_start);
    // An open shift shows its start alone; the end time is added once the shift is no longer open.
    if (!m_station.turnoOpened()) {
        timesLine->addSpacing(8);
        addShiftTime(timesLine, SommarioIcons::Icon::ThumbDown, QStringLiteral("turnoEnd"),
                     m_station.turno_end);
    }
    timesLine->addStretch(1);
    // The times scroll sideways when the row is too narrow for them.
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the line of times fill the viewport when there is room, so that its trailing stretch
    // keeps them to the left.
    scroller->setWidgetResizable(true);
    scroller->setWidget(times);
    // QScrollArea makes its content widget fill its own background, which would cover the row's;
    // the selector reaches both the area and that widget.
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    middle->addWidget(scroller);
    row->addLayout(middle, 1);

    row->addWidget(amountLabel(m_station.formattedTotaleLordo(), AppColors::neutralTextColor));
}

void MonitorPOSListItem::buildTotals() {
    setObjectName(QStringLiteral("monitorPosTotals"));
    setFixedHeight(totalsRowHeight);
    auto* row = new QHBoxLayout(this);
    // The left margin is 16 here because no light precedes the title.
    row->setContentsMargins(16, 0, 16, 0);
    auto* title = new QLabel(m_station.descrizione);
    title->setObjectName(QStringLiteral("descrizione"));
    QFont font = title->font();
    font.setPixelSize(18);
    title->setFont(font);
    row->addWidget(title, 1);
    row->addWidget(amountLabel(m_station.formattedTotaleLordo(), totalsColor));
}
