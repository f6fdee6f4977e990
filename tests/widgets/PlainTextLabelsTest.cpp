/*
 * Checks that labels show markup as plain characters unless they ask for rich text. The fixture
 * saves a tall red picture and builds a name whose markup points to it, so a label that renders
 * the name gives itself away by its height. The tests add labels to one window, show it and then
 * measure them.
 */
#include "widgets/PlainTextLabels.h"

#include "support/TestEnvironment.h"
#include "widgets/IconText.h"
#include "widgets/ListTextLabel.h"
#include "widgets/StyledLabel.h"
#include "widgets/TextSmall.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class PlainTextLabelsTest : public ::testing::Test {
protected:
    PlainTextLabelsTest() : column(new QVBoxLayout(&window)) {
        const QString picture = QDir(testRoot()).filePath(QStringLiteral("picture.png"));
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(picture);
        name = QStringLiteral("<b>Rossi</b><img src=\"%1\">").arg(picture);
    }

    // Puts the widget in the window; gives it back.
    template <typename W> W* add(W* widget) {
        column->addWidget(widget);
        return widget;
    }
    void showWindow() {
        window.show();
        processEventsFor(20ms);
    }

    // A name as a record or a device may carry it: markup with an image of the user's disk, which
    // makes a label that renders it at least 300 pixels high.
    QString name;
    // Declared before column, whose initializer attaches the layout to this window. The window
    // owns the layout and the widgets added through it, so the tests delete nothing.
    QWidget window;
    QVBoxLayout* column;
};
} // namespace

TEST_F(PlainTextLabelsTest, EveryLabelShowsARecordsMarkupAsItIs) {
    // Starts empty and gets the name afterwards, so the plain format must hold for later texts as
    // well as for one given to the constructor.
    QLabel* later = add(new QLabel);
    later->setText(name);
    QLabel* listLabel = add(ListTextLabel::textLabel(QStringLiteral("nome"), 14));
    listLabel->setText(name);
    const std::pair<const char*, QLabel*> labels[] = {
        {"QLabel", add(new QLabel(name))},
        {"text set later", later},
        {"ListTextLabel", listLabel},
        {"TextSmall", add(new TextSmall(name))},
        {"StyledLabel", add(new StyledLabel(name, QStringLiteral("nome"), 14, Qt::black))},
        {"IconText", add(new IconText(QIcon(), name))->findChildren<QLabel*>().last()},
    };
    showWindow();
    for (const auto& [kind, label] : labels) {
        // A line of plain text stays well below 100 pixels, while the rendered picture alone would
        // need 300.
        EXPECT_LT(label->sizeHint().height(), 100) << kind;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << kind;
        EXPECT_EQ(label->text(), name) << kind;
    }
}

TEST_F(PlainTextLabelsTest, ALabelThatAsksForRichTextKeepsIt) {
    QLabel* label = add(new QLabel);
    // Set before the text and the show, so the choice has to survive both.
    label->setTextFormat(Qt::RichText);
    label->setText(name);
    showWindow();
    EXPECT_GE(label->sizeHint().height(), 300) << "the image shows through rich text";
    EXPECT_EQ(label->textFormat(), Qt::RichText);
}
