#pragma once

#include <QLabel>
#include <cstdint>

namespace qvplayer::ui {

// A colour as the window layouts store it: red in the lowest byte, green in the next, blue in
// the third; the top byte is ignored.
using TColor = std::uint32_t;

enum class TColorStyle : std::uint8_t { Horizontal = 0, Vertical = 1 };

// A label whose text is drawn in eleven colour bands stepping from Color1 (right or bottom edge)
// toward Color2 (left or top edge). Everything but the drawing is the plain label's.
class TMColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMColorLabel(QWidget* AOwner = nullptr);

    [[nodiscard]] TColor Color1() const noexcept { return FColor1; }
    [[nodiscard]] TColor Color2() const noexcept { return FColor2; }
    [[nodiscard]] TColorStyle ColorStyle() const noexcept { return FColorStyle; }
    void setColor1(TColor value);
    void setColor2(TColor value);
    void setColorStyle(TColorStyle value);

    // The colour of pass `step` (0 = Color1, 10 = the far band), each channel cut to 8 bits.
    [[nodiscard]] QColor StepColor(int step) const;

signals:
    // The label's click event; the main window routes it to its home-page handler.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Channels of Color1 and the per-step increments toward Color2; kept in step with the two
    // colours by ComputeChannels.
    std::int32_t CRed = 0;
    std::int32_t CGreen = 0;
    std::int32_t CBlue = 0;
    std::int32_t incRed = 0;
    std::int32_t incGreen = 0;
    std::int32_t incBlue = 0;

private:
    void ComputeChannels();
    void RepaintNow();

    TColor FColor1 = 0x0000FF;
    TColor FColor2 = 0xFFFFFF;
    TColorStyle FColorStyle = TColorStyle::Horizontal;
};

}  // namespace qvplayer::ui
