/*
 * Checks the small display widgets: message bodies, animations, signed figures, clips, shrinking
 * labels and banners. Some tests read a widget's state through its accessors, while others draw it
 * into a transparent image with render and look at single pixels or count the painted ones. Tests
 * of visibility, and those that read positions from a layout, show the widget first. The number
 * formats depend on a decimals source shared by the whole program, which the SignedFigures fixture
 * sets and clears around each of its tests.
 */
#include "core/DecimalsManager.h"
#include "support/TestEnvironment.h"
#include "widgets/AppColors.h"
#include "widgets/ArticoliListItemInfos.h"
#include "widgets/ArticoliPreOrdineWidget.h"
#include "widgets/CircularProgressIndicator.h"
#include "widgets/ClientiFornitoriLockedWidget.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentWaitWidget.h"
#include "widgets/DialogsTitle.h"
#include "widgets/EmptyResultImageWidget.h"
#include "widgets/LottieAnimationWidget.h"
#include "widgets/MaterialColors.h"
#include "widgets/PosNegText.h"
#include "widgets/PosNegTextDG.h"
#include "widgets/PosNegTextDQ.h"
#include "widgets/RoundedClip.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/Slant.h"
#include "widgets/TextPrezzo.h"
#include "widgets/TopRoundedClipper.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Counts every pixel with some alpha, so the half transparent edges of smoothed shapes are
// included.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// Resizes the widget to its size hint, after polishing it so that the hint takes the style into
// account. Only DrawChildren is passed, without the window background, so that whatever the widget
// does not paint keeps alpha 0.
QImage render(QWidget& widget) {
    widget.ensurePolished();
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
} // namespace

TEST(ContentBodies, EmptyResultShowsTheNeutralAnimationAndTheDefaultMessage) {
    EmptyResultImageWidget body;
    EXPECT_EQ(body.message(), QStringLiteral("Nessun risultato"));
    ASSERT_NE(body.animation(), nullptr);
    EXPECT_EQ(body.animation()->name(), QStringLiteral("neutral.json"));
    EXPECT_FALSE(body.icon().has_value());
}

TEST(ContentBodies, EmptyResultWithAnEmptyMessageShowsTheAnimationAlone) {
    // A null string is passed on purpose: leaving the argument out would bring the default message
    // instead.
    EmptyResultImageWidget body(QString{});
    body.resize(400, 600);
    body.show();
    for (auto* label : body.findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible()) << label->text().toStdString();
    EXPECT_TRUE(body.animation()->isVisible());
}

TEST(ContentBodies, ErrorBodyShowsTheCryingFaceOrTheWorriedAnimation) {
    ContentErrorWidget plain;
    EXPECT_EQ(plain.message(), QStringLiteral("Si è verificato un errore"));
    EXPECT_EQ(plain.icon(), AppIcons::Icon::CryingFace);
    EXPECT_EQ(plain.animation(), nullptr);

    // The second argument swaps the icon for the animation. The two exclude each other: with one
    // present, the other is empty or null.
    ContentErrorWidget animated(QStringLiteral("Lista non disponibile"), true);
    EXPECT_EQ(animated.message(), QStringLiteral("Lista non disponibile"));
    EXPECT_FALSE(animated.icon().has_value());
    ASSERT_NE(animated.animation(), nullptr);
    EXPECT_EQ(animated.animation()->name(), QStringLiteral("worried.json"));
}

TEST(ContentBodies, WaitingBodyCentresASpinner) {
    ContentWaitWidget body;
    body.resize(400, 600);
    body.show();
    auto* spinner = body.findChild<CircularProgressIndicator*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    // The spinner's geometry is relative to its parent, so the comparison works while that
    // parent's origin is the body's own.
    EXPECT_EQ(spinner->geometry().center(), body.rect().center());
}

TEST(LottieAnimation, BothAnimationsLoadAndDrawSomethingThatMoves) {
    for (const QString& name : {QStringLiteral("neutral.json"), QStringLiteral("worried.json")}) {
        LottieAnimationWidget animation(name);
        ASSERT_TRUE(animation.isValid()) << name.toStdString();
        EXPECT_EQ(animation.sizeHint(), QSize(200, 200));
        // Frames are drawn by number, without playing, so the result does not depend on timing.
        // The image has 10,000 pixels, and more than a fifth of them must be painted.
        const QImage first = animation.renderFrame(0, QSize(100, 100));
        EXPECT_GT(opaquePixels(first), 2000) << name.toStdString();
        // Two frames far apart must differ, which a still picture would not satisfy.
        EXPECT_NE(first, animation.renderFrame(62, QSize(100, 100))) << name.toStdString();
    }
}

TEST(LottieAnimation, PlaysWhileShownAndMissingAssetIsHarmless) {
    LottieAnimationWidget animation(QStringLiteral("neutral.json"));
    animation.show();
    EXPECT_TRUE(animation.isPlaying());
    // Hiding has to stop the playback that showing started, so hidden animations do no work.
    animation.hide();
    EXPECT_FALSE(animation.isPlaying());

    LottieAnimationWidget missing(QStringLiteral("missing.json"));
    EXPECT_FALSE(missing.isValid());
    // An animation that could not be loaded can still be shown and painted, and leaves the image
    // empty.
    missing.show();
    EXPECT_EQ(opaquePixels(render(missing)), 0);
}

namespace {
// Fixes the text and the size, so that the tests vary only the value and the forced colour.
class TestPosNegText : public PosNegText {
public:
    TestPosNegText(double value, std::optional<QColor> force = std::nullopt)
        : PosNegText(QStringLiteral("x"), value, 16, force, nullptr) {}
};
} // namespace

// There is no dead zone around zero: 0.0001 is already green. NaN is neither above nor below zero,
// since each such comparison is false, and so it gets the colour of zero. A forced colour wins
// over the sign, as with -3 in blue.
TEST(PosNegText, ColourFollowsTheSignUnlessForced) {
    const struct {
        double value;
        QColor color;
    } cases[] = {{12.5, MaterialColors::green600},
                 {0.0001, MaterialColors::green600},
                 {-0.5, MaterialColors::red600},
                 {0, MaterialColors::deepPurple600},
                 {std::nan(""), MaterialColors::deepPurple600}};
    for (const auto& c : cases)
        EXPECT_EQ(TestPosNegText(c.value).color(), c.color) << c.value;
    EXPECT_EQ(TestPosNegText(-3, QColor(Qt::blue)).color(), QColor(Qt::blue));
    EXPECT_EQ(TestPosNegText(-3).font().weight(), QFont::DemiBold);
}

namespace {
class SignedFigures : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts below rely on these numbers, so a change here changes them as well.
        DecimalsManager::setSource([] { return std::optional(DecimalsManager::Decimals{2, 3, 2, 2}); });
    }
    // The source is static and outlives the test, so without this reset later tests would format
    // with these decimals.
    void TearDown() override { DecimalsManager::setSource({}); }
};
} // namespace

TEST_F(SignedFigures, AmountsWithCurrencyAndTotalDecimals) {
    const struct {
        double amount;
        bool emptyIfZero;
        QString text;
        QColor color;
    } cases[] = {{-12.5, false, QStringLiteral("€ -12,50"), MaterialColors::red600},
                 {0, true, QString(), MaterialColors::deepPurple600},
                 {0, false, QStringLiteral("€ 0,00"), MaterialColors::deepPurple600},
                 {1234.5, false, QStringLiteral("€ 1.234,50"), MaterialColors::green600}};
    for (const auto& c : cases) {
        PosNegTextDG amount(c.amount, c.emptyIfZero);
        EXPECT_EQ(amount.text(), c.text) << c.amount;
        EXPECT_EQ(amount.color(), c.color) << c.amount;
        EXPECT_EQ(amount.font().pixelSize(), 16);
    }
    // A forced colour also beats the red that -1 would get.
    EXPECT_EQ(PosNegTextDG(-1, false, 12, QColor(Qt::black)).color(), QColor(Qt::black));
}

// Unlike amounts, quantities are not padded with zeros: 3 stays 3 and -1.5 becomes -1,5. Zero is
// written out as 0 and not left empty.
TEST_F(SignedFigures, QuantitiesWithTheDecimalsTheyNeed) {
    PosNegTextDQ three(3);
    EXPECT_EQ(three.text(), QStringLiteral("3"));
    EXPECT_EQ(three.color(), MaterialColors::green600);
    EXPECT_EQ(three.font().pixelSize(), 13);
    PosNegTextDQ negative(-1.5);
    EXPECT_EQ(negative.text(), QStringLiteral("-1,5"));
    EXPECT_EQ(negative.color(), MaterialColors::red600);
    EXPECT_EQ(PosNegTextDQ(0).text(), QStringLiteral("0"));
}

// The background adds 0.4 to the HSL lightness and the text takes 0.2 away, both kept between 0
// and 1. Black therefore gets a background of lightness 0.4, which is 0x66 in each channel, and a
// text that stays black.
TEST(RoundedClip, LightensTheBackgroundAndDarkensTheText) {
    const struct {
        QRgb color, background, foreground;
    } cases[] = {
        {0xFFFF0000, 0xFFFFCCCC, 0xFF990000}, // lightness 0.5 -> 0.9 and 0.3
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFCCCCCC}, // capped at 1
        {0xFF000000, 0xFF666666, 0xFF000000}, // floored at 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundedClip::backgroundColor(QColor::fromRgba(c.color)).rgba(), c.background)
            << std::hex << c.color;
        EXPECT_EQ(RoundedClip::foregroundColor(QColor::fromRgba(c.color)).rgba(), c.foreground)
            << std::hex << c.color;
    }
}

TEST(TopRoundedClipper, RoundsOnlyTheTopCorners) {
    const QPainterPath clip = TopRoundedClipper().getClip(QSizeF(100, 50));
    EXPECT_FALSE(clip.contains(QPointF(1, 1)));
    EXPECT_FALSE(clip.contains(QPointF(99, 1)));
    EXPECT_TRUE(clip.contains(QPointF(16, 1)));
    EXPECT_TRUE(clip.contains(QPointF(1, 49)));
    EXPECT_TRUE(clip.contains(QPointF(99, 49)));
    // On a corner arc of radius 4 centred at (4, 4), the point (2, 2) is about 2.8 from the centre
    // and so lies inside.
    EXPECT_TRUE(TopRoundedClipper(4).getClip(QSizeF(100, 50)).contains(QPointF(2, 2)));
}

// Each row samples one point in the painted half and one in the bare half of a 20 pixel square.
// The corner rows use opposite corners, 2 pixels in from the edges, to keep clear of the smoothed
// diagonal. With AlignHCenter the filled point lies at the side opposite to the named edge:
// AlignTop is painted at (10, 17), near the bottom.
TEST(Slant, FillsHalfOfTheSquareAtTheAlignedCorner) {
    const struct {
        Qt::Alignment alignment;
        QPoint filled, empty;
    } cases[] = {
        {Qt::AlignTop | Qt::AlignLeft, {2, 2}, {17, 17}},
        {Qt::AlignTop | Qt::AlignRight, {17, 2}, {2, 17}},
        {Qt::AlignBottom | Qt::AlignLeft, {2, 17}, {17, 2}},
        {Qt::AlignBottom | Qt::AlignRight, {17, 17}, {2, 2}},
        {Qt::AlignTop | Qt::AlignHCenter, {10, 17}, {2, 2}},
        {Qt::AlignBottom | Qt::AlignHCenter, {10, 2}, {2, 17}},
    };
    for (const auto& c : cases) {
        Slant slant(Qt::red, 20, c.alignment);
        const QImage image = render(slant);
        EXPECT_EQ(image.pixelColor(c.filled), QColor(Qt::red)) << int(c.alignment);
        EXPECT_EQ(qAlpha(image.pixel(c.empty)), 0) << int(c.alignment);
    }
    // An alignment that names neither a corner nor a top or bottom edge paints nothing at all.
    Slant centre(Qt::red, 20, Qt::AlignCenter);
    EXPECT_EQ(opaquePixels(render(centre)), 0);
}

TEST(TextPrezzo, ShrinksToFitButNotBelowTenPixels) {
    TextPrezzo price(QStringLiteral("€ 1.234.567,89"), Qt::black, 18, true);
    // At its own size hint the price must fit whole, so neither shrinking nor cutting may happen
    // yet.
    price.resize(price.sizeHint());
    EXPECT_EQ(price.fittedFont().pixelSize(), 18);
    EXPECT_EQ(price.shownText(), price.text());
    EXPECT_TRUE(price.fittedFont().strikeOut());

    // Three quarters of the width call for a font of about 13 pixels, which is above the limit of
    // 10, so the text shrinks but stays whole.
    price.resize(price.sizeHint().width() * 3 / 4, price.height());
    EXPECT_LT(price.fittedFont().pixelSize(), 18);
    EXPECT_GE(price.fittedFont().pixelSize(), 10);
    EXPECT_EQ(price.shownText(), price.text());

    // In 20 pixels the text cannot fit even at the limit, so the font stops at 10 and the end is
    // cut.
    price.resize(20, price.height());
    EXPECT_EQ(price.fittedFont().pixelSize(), 10);
    EXPECT_TRUE(price.shownText().endsWith(QStringLiteral("…")));
}

TEST(ShrinkToFitLabel, TwoLinesWrapBeforeShrinkingAndCutTheSecondLine) {
    const QString words = QStringLiteral("Penna a sfera blu punta media");
    ShrinkToFitLabel label(words, 16, 12);
    label.setMaxLines(2);
    // The widths below are fractions of this measured length, so the test does not depend on the
    // metrics of the installed font.
    const int oneLine = QFontMetricsF(label.fittedFont()).horizontalAdvance(words);
    // Two thirds of the one-line width: the text wraps at full size.
    label.resize(oneLine * 2 / 3, label.sizeHint().height());
    EXPECT_EQ(label.fittedFont().pixelSize(), 16);
    EXPECT_EQ(label.shownText().count(QLatin1Char('\n')), 1);
    // Breaks and spaces are dropped on both sides, so this checks that wrapping lost no letters,
    // wherever the line was broken.
    EXPECT_EQ(label.shownText().remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
              QString(words).remove(' '));

    // A third: it shrinks, then is cut at the end of the second line.
    label.resize(oneLine / 3, label.height());
    EXPECT_LT(label.fittedFont().pixelSize(), 16);
    // Three times the text is far too long for two lines even at the smallest size, so both the
    // limit of 12 and the cut are reached.
    label.setText(words + words + words);
    EXPECT_EQ(label.fittedFont().pixelSize(), 12);
    const QStringList lines = label.shownText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("…")));
}

TEST(DialogsTitle, LongTitleShrinksThenIsCut) {
    DialogsTitle title(QStringLiteral("Seleziona il tipo di documento da creare per il cliente"));
    title.resize(200, 50);
    title.show();
    EXPECT_EQ(title.height(), 50);
    EXPECT_EQ(title.closeButton()->size(), QSize(30, 30));
    // The close button keeps its 30 pixels, so the title has to give way: first down to 12 pixels,
    // then by cutting its end.
    EXPECT_EQ(title.titleLabel()->fittedFont().pixelSize(), 12);
    EXPECT_TRUE(title.titleLabel()->shownText().endsWith(QStringLiteral("…")));
}

TEST(ClientiFornitoriLockedWidget, WithoutReasonShowsBloccatoAloneCentred) {
    ClientiFornitoriLockedWidget banner(QString{});
    banner.resize(400, banner.sizeHint().height());
    banner.show();
    EXPECT_EQ(banner.titleLabel()->text(), QStringLiteral("BLOCCATO"));
    EXPECT_EQ(banner.titleLabel()->font().pixelSize(), 16);
    // Without a reason there is no label at all, not an empty one, so callers must check for null.
    EXPECT_EQ(banner.reasonLabel(), nullptr);
    const QRect box = banner.lockBox()->geometry();
    const QRect title = banner.titleLabel()->geometry();
    const int left = box.left() - banner.bannerRect().left();
    const int right = banner.bannerRect().right() - title.right();
    // The lock and the title are centred as one group, so the gap before the lock must match the
    // gap after the title. Two pixels are allowed for rounding.
    EXPECT_NEAR(left, right, 2);
}

TEST(ClientiFornitoriLockedWidget, WithReasonShowsItUnderTheTitle) {
    ClientiFornitoriLockedWidget banner(QStringLiteral("Insoluti oltre 90 giorni"));
    banner.resize(400, banner.sizeHint().height());
    banner.show();
    ASSERT_NE(banner.reasonLabel(), nullptr);
    EXPECT_EQ(banner.reasonLabel()->text(), QStringLiteral("Insoluti oltre 90 giorni"));
    // The title gives up 2 pixels of font size, from 16 to 14, when a reason stands below it.
    EXPECT_EQ(banner.titleLabel()->font().pixelSize(), 14);
    EXPECT_GT(banner.reasonLabel()->geometry().top(), banner.titleLabel()->geometry().bottom());
}

// A missing code still holds its place with an empty text, while an empty structured code or
// barcode is left out. So no code with barcode 8001 gives two texts, the first of them empty.
TEST(ArticoliListItemInfos, ShowsOnlyThePartsThatExist) {
    const struct {
        std::optional<QString> codice;
        QString strutturato, barcode;
        QStringList shown;
    } cases[] = {
        {QStringLiteral("A001"), {}, {}, {"A001"}},
        {QStringLiteral("A001"),
         QStringLiteral("A.0.01"),
         QStringLiteral("8001"),
         {"A001", "A.0.01", "8001"}},
        {std::nullopt, {}, QStringLiteral("8001"), {"", "8001"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArticoliListItemInfos(c.codice, c.strutturato, c.barcode).texts(), c.shown);
}

TEST(ArticoliPreOrdineWidget, EmptyQuantityStillShowsThePill) {
    ArticoliPreOrdineWidget pill(QString{});
    const QImage image = render(pill);
    EXPECT_FALSE(image.isNull());
    // With no quantity there is no text over the centre, so the pixel there shows the pill's own
    // fill.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), MaterialColors::blueGrey700);
}
