// A combo box's open list is a window of its own, above the form: it is not
// under any overlay, neither the combo box's own nor that of a control the
// list opens over. The user sees the list as it is drawn, unblended, picks
// from it with the mouse, and the choice shows under the combo box's overlay.

#include "DesktopPalettes.h"
#include "EngineFixture.h"

#include <StdCtrls.h>

#include <QAbstractItemView>
#include <QBackingStore>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

::testing::AssertionResult Near(QColor got, QColor expected)
{
    if (WithinTolerance(got, expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.name().toStdString() << ", expected "
                                         << expected.name().toStdString() << " within " << Tolerance;
}

// The pixels of a top-level window's buffer (what the window system shows
// of it), in device pixels.
QImage BufferOf(QWidget* top)
{
    QImage image;
    if (QBackingStore* store = top->backingStore(); store && top->isVisible()) {
        store->beginPaint(QRegion());
        if (store->paintDevice()->devType() == QInternal::Image)
            image = static_cast<QImage*>(store->paintDevice())->copy();
        store->endPaint();
    }
    image.setDevicePixelRatio(top->devicePixelRatioF());
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the screen shows: the windows at their places, the later shown on
// top. At one unit a pixel the offscreen platform composes its screen
// itself; at other ratios it places the windows' buffers as if they were
// not scaled, so the windows are composed here from their own buffers, the
// open list (shown last, a pop-up window) over the form.
class Screen {
public:
    explicit Screen(std::vector<QWidget*> windows) : FWindows(std::move(windows))
    {
        ProcessEvents();
        ProcessEvents();
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen->devicePixelRatio() == 1.0)
            FComposed = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget* w : FWindows)
            FBuffers.push_back(w->isVisible() ? BufferOf(w) : QImage());
    }

    // The device pixel at the centre of a point given in units.
    QColor At(QPoint global) const
    {
        if (!FComposed.isNull())
            return FComposed.valid(global) ? FComposed.pixelColor(global) : QColor();
        for (int i = static_cast<int>(FWindows.size()) - 1; i >= 0; --i) {
            QWidget* w = FWindows[static_cast<size_t>(i)];
            const QImage& buffer = FBuffers[static_cast<size_t>(i)];
            const QPoint local = w->mapFromGlobal(global);
            if (buffer.isNull() || !w->rect().contains(local))
                continue;
            const qreal ratio = buffer.devicePixelRatio();
            const QPoint device(int((local.x() + 0.5) * ratio), int((local.y() + 0.5) * ratio));
            return buffer.valid(device) ? buffer.pixelColor(device) : QColor();
        }
        return QColor();
    }

private:
    std::vector<QWidget*> FWindows;
    std::vector<QImage> FBuffers;
    QImage FComposed;
};

class ComboDropDownTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Combo = new TComboBox(Form);
        Combo->SetName("ComboBox1");
        Combo->SetParent(Form);
        Combo->SetStyle(csDropDownList);
        Combo->SetBounds(40, 30, 200, 24);
        for (const char* item : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"})
            Combo->Items()->Add(item);
        Combo->SetItemIndex(0);
        Combo->HandleNeeded();
        // The control the list opens over.
        Below = AddControl(40, 60, 200, 180);
    }

    QComboBox* Widget() const { return dynamic_cast<QComboBox*>(WidgetOf(Combo)); }
    QWidget* Popup() const { return Widget()->view()->window(); }

    TPoint ArrowCentre() const
    {
        QComboBox* w = Widget();
        QStyleOptionComboBox option;
        option.initFrom(w);
        option.subControls = QStyle::SC_All;
        const QRect arrow = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, w);
        const QPoint p = w->mapToGlobal(arrow.center());
        return TPoint{p.x(), p.y()};
    }

    // The middle of an item of the open list, on screen.
    QPoint ItemCentre(int index) const
    {
        QAbstractItemView* view = Widget()->view();
        return view->viewport()->mapToGlobal(view->visualRect(view->model()->index(index, 0)).center());
    }

    // A point of an item's row clear of its text, on screen.
    QPoint ItemBlank(int index) const
    {
        QAbstractItemView* view = Widget()->view();
        const QRect r = view->visualRect(view->model()->index(index, 0));
        return view->viewport()->mapToGlobal(QPoint(r.right() - 4, r.center().y()));
    }

    void ClickOnScreen(QPoint at)
    {
        // The window the user clicks in is the one on top there: the open list.
        QWindow* window = Popup()->windowHandle();
        ASSERT_NE(window, nullptr);
        const QPointF local = window->mapFromGlobal(at);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, local, QPointF(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier,
                              QPointingDevice::primaryPointingDevice());
            QGuiApplication::sendEvent(window, &event);
        }
        ProcessEvents();
    }

    Screen Shown() const { return Screen({TopLevelWidgetOf(Form), Popup()}); }

    TComboBox* Combo = nullptr;
    TPanel* Below = nullptr;
};

} // namespace

TEST_F(ComboDropDownTest, TheOpenListLiesAboveTheOverlaysUnblendedAndTakesThePick)
{
    ShowForm();
    // What the combo box's field shows plain, before any overlay.
    const QPoint fieldPoint = Widget()->mapToGlobal(QPoint(Widget()->width() / 2, Widget()->height() / 2));
    const QColor plainField = Shown().At(fieldPoint);

    MakeEngine();
    const QColor red(255, 0, 0), blue(0, 0, 255);
    Attach(Combo, 128, AddImage(RGB(0, 0, 255)));
    Attach(Below, 128, AddImage(RGB(255, 0, 0)));
    ASSERT_EQ(AlphaOf(RecordOf(*Blend, Combo)->Overlay), 127);
    {
        SCOPED_TRACE("closed: both controls lie under their overlays");
        const Screen screen = Shown();
        EXPECT_TRUE(Near(screen.At(fieldPoint), Blended(blue, plainField, 127)));
        const TPoint centre = ScreenCentreOf(Below);
        EXPECT_TRUE(Near(screen.At(QPoint(centre.X, centre.Y)), Blended(red, Qt::white, 127)));
    }

    // Opened with the mouse, through the combo box's overlay (it lets the mouse through).
    ClickAt(Form, ArrowCentre());
    ASSERT_TRUE(WaitUntil([this] { return Combo->DroppedDown(); }));
    QWidget* popup = Popup();
    ASSERT_TRUE(popup->isWindow());
    ASSERT_NE(popup, TopLevelWidgetOf(Form));
    const QRect belowOnScreen(QPoint(Below->ClientOrigin().X, Below->ClientOrigin().Y),
                              QSize(Below->Width(), Below->Height()));
    const QPoint blank = ItemBlank(3);
    ASSERT_TRUE(belowOnScreen.contains(blank)) << "the list opens over the control below";
    {
        SCOPED_TRACE("open: the list is drawn as it is, over the overlay");
        const Screen screen = Shown();
        const QColor face = Widget()->view()->palette().color(QPalette::Base);
        EXPECT_TRUE(Near(screen.At(blank), face)) << "an item's row is the list's own colour";
        const QColor highlight = Widget()->view()->palette().color(QPalette::Highlight);
        EXPECT_TRUE(Near(screen.At(ItemBlank(0)), highlight)) << "the picked item, highlighted";
        // Its text reads there, on the list's face.
        double best = 1.0;
        const QRect text = Widget()->view()->visualRect(Widget()->view()->model()->index(3, 0));
        const QPoint origin = Widget()->view()->viewport()->mapToGlobal(text.topLeft());
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width() / 2; ++x)
                best = std::max(best, ContrastRatio(screen.At(origin + QPoint(x, y)), face));
        EXPECT_GE(best, 4.5);
        // Beside the list the overlay is as it was.
        const QPoint beside(belowOnScreen.right() - 3, belowOnScreen.bottom() - 3);
        ASSERT_FALSE(popup->frameGeometry().contains(beside));
        EXPECT_TRUE(Near(screen.At(beside), Blended(red, Qt::white, 127)));
    }

    // The pick goes to the list, not to the overlay or the control under it.
    ClickOnScreen(ItemCentre(2));
    ASSERT_TRUE(WaitUntil([this] { return !Combo->DroppedDown(); }));
    EXPECT_EQ(Combo->ItemIndex(), 2);
    EXPECT_EQ(Combo->Text(), "Gamma");
    {
        SCOPED_TRACE("closed again: the overlays are back over both controls");
        const Screen screen = Shown();
        EXPECT_TRUE(Near(screen.At(blank), Blended(red, Qt::white, 127)));
        EXPECT_EQ(RecordOf(*Blend, Combo)->Target, Combo);
        EXPECT_EQ(AlphaOf(RecordOf(*Blend, Combo)->Overlay), 127);
    }
}

TEST_F(ComboDropDownTest, TheKeysOpenTheListAboveAnOverlaidComboBoxToo)
{
    ShowForm();
    MakeEngine();
    Attach(Combo, 60, AddImage(RGB(0, 0, 255)));
    Attach(Below, 60, AddImage(RGB(255, 0, 0)));
    Combo->SetFocus();
    ASSERT_TRUE(WaitUntil([this] { return Combo->Focused(); }));
    PressKey(Form, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([this] { return Combo->DroppedDown(); }));
    const Screen screen = Shown();
    const QColor face = Widget()->view()->palette().color(QPalette::Base);
    EXPECT_TRUE(Near(screen.At(ItemBlank(4)), face));
    PressKey(Form, Qt::Key_Down);
    PressKey(Form, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([this] { return !Combo->DroppedDown(); }));
    EXPECT_EQ(Combo->ItemIndex(), 1);
}
