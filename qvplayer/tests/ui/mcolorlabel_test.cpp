// Renders the gradient label into images and checks the colour of each band at known positions.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "test_main.h"

#include "ui/MColorLabel.h"

using qvplayer::ui::TColor;
using qvplayer::ui::TColorStyle;
using qvplayer::ui::TMColorLabel;

namespace {

// Exposes the channel fields and counts paints, which the tests need to see.
class ProbeLabel : public TMColorLabel {
public:
    using TMColorLabel::CBlue;
    using TMColorLabel::CGreen;
    using TMColorLabel::CRed;
    using TMColorLabel::incBlue;
    using TMColorLabel::incGreen;
    using TMColorLabel::incRed;
    // Raised on each paintEvent call; propertyWritesRepaintAtOnce reads it before and after a
    // setter to prove that a paint happened inside the call.
    int paints = 0;

protected:
    // The count is bumped before delegating, so it rises even if the base paint draws nothing.
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        TMColorLabel::paintEvent(event);
    }
};

// Forty full-block characters, more than enough to run past the widest label the tests use, so no
// pixel of the area is left without glyph.
const QString kFullBlocks = QString(40, QChar(0x2588));

// A label whose text covers every pixel of its area with solid, unsmoothed blocks.
void MakeSolid(TMColorLabel& label, QSize size, const QString& text = kFullBlocks) {
    // The pixel size is the height plus 20, so every glyph overflows the label at top and bottom.
    // With anti-aliasing off, each covered pixel takes exactly one band colour, which the exact
    // pixel comparisons need.
    QFont face(QStringLiteral("DejaVu Sans Mono"));
    face.setPixelSize(size.height() + 20);
    face.setStyleStrategy(QFont::NoAntialias);
    label.setFont(face);
    label.setText(text);
    label.resize(size);
}

QImage Render(TMColorLabel& label) {
    // Starts fully transparent, so any pixel the label does not paint keeps alpha 0, which
    // onlyGlyphsArePainted checks.
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, leaving out DrawWindowBackground, so the widget's own
    // background is not drawn into the image.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Right (or bottom) edges of the ten cuts for an extent, each removing a truncated tenth.
QList<int> Cuts(int extent) {
    QList<int> edges;
    for (int i = 0; i < 10; ++i) {
        extent -= extent / 10;
        edges.append(extent);
    }
    return edges;
}

// Builds the colour a band should have at a step from 0 to 10, independently of the label's own
// arithmetic.
QColor StepOf(TColor from, TColor to, int step) {
    // Red comes from the lowest byte and blue from bits 16 to 23, so 0xFF00FF is red 255, green 0,
    // blue 255; the top byte is never read.
    const auto channel = [](TColor c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    const auto at = [&](int shift) {
        const int start = channel(from, shift);
        // The difference is divided by 10 before multiplying, truncating toward zero: for teal to
        // red, green goes (0-128)/10 = -12, and 128 + 10*-12 = 8. The mask keeps each result in
        // 0..255.
        return (start + step * ((channel(to, shift) - start) / 10)) & 0xFF;
    };
    return {at(0), at(8), at(16)};
}

}  // namespace

class MColorLabelTest : public QObject {
    Q_OBJECT
private slots:
    void channelsAndIncrements_data();
    void channelsAndIncrements();
    void cutsOfA435PixelLabel();
    void horizontalBands_data();
    void horizontalBands();
    void verticalBands();
    void equalColoursGiveOneColour();
    void narrowLabelShowsFarStepOnly();
    void onlyGlyphsArePainted();
    void propertyWritesRepaintAtOnce();
};

void MColorLabelTest::channelsAndIncrements_data() {
    QTest::addColumn<TColor>("color1");
    QTest::addColumn<TColor>("color2");
    QTest::addColumn<QList<int>>("expected");  // CRed CGreen CBlue incRed incGreen incBlue
    QTest::addColumn<QColor>("step10");
    // Red falls by (0-255)/10 = -25 per step, so step 10 ends at 5 rather than 0, while green
    // rises to 250.
    QTest::newRow("fuchsia to lime") << TColor{0xFF00FF} << TColor{0x00FF00}
                                     << QList<int>{255, 0, 255, -25, 25, -25} << QColor(5, 250, 5);
    // These are the colours the label shows when no setter is called, as the "never given colours"
    // row and onlyGlyphsArePainted assume.
    QTest::newRow("built-in red to white")
        << TColor{0x0000FF} << TColor{0xFFFFFF} << QList<int>{255, 0, 0, 0, 25, 25}
        << QColor(255, 250, 250);
    QTest::newRow("teal to red") << TColor{0x808000} << TColor{0x0000FF}
                                 << QList<int>{0, 128, 128, 25, -12, -12} << QColor(250, 8, 8);
    QTest::newRow("equal colours")
        << TColor{0x123456} << TColor{0x123456} << QList<int>{0x56, 0x34, 0x12, 0, 0, 0}
        << QColor(0x56, 0x34, 0x12);
    // Setting the top byte changes nothing, so this row matches the red-to-white one.
    QTest::newRow("top byte ignored") << TColor{0xAB0000FF} << TColor{0xCDFFFFFF}
                                      << QList<int>{255, 0, 0, 0, 25, 25} << QColor(255, 250, 250);
}

void MColorLabelTest::channelsAndIncrements() {
    QFETCH(TColor, color1);
    QFETCH(TColor, color2);
    QFETCH(QList<int>, expected);
    QFETCH(QColor, step10);
    // ProbeLabel is needed only to read the protected channel and increment fields.
    ProbeLabel label;
    label.setColor1(color1);
    label.setColor2(color2);
    const QList<int> actual{label.CRed,   label.CGreen,   label.CBlue,
                            label.incRed, label.incGreen, label.incBlue};
    QCOMPARE(actual, expected);
    QCOMPARE(label.StepColor(10), step10);
    // Step 0 must reproduce Color1 exactly, whatever the increments.
    QCOMPARE(label.StepColor(0), QColor(expected[0], expected[1], expected[2]));
}

void MColorLabelTest::cutsOfA435PixelLabel() {
    // Pins the helper's arithmetic, so a mistake there cannot hide behind the same mistake in the
    // band checks.
    QCOMPARE(Cuts(435), (QList<int>{392, 353, 318, 287, 259, 234, 211, 190, 171, 154}));
}

void MColorLabelTest::horizontalBands_data() {
    QTest::addColumn<TColor>("color1");
    QTest::addColumn<TColor>("color2");
    QTest::newRow("fuchsia to lime") << TColor{0xFF00FF} << TColor{0x00FF00};
    QTest::newRow("teal to red") << TColor{0x808000} << TColor{0x0000FF};
    QTest::newRow("never given colours") << TColor{0x0000FF} << TColor{0xFFFFFF};
}

void MColorLabelTest::horizontalBands() {
    QFETCH(TColor, color1);
    QFETCH(TColor, color2);
    TMColorLabel label;
    // The default row skips both setters, so the label keeps its built-in colours; the row's
    // values only feed the expectations.
    if (QByteArray(QTest::currentDataTag()) != "never given colours") {
        label.setColor1(color1);
        label.setColor2(color2);
    }
    MakeSolid(label, QSize(435, 39));
    const QImage image = Render(label);
    const QList<int> cuts = Cuts(435);
    // Row 20 lies inside the 39-pixel height, where the oversized glyphs cover the label.
    const int row = 20;
    // Each band runs from the next cut (or 0) to its own cut; the band right of the first cut
    // keeps Color1.
    int right = 435;
    // Eleven bands: step 0 spans 392..434, step 1 spans 353..391, and step 10 spans 0..153.
    for (int step = 0; step <= 10; ++step) {
        const int left = step < 10 ? cuts[step] : 0;
        const QColor expected = StepOf(color1, color2, step);
        for (int x = left; x < right; ++x) {
            const QColor seen = image.pixelColor(x, row);
            if (seen != expected) {
                // QFAIL stops at the first wrong pixel and names its x and step, instead of
                // logging one comparison per pixel.
                QFAIL(qPrintable(
                    QStringLiteral("x=%1 step %2: got %3, want %4")
                        .arg(x)
                        .arg(step)
                        .arg(seen.name(QColor::HexArgb), expected.name(QColor::HexArgb))));
            }
        }
        right = left;
    }
}

void MColorLabelTest::verticalBands() {
    TMColorLabel label;
    label.setColor1(0xFF00FF);
    label.setColor2(0x00FF00);
    label.setColorStyle(TColorStyle::Vertical);
    MakeSolid(label, QSize(200, 100));
    const QImage image = Render(label);
    // For a height of 100 the cuts run 90, 81, 73, 66, 60, 54, 49, 45, 41, 37, so the bands stack
    // from the bottom up, with step 10 at the top.
    const QList<int> cuts = Cuts(100);
    QCOMPARE(cuts.first(), 90);
    int bottom = 100;
    for (int step = 0; step <= 10; ++step) {
        const int top = step < 10 ? cuts[step] : 0;
        const QColor expected = StepOf(0xFF00FF, 0x00FF00, step);
        for (int y = top; y < bottom; ++y) {
            // Three columns spread across the width show that each band is constant along x in
            // vertical style.
            for (int x : {0, 99, 199}) {
                QCOMPARE(image.pixelColor(x, y), expected);
            }
        }
        bottom = top;
    }
}

void MColorLabelTest::equalColoursGiveOneColour() {
    TMColorLabel label;
    label.setColor1(0x3366CC);
    label.setColor2(0x3366CC);
    MakeSolid(label, QSize(435, 39));
    const QImage image = Render(label);
    // Channels are read from the low byte up, so 0x3366CC is red 0xCC, green 0x66, blue 0x33.
    const QColor only(0xCC, 0x66, 0x33);
    for (int x = 0; x < 435; x += 7) {
        QCOMPARE(image.pixelColor(x, 20), only);
    }
}

void MColorLabelTest::narrowLabelShowsFarStepOnly() {
    // Under 10 pixels a cut removes nothing, so the last pass covers everything.
    for (TColorStyle style : {TColorStyle::Horizontal, TColorStyle::Vertical}) {
        TMColorLabel label;
        label.setColor1(0xFF00FF);
        label.setColor2(0x00FF00);
        label.setColorStyle(style);
        // Only the gradient direction is under 10 pixels; the other side stays large so the area
        // is still covered.
        const QSize size = style == TColorStyle::Horizontal ? QSize(9, 30) : QSize(60, 9);
        MakeSolid(label, size);
        const QImage image = Render(label);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // (5, 250, 5) is step 10 of fuchsia to lime, as in the first test's data.
                QCOMPARE(image.pixelColor(x, y), QColor(5, 250, 5));
            }
        }
    }
}

void MColorLabelTest::onlyGlyphsArePainted() {
    TMColorLabel label;
    // With autofill off the label's palette background is not painted, so only glyph pixels become
    // opaque.
    label.setAutoFillBackground(false);
    MakeSolid(label, QSize(435, 39), QString(2, QChar(0x2588)));
    const QImage image = Render(label);
    // x=2 lies inside the first block, so the label must have painted there.
    QVERIFY(image.pixelColor(2, 20).alpha() == 255);
    // Beyond the two blocks nothing is drawn: no background box.
    for (int x = 200; x < 435; x += 5) {
        QCOMPARE(image.pixelColor(x, 20).alpha(), 0);
    }
    // The far band is at the left, so two blocks show step 10 of red to white.
    QCOMPARE(image.pixelColor(2, 20), QColor(255, 250, 250));
}

void MColorLabelTest::propertyWritesRepaintAtOnce() {
    QWidget window;
    // Owned by window through setParent, so it is deleted along with the window.
    auto* label = new ProbeLabel;
    label->setParent(&window);
    label->setText(QStringLiteral("星岚"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the first paint caused by showing, so later counts measure only the paints caused
    // by the setters.
    QTRY_VERIFY(label->paints > 0);
    // No event loop turn between the write and the check: the paint must already have happened.
    int before = label->paints;
    label->setColor1(0x00FF00);
    QVERIFY(label->paints > before);
    before = label->paints;
    label->setColor2(0xFF0000);
    QVERIFY(label->paints > before);
    before = label->paints;
    label->setColorStyle(TColorStyle::Vertical);
    QVERIFY(label->paints > before);
}

QVUI_TEST_MAIN(MColorLabelTest)
#include "mcolorlabel_test.moc"
