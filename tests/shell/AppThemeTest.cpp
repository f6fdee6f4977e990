/*
 * Applies the theme to the application and inspects real widgets under it. Colours are judged from
 * rendered pixels or from the palette, sizes from the widgets and from the rectangles the style
 * reports. Widgets are created after the theme is applied in SetUp, and those whose layout matters
 * are shown before they are measured.
 */
#include "widgets/AppTheme.h"
#include "QtPrinters.h"
#include "widgets/AlertDialog.h"
#include "widgets/AppColors.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

namespace {
// Compares channel by channel: for a red of 100, 124 still matches and 125 does not.
bool near(const QColor& a, const QColor& b) {
    const int tolerance = 24; // room for the shading of the style's gradients
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Renders the widget into an image, which grab can do without showing it, and looks for one
// matching pixel. A false result therefore means that no pixel at all comes near the colour.
bool paintsColour(QWidget& widget, const QColor& colour) {
    // A widget that was not laid out has no meaningful size yet. The minimum leaves room for the
    // indicator and the text.
    widget.resize(widget.sizeHint().expandedTo(QSize(120, 30)));
    const QImage picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (near(picture.pixelColor(x, y), colour))
                return true;
    return false;
}

class AppThemeTest : public ::testing::Test {
protected:
    void SetUp() override { AppTheme::apply(); }
};
} // namespace

TEST_F(AppThemeTest, SelectedEnabledChecksAndRadiosAreAccent) {
    struct Case {
        bool checked;
        bool enabled;
        bool accent;
    };
    // The accent needs both checked and enabled: with either one missing, no accent pixel may
    // appear.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& each : cases) {
        QCheckBox check(QStringLiteral("Stampa"));
        QRadioButton radio(QStringLiteral("PDF"));
        for (QAbstractButton* button :
             {static_cast<QAbstractButton*>(&check), static_cast<QAbstractButton*>(&radio)}) {
            button->setChecked(each.checked);
            button->setEnabled(each.enabled);
            EXPECT_EQ(paintsColour(*button, AppColors::accent), each.accent)
                << button->metaObject()->className() << " checked " << each.checked << " enabled "
                << each.enabled;
        }
    }
}

TEST_F(AppThemeTest, AnEmptyCheckBoxInADialogStillDrawsItsBox) {
    QWidget window;
    window.resize(400, 400);
    AlertDialog dialog(&window, QStringLiteral("Attenzione"));
    auto* check = new QCheckBox(QStringLiteral("Invia E-Mail"));
    dialog.setContent(check);
    window.show();
    // Showing the window and the dialog lets the layout give the check box its final size, which
    // the image below takes over.
    dialog.show();
    for (const bool enabled : {true, false}) {
        check->setEnabled(enabled);
        QStyleOptionButton option;
        // Copies the current state, enabled or not, and the rectangle from the widget, so it has
        // to be done again for both passes.
        option.initFrom(check);
        const QRect box = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
        QImage picture(check->size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents. White makes pixels the check box leaves unpainted
        // count as background.
        picture.fill(Qt::white);
        check->render(&picture);
        int outline = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(picture.pixel(x, y)) < 190)
                    ++outline;
        // At least as many dark pixels as one side of the box is long. For a box 16 pixels wide
        // that is 16, while a full one-pixel frame would have 60, so a faint or partly drawn
        // outline still passes and a missing one does not.
        EXPECT_GE(outline, box.width()) << "enabled " << enabled;
    }
}

TEST_F(AppThemeTest, ProgressBarsAndTextButtonsUseTheAccent) {
    QProgressBar progress;
    progress.setValue(60);
    EXPECT_TRUE(paintsColour(progress, AppColors::accent));

    QPushButton text(QStringLiteral("CHIUDI"));
    text.setFlat(true);
    // The style normally sets up a widget when it is first shown. This does it at once, so that
    // the palette can be read.
    text.ensurePolished();
    EXPECT_EQ(text.palette().color(QPalette::ButtonText), AppColors::accent);
    QPushButton raised(QStringLiteral("OK"));
    raised.ensurePolished();
    // Shows that the accent is set for flat buttons and not for buttons in general.
    EXPECT_NE(raised.palette().color(QPalette::ButtonText), AppColors::accent);
}

TEST_F(AppThemeTest, TextKeepsItsDesignedSize) {
    QFont large = QApplication::font();
    large.setPointSize(20); // as after a larger text setting of the system
    QApplication::setFont(large);
    // SetUp has applied the theme once already. Applying it again must put back the base size and
    // not keep or scale the 20 points.
    AppTheme::apply();
    EXPECT_EQ(QApplication::font().pointSizeF(), AppTheme::basePointSize);
}

TEST_F(AppThemeTest, ScrollBarsAreThinAndHaveNoArrowButtons) {
    QWidget window;
    window.resize(300, 300);
    QScrollArea area(&window);
    area.resize(300, 300);
    auto* content = new QWidget;
    // Larger than the 300 by 300 area in both directions, so both scroll bars are needed.
    content->setMinimumSize(1000, 2000);
    area.setWidget(content);
    window.show();
    for (QScrollBar* bar : {area.verticalScrollBar(), area.horizontalScrollBar()}) {
        ASSERT_TRUE(bar->isVisible());
        const bool vertical = bar->orientation() == Qt::Vertical;
        // Thickness lies across the direction of scrolling: width for the vertical bar, height for
        // the horizontal one.
        EXPECT_EQ(vertical ? bar->width() : bar->height(), AppTheme::scrollBarThickness);
        // QScrollBar's own initStyleOption is protected, so the option is filled by hand. The
        // style computes the slider from the range, the page step and the position.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        for (auto control : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar).isEmpty())
                << "no arrow button";
        // The slider must still have an area. Otherwise a style that returned empty rectangles for
        // everything would pass the check for the arrows.
        EXPECT_FALSE(bar->style()
                         ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
                         .isEmpty());
    }
}
