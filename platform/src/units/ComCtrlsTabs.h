#pragma once
// The toolkit side the page control and the tab control share: their row of
// tabs, the glyphs drawn on it and the face it is painted with.

#include <ComCtrls.h>

#include <QIcon>
#include <QImage>
#include <QTabBar>

class QWidget;

// A glyph as a tab's icon, scaled by whole pixels (nearest neighbour) to the
// device pixels it is drawn on, so that it stays as sharp at a device pixel
// ratio of 1.5 or 2 as at 1.
QIcon CrispIcon(const QImage& glyph);

// The tab row of a page control or tab control: the control's widget takes
// the focus and the keys for it, and the row draws a dotted focus rectangle
// inside the current tab while that widget has the focus, however the focus
// came; it is drawn on its control's face.
class TabRow : public QTabBar {
public:
    explicit TabRow(QWidget* parent);
    // The shape of the row for a tab position.
    static QTabBar::Shape ShapeOf(TTabPosition position);
    // The face colour, and text that reads on it, for the tabs too.
    void SetFace(const QColor& face);
    // While set, a change of the current tab is the program's, not the user's.
    bool syncing = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Where a row of tabs goes in a control of that size, and the area left
// beside it (inside the frame drawn around it).
QRect TabRowRect(const QSize& control, const QSize& rowHint, TTabPosition position);
QRect TabFrameRect(const QSize& control, const QRect& row, TTabPosition position);
// Draws the raised frame around the area beside the tabs.
void DrawTabFrame(QWidget* widget, const QRect& frame);
