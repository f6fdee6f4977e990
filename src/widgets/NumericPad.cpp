/*
 * Edits a shared text through one method, addChar, in which both taps and hardware keys end. The
 * hardware keys come from WedgeScanWatch by way of callbacks, which also save and restore the
 * state around a run of keys. A touched flag tells a preset value, which the first key replaces,
 * from one already being typed. The layout is not stored: the rows, the scale and each key's
 * rectangle are computed anew from the window's height and the pad's size, and painting and hit
 * testing share that rectangle, so they agree.
 */
#include "widgets/NumericPad.h"

#include "core/TextNotifier.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/KeyRefusal.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {
// Deletion is a single character too, so that it fits into the row strings beside the digits and
// the comma.
const QString deleteKey = QStringLiteral("<");
const QString comma = QStringLiteral(",");
// At full size a cell is 72 + 2 * 8 = 88 wide and 72 + 2 * 6 = 84 high.
constexpr int cellWidth = NumericPad::keySize + 2 * NumericPad::keyMarginH;
constexpr int cellHeight = NumericPad::keySize + 2 * NumericPad::keyMarginV;

bool isDigit(const QString& key) {
    static const QRegularExpression digit(QStringLiteral("^[0-9]$"));
    return digit.match(key).hasMatch();
}

// Empty, 0 or 00 read as zero; a text that is no whole number is replaced too.
bool replacedByDigit(const QString& value) {
    // After a comma even a zero is worth keeping: "0," and then 5 must give "0,5", not "5".
    if (value.contains(QLatin1Char(',')))
        return false;
    bool whole = false;
    const qlonglong number = value.toLongLong(&whole);
    return !whole || number == 0;
}
} // namespace

NumericPad::NumericPad(TextNotifier* value, std::function<void()> onConfirm, QWidget* parent)
    : QWidget(parent), m_value(value), m_onConfirm(std::move(onConfirm)) {
    setObjectName(QStringLiteral("numericPad"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    WedgeScanWatch::KeyTaker keys;
    // The flag is saved along with the text. With the text alone, a preset value put back after a
    // scan would be extended by the next key instead of replaced.
    keys.keep = [this] {
        m_beforeRun = {m_value ? m_value->value() : QString(), m_touched};
    };
    keys.restore = [this] {
        if (m_value)
            m_value->setValue(m_beforeRun.value);
        m_touched = m_beforeRun.touched;
    };
    keys.takes = &NumericPad::takesKey;
    keys.key = [this](const QKeyEvent& key) {
        handleKeyEvent(key);
    };
    WedgeScanWatch::addKeyTaker(this, std::move(keys));
    // The layout follows the window's height.
    qApp->installEventFilter(this);
}

bool NumericPad::addChar(const QString& key) {
    // The notifier belongs to the owner; once it is destroyed the QPointer is null and keys count
    // as unhandled.
    if (!m_value)
        return false;
    // A key the value cannot take leaves it as it was, a preset value included, and is swallowed.
    if (key != deleteKey && key != comma && !isDigit(key)) {
        KeyRefusal::refuse(this);
        return true;
    }
    QString value = m_value->value();
    // The first accepted key drops the preset value: on "12" a 5 gives "5", the comma gives "0,"
    // and deletion gives an empty text.
    if (!m_touched) {
        value.clear();
        m_touched = true;
    }
    bool handled = true;
    if (key == deleteKey) {
        value.chop(1);
    } else if (key == comma) {
        if (value.isEmpty()) {
            value = QStringLiteral("0,");
        } else if (value.contains(comma)) {
            // Reached only with a touched value, since an untouched one was just cleared. The text
            // goes back unchanged through setValue below, and the key counts as unhandled.
            KeyRefusal::refuse(this);
            handled = false;
        } else {
            value += comma;
        }
    } else {
        // Leading zeros do not pile up: "0" and then 0 stays "0", "0" and then 5 gives "5", while
        // "12" and then 5 gives "125".
        value = replacedByDigit(value) ? key : value + key;
    }
    m_value->setValue(value);
    return handled;
}

bool NumericPad::takesKey(const QKeyEvent& event) {
    // A key held down is a person's, but its repeats type nothing. The keypad's Enter confirms as Return
    // does; Escape, Tab, blanks and the like are the page's keys.
    const QString text = event.text();
    // Backspace, Return and Enter are matched by key code, because the text they carry is a
    // control character that isPrint rejects.
    return !event.isAutoRepeat() &&
           (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Return ||
            event.key() == Qt::Key_Enter ||
            std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint() && !c.isSpace(); }));
}

void NumericPad::handleKeyEvent(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace) {
        addChar(deleteKey);
        return;
    }
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (m_onConfirm)
            m_onConfirm();
        return;
    }
    QString text = event.text();
    // A full stop, as on many keypads, types the pad's decimal comma.
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    for (const QChar c : std::as_const(text))
        if (addChar(QString(c)))
            return;
}

bool NumericPad::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of the whole application, and window() is looked up each time, so
    // it still works after the pad moves to another window. A window resize can switch the layout
    // without resizing the pad, hence both calls.
    if (event->type() == QEvent::Resize && watched == window()) {
        updateGeometry();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

// The window's height decides, not the pad's, because the pad's own preferred height depends on
// the answer.
bool NumericPad::isRowLayout() const {
    return window()->height() < gridMinWindowHeight;
}

QStringList NumericPad::rows() const {
    if (isRowLayout())
        return {QStringLiteral("1234567890,<")};
    return {QStringLiteral("789"), QStringLiteral("456"), QStringLiteral("123"), QStringLiteral(",0<")};
}

// The row of twelve keys measures 12 * 88 = 1056 by 84, the grid 3 * 88 = 264 by 4 * 84 = 336. The
// rows must be equally long, as the first one gives the width.
QSize NumericPad::naturalSize() const {
    const QStringList keys = rows();
    return {static_cast<int>(keys.first().size()) * cellWidth, static_cast<int>(keys.size()) * cellHeight};
}

// One factor serves both directions, so the keys stay round. A grid in 132 by 336 gets min(132 /
// 264, 336 / 336) = 0.5; the single row goes by its width alone.
double NumericPad::scale() const {
    const QSize natural = naturalSize();
    double factor = std::min(1.0, double(width()) / natural.width());
    if (!isRowLayout())
        factor = std::min(factor, double(height()) / natural.height());
    return std::max(factor, 0.0);
}

QSize NumericPad::sizeHint() const {
    return naturalSize();
}

int NumericPad::heightForWidth(int width) const {
    const QSize natural = naturalSize();
    return static_cast<int>(natural.height() * std::min(1.0, double(width) / natural.width()));
}

QRect NumericPad::keyRect(const QString& key) const {
    const QStringList keys = rows();
    const double factor = scale();
    const QSize natural = naturalSize();
    // Splits the space left over after scaling evenly, which centres the keys in the pad.
    const QPointF origin((width() - natural.width() * factor) / 2,
                         (height() - natural.height() * factor) / 2);
    for (int row = 0; row < keys.size(); ++row) {
        // Each key stands in one row only, so the first match is the answer; a text found in no
        // row gives an empty rectangle.
        const int column = static_cast<int>(keys.at(row).indexOf(key));
        if (column < 0)
            continue;
        const QRectF circle(column * cellWidth + keyMarginH, row * cellHeight + keyMarginV, keySize, keySize);
        return QRectF(origin + circle.topLeft() * factor, circle.size() * factor).toRect();
    }
    return {};
}

void NumericPad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = AppColors::accent;
    fill.setAlpha(keyFillAlpha);
    QFont font = p.font();
    // A pad without width has scale 0, and QFont does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(captionPixelSize * scale())));
    p.setFont(font);
    for (const QString& row : rows()) {
        for (const QChar c : row) {
            const QString key(c);
            const QRect area = keyRect(key);
            p.setPen(QPen(AppColors::accent, 1));
            p.setBrush(fill);
            p.drawEllipse(area.adjusted(0, 0, -1, -1));
            if (key == deleteKey) {
                const int side = area.width() / 2;
                const QRect icon(area.center() - QPoint(side / 2, side / 2), QSize(side, side));
                p.drawPixmap(icon, AppIcons::pixmap(AppIcons::Icon::Backspace, side, Qt::black));
            } else {
                p.setPen(Qt::black);
                p.drawText(area, Qt::AlignCenter, key);
            }
        }
    }
}

void NumericPad::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    for (const QString& row : rows()) {
        for (const QChar c : row) {
            const QRect area = keyRect(QString(c));
            const QPointF offset = event->position() - QRectF(area).center();
            // The circle is tested, not its square: at full size the radius is 36, so a tap 30
            // right of and 30 below the centre, some 42 away, types nothing.
            if (std::hypot(offset.x(), offset.y()) <= area.width() / 2.0) {
                addChar(QString(c));
                return;
            }
        }
    }
}
