// The push button with a glyph (TBitBtn): what each kind brings (caption,
// ModalResult, Default and Cancel, the toolkit's standard icon), the glyph
// strip and where it lies beside the caption in the pixels, crisp at device
// pixel ratios above 1, and the kinds' keys and clicks ending ShowModal.

#include "StdCtrlsTesting.h"

#include <Buttons.h>
#include <Forms.h>

#include <QPainter>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace {

class BitBtnTest : public FormTest {
protected:
    TBitBtn* MakeButton(int left, int top, int width, int height)
    {
        auto* button = new TBitBtn(form.get());
        button->SetParent(form.get());
        button->SetBounds(left, top, width, height);
        return button;
    }

    // The button drawn into a picture at the device pixel ratio, in device pixels.
    static QImage Rendered(const TControl* control, qreal ratio)
    {
        QWidget* widget = WidgetOf(control);
        QImage image(QSize(qRound(widget->width() * ratio), qRound(widget->height() * ratio)), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        widget->render(&image);
        image.setDevicePixelRatio(1.0);
        return image;
    }
};

// The key colour around the glyph (transparent: it is the bottom-left pixel's), and inside it a
// checkerboard of red and blue single pixels, the hardest picture to keep sharp when scaled.
std::unique_ptr<TBitmap> CheckerGlyph(int side)
{
    auto bitmap = std::make_unique<TBitmap>();
    TBitmap& b = *bitmap;
    b.SetSize(side + 2, side + 2, clFuchsia);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            b.SetPixel(x + 1, y + 1, (x + y) % 2 ? clBlue : clRed);
    return bitmap;
}

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsBlue(QRgb p) { return qBlue(p) > 200 && qGreen(p) < 60 && qRed(p) < 60; }
// Red and blue mixed, or the key colour: what a smoothed or unkeyed glyph shows.
bool IsMixed(QRgb p) { return qRed(p) > 60 && qBlue(p) > 60 && qGreen(p) < std::min(qRed(p), qBlue(p)) / 2; }

// The box holding every pixel the test picks.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& pick)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool IsText(QRgb p) { return qGray(p) < 60 && !IsBlue(p); }

} // namespace

TEST_F(BitBtnTest, EachKindBringsItsCaptionResultKeysAndStandardGlyph)
{
    const struct {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault;
        bool isCancel;
        QStyle::StandardPixmap icon;
    } kinds[] = {
        {bkOK, "OK", mrOk, true, false, QStyle::SP_DialogOkButton},
        {bkCancel, "Cancel", mrCancel, false, true, QStyle::SP_DialogCancelButton},
        {bkHelp, "&Help", mrNone, false, false, QStyle::SP_DialogHelpButton},
        {bkYes, "&Yes", mrYes, true, false, QStyle::SP_DialogYesButton},
        {bkNo, "&No", mrNo, false, true, QStyle::SP_DialogNoButton},
        {bkClose, "&Close", mrNone, false, false, QStyle::SP_DialogCloseButton},
        {bkAbort, "Abort", mrAbort, false, false, QStyle::SP_DialogAbortButton},
        {bkRetry, "&Retry", mrRetry, false, false, QStyle::SP_DialogRetryButton},
        {bkIgnore, "&Ignore", mrIgnore, false, false, QStyle::SP_DialogIgnoreButton},
        {bkAll, "&All", mrAll, false, false, QStyle::SP_DialogYesToAllButton},
    };
    TBitBtn* button = MakeButton(10, 10, 100, 30);
    TBitBtn* plain = MakeButton(10, 50, 100, 30);
    ASSERT_TRUE(ShowActive());
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.caption);
        button->SetKind(k.kind);
        EXPECT_EQ(button->Kind(), k.kind);
        EXPECT_EQ(button->Caption(), k.caption);
        EXPECT_EQ(button->ModalResult(), k.result);
        EXPECT_EQ(button->Default(), k.isDefault);
        EXPECT_EQ(button->Cancel(), k.isCancel);
        // The same caption without the kind's glyph looks otherwise, where the style has an icon.
        plain->SetCaption(k.caption);
        ProcessEvents();
        const bool hasIcon = !WidgetOf(button)->style()->standardIcon(k.icon).isNull();
        if (hasIcon) {
            EXPECT_NE(Rendered(button, 1.0), Rendered(plain, 1.0)) << "no glyph drawn";
        }
    }
    // Moving away from what the kind sets makes it a custom button; the caption does not.
    button->SetKind(bkOK);
    button->SetCaption("&Go");
    EXPECT_EQ(button->Kind(), bkOK);
    button->SetDefault(false);
    EXPECT_EQ(button->Kind(), bkCustom);
    button->SetKind(bkCancel);
    button->SetModalResult(mrRetry);
    EXPECT_EQ(button->Kind(), bkCustom);
    button->SetKind(bkYes);
    button->SetGlyph(CheckerGlyph(8).get());
    EXPECT_EQ(button->Kind(), bkCustom);
    EXPECT_THROW(button->SetNumGlyphs(5), ERangeError);
}

TEST_F(BitBtnTest, TheGlyphLiesWhereLayoutSpacingAndMarginPutIt)
{
    TBitBtn* button = MakeButton(10, 10, 160, 60);
    button->SetGlyph(CheckerGlyph(10).get());
    button->SetCaption("WWW");
    ASSERT_TRUE(ShowActive());

    const struct {
        const char* name;
        TButtonLayout layout;
        int spacing;
        int margin;
    } cases[] = {
        {"left, centred", blGlyphLeft, 4, -1},
        {"left, 12 apart", blGlyphLeft, 12, -1},
        {"right, centred", blGlyphRight, 4, -1},
        {"top", blGlyphTop, 4, -1},
        {"bottom", blGlyphBottom, 2, -1},
        {"left, 10 from the edge", blGlyphLeft, 4, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetLayout(c.layout);
        button->SetSpacing(c.spacing);
        button->SetMargin(c.margin);
        const QImage image = Rendered(button, 1.0);
        const QRect glyphBox = BoxOf(image, [](QRgb p) { return IsRed(p) || IsBlue(p); });
        // The caption: dark pixels inside the focus frame.
        const QRect inner = image.rect().adjusted(6, 6, -6, -6);
        QRect textBox;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                if (IsText(image.pixel(x, y)))
                    textBox |= QRect(x, y, 1, 1);
        ASSERT_EQ(glyphBox.size(), QSize(10, 10));
        ASSERT_FALSE(textBox.isEmpty());
        // The key colour is transparent.
        EXPECT_TRUE(BoxOf(image, [](QRgb p) { return qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 60; }).isEmpty());
        switch (c.layout) {
        case blGlyphLeft:
            // The text's ink starts a pixel or two after its advance box.
            EXPECT_NEAR(textBox.left() - (glyphBox.right() + 1), c.spacing, 2);
            break;
        case blGlyphRight: EXPECT_NEAR(glyphBox.left() - (textBox.right() + 1), c.spacing, 2); break;
        case blGlyphTop: EXPECT_GT(textBox.top(), glyphBox.bottom()); break;
        case blGlyphBottom: EXPECT_GT(glyphBox.top(), textBox.bottom()); break;
        }
        if (c.margin >= 0) {
            EXPECT_LT(glyphBox.left(), 10 + 6) << "glyph at " << glyphBox.left();
            EXPECT_GE(glyphBox.left(), 10);
        } else if (c.layout == blGlyphLeft || c.layout == blGlyphRight) {
            // Glyph and caption together are centred.
            const QRect both = glyphBox | textBox;
            EXPECT_NEAR(both.left(), image.width() - 1 - both.right(), 4);
        } else {
            EXPECT_NEAR(glyphBox.center().x(), image.width() / 2, 2);
        }
    }
}

TEST_F(BitBtnTest, TheStripShowsThePictureOfTheState)
{
    TBitBtn* button = MakeButton(10, 10, 100, 40);
    // Red for up, blue for disabled, on the key colour.
    TBitmap strip;
    strip.SetSize(24, 12, clFuchsia);
    for (int y = 2; y < 10; ++y)
        for (int x = 2; x < 10; ++x) {
            strip.SetPixel(x, y, clRed);
            strip.SetPixel(x + 12, y, clBlue);
        }
    button->SetGlyph(&strip);
    button->SetNumGlyphs(2);
    ASSERT_TRUE(ShowActive());

    auto count = [&](bool (*pick)(QRgb)) {
        const QImage image = Rendered(button, 1.0);
        QRect box = BoxOf(image, pick);
        return box.width() * box.height();
    };
    EXPECT_EQ(count(IsRed), 64);
    EXPECT_EQ(count(IsBlue), 0);
    button->SetEnabled(false);
    EXPECT_EQ(count(IsRed), 0);
    EXPECT_EQ(count(IsBlue), 64);
    // One picture only: disabled, it is greyed.
    button->SetNumGlyphs(1);
    EXPECT_EQ(count(IsRed), 0);
    EXPECT_EQ(count(IsBlue), 0);
}

TEST_F(BitBtnTest, TheGlyphIsCrispAtEveryDevicePixelRatio)
{
    TBitBtn* button = MakeButton(10, 10, 100, 40);
    button->SetGlyph(CheckerGlyph(8).get());
    button->SetCaption("OK");
    ASSERT_TRUE(ShowActive());
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Rendered(button, ratio);
        int red = 0, blue = 0, mixed = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                red += IsRed(p) ? 1 : 0;
                blue += IsBlue(p) ? 1 : 0;
                mixed += IsMixed(p) ? 1 : 0;
            }
        // Every device pixel of the glyph is one of its colours, none a blend,
        // and the glyph covers its whole size in device pixels.
        EXPECT_EQ(mixed, 0);
        const int side = qRound(8 * ratio);
        EXPECT_GE(red + blue, side * side);
        EXPECT_LE(red + blue, (side + 2) * (side + 2));
        EXPECT_GT(red, 0);
        EXPECT_GT(blue, 0);
    }
    // And on screen, at the window's own ratio (QT_SCALE_FACTOR), in the composed window.
    {
        const QImage window = GrabWindowPixels(form.get());
        const qreal ratio = window.devicePixelRatio();
        int glyphPixels = 0, mixed = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QRgb p = window.pixel(x, y);
                glyphPixels += IsRed(p) || IsBlue(p) ? 1 : 0;
                mixed += IsMixed(p) ? 1 : 0;
            }
        EXPECT_EQ(mixed, 0);
        EXPECT_GE(glyphPixels, qRound(8 * ratio) * qRound(8 * ratio)) << "at the window's ratio " << ratio;
    }
    // A standard glyph comes from the icon engine at the device pixel ratio:
    // at 2 it is the icon's own 32-pixel picture, not the 16-pixel one enlarged.
    button->SetGlyph(nullptr);
    button->SetKind(bkOK);
    button->SetCaption("");
    const QIcon icon = WidgetOf(button)->style()->standardIcon(QStyle::SP_DialogOkButton);
    if (icon.isNull())
        GTEST_SKIP() << "the style has no OK icon";
    QImage sharp = icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage image = Rendered(button, 2.0);
    // Where the glyph lies: centred on the face.
    const QPoint at((image.width() - sharp.width()) / 2, (image.height() - sharp.height()) / 2);
    int best = INT_MAX;
    // The style's content box may put it a device pixel or two off the middle.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            int differing = 0;
            for (int y = 0; y < sharp.height(); ++y)
                for (int x = 0; x < sharp.width(); ++x) {
                    const QRgb wanted = sharp.pixel(x, y);
                    if (qAlpha(wanted) != 255)
                        continue;
                    const QRgb shown = image.pixel(at.x() + dx + x, at.y() + dy + y);
                    differing += (std::abs(qRed(wanted) - qRed(shown)) > 8 || std::abs(qGreen(wanted) - qGreen(shown)) > 8 ||
                                  std::abs(qBlue(wanted) - qBlue(shown)) > 8)
                                     ? 1
                                     : 0;
                }
            best = std::min(best, differing);
        }
    EXPECT_EQ(best, 0) << "the opaque pixels of the 32-pixel icon are not on the button";
}

TEST_F(BitBtnTest, TheKindsEndShowModalWithTheirResults)
{
    TForm dialog(nullptr);
    dialog.SetBounds(60, 60, 300, 120);
    auto* bar = new TScrollBar(&dialog);
    bar->SetParent(&dialog);
    bar->SetBounds(10, 10, 120, 17);
    auto* ok = new TBitBtn(&dialog);
    ok->SetParent(&dialog);
    ok->SetBounds(10, 50, 75, 25);
    ok->SetKind(bkOK);
    auto* cancel = new TBitBtn(&dialog);
    cancel->SetParent(&dialog);
    cancel->SetBounds(100, 50, 75, 25);
    cancel->SetKind(bkCancel);
    auto* retry = new TBitBtn(&dialog);
    retry->SetParent(&dialog);
    retry->SetBounds(190, 50, 75, 25);
    retry->SetKind(bkRetry);
    const struct {
        const char* how;
        std::function<void()> act;
        TModalResult result;
    } cases[] = {
        {"Enter", [&] { PressKey(&dialog, Qt::Key_Return, Qt::NoModifier, "\r"); }, mrOk},
        {"Escape", [&] { PressKey(&dialog, Qt::Key_Escape, Qt::NoModifier, "\x1b"); }, mrCancel},
        {"Alt+R", [&] { PressKey(&dialog, Qt::Key_R, Qt::AltModifier); }, mrRetry},
        {"the mouse on OK", [&] { ClickAt(&dialog, ScreenCentreOf(ok)); }, mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QTimer::singleShot(0, qApp, [&] {
            QWidget* top = TopLevelWidgetOf(&dialog);
            const bool up = WaitUntil([top] { return top->windowHandle() && top->windowHandle()->isExposed(); });
            if (up)
                c.act();
            ProcessEvents();
            if (dialog.Visible() && dialog.ModalResult() == mrNone)
                dialog.SetModalResult(mrIgnore);
        });
        EXPECT_EQ(dialog.ShowModal(), c.result);
    }

    // A close button closes its form, after its OnClick.
    TForm other(nullptr);
    other.SetBounds(60, 200, 200, 80);
    auto* close = new TBitBtn(&other);
    close->SetParent(&other);
    close->SetKind(bkClose);
    EventCounter clicks;
    close->OnClick = clicks.Handler();
    ASSERT_TRUE(ShowAndWait(&other));
    ClickAt(&other, ScreenCentreOf(close));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_FALSE(other.Visible());
}
