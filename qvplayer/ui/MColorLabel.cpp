#include "ui/MColorLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace qvplayer::ui {
namespace {

constexpr int kBandCount = 10;

std::int32_t Channel(TColor colour, int shift) {
    return static_cast<std::int32_t>((colour >> shift) & 0xFFU);
}

}  // namespace

TMColorLabel::TMColorLabel(QWidget* AOwner) : QLabel(AOwner) {
    resize(210, 40);
    QFont face = font();
    face.setFamilies({QStringLiteral("楷体_GB2312"), QStringLiteral("WenQuanYi Zen Hei")});
    face.setPixelSize(43);
    setFont(face);
    // Only the glyphs are painted, so whatever lies behind the label shows through.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    ComputeChannels();
}

void TMColorLabel::setColor1(TColor value) {
    FColor1 = value;
    ComputeChannels();
    RepaintNow();
}

void TMColorLabel::setColor2(TColor value) {
    FColor2 = value;
    ComputeChannels();
    RepaintNow();
}

void TMColorLabel::setColorStyle(TColorStyle value) {
    FColorStyle = value;
    RepaintNow();
}

void TMColorLabel::ComputeChannels() {
    CRed = Channel(FColor1, 0);
    CGreen = Channel(FColor1, 8);
    CBlue = Channel(FColor1, 16);
    // Integer division truncates toward zero, as the band steps require.
    incRed = (Channel(FColor2, 0) - CRed) / kBandCount;
    incGreen = (Channel(FColor2, 8) - CGreen) / kBandCount;
    incBlue = (Channel(FColor2, 16) - CBlue) / kBandCount;
}

QColor TMColorLabel::StepColor(int step) const {
    const auto low8 = [](std::int32_t v) {
        return static_cast<int>(static_cast<std::uint32_t>(v) & 0xFFU);
    };
    return {low8(CRed + step * incRed), low8(CGreen + step * incGreen),
            low8(CBlue + step * incBlue)};
}

void TMColorLabel::RepaintNow() {
    // A property write shows at once instead of waiting for the next paint request.
    if (isVisible()) {
        repaint();
    }
}

void TMColorLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    QRect bounds(0, 0, width(), height());
    // One unwrapped line from the top-left corner; alignment and word wrap take no part.
    const QRect textArea(0, 0, std::max(width(), 1) * 64, std::max(height(), 1) * 4);
    const auto drawPass = [&](int step) {
        painter.setClipRect(bounds);
        painter.setPen(StepColor(step));
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    };
    drawPass(0);
    for (int step = 1; step <= kBandCount; ++step) {
        // Each pass keeps the near nine tenths of the previous rectangle; the cut truncates.
        if (FColorStyle == TColorStyle::Horizontal) {
            bounds.setWidth(bounds.width() - bounds.width() / kBandCount);
        } else {
            bounds.setHeight(bounds.height() - bounds.height() / kBandCount);
        }
        drawPass(step);
    }
}

void TMColorLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace qvplayer::ui
