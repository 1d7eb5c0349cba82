// The demonstration window under a dark desktop palette, as a desktop's dark
// scheme sets it: the colours the layout gives stay, and every text the
// window shows reads on them (WCAG contrast ratio of at least 4.5).

#include "DesktopPalettes.h"
#include "TestSupport.h"
#include "Unit1.h"

#include <Graphics.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextCursor>

#include <string>
#include <vector>

namespace {

// One text on screen: where it lies in the window and the colour the layout
// gives what lies under it.
struct ShownText {
    std::string what;
    QRect area;
    TColor background;
};

class ReadableTextTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        FSaved = QApplication::palette();
        QApplication::setPalette(DarkDesktopPalette());
        Application = new TApplication(nullptr);
        form = new TForm1(Application);
        // No overlays: they would lie over the texts looked at here.
        form->OnActivate = TNotifyEvent();
        form->StringGrid1->SetCells(1, 1, "Grid");
        form->StringGrid1->SetCells(2, 2, "Grid");
        ShowAndWait(form);
    }

    void TearDown() override
    {
        delete Application;
        Application = nullptr;
        QApplication::setPalette(FSaved);
        ToolkitTest::TearDown();
    }

    QRect InWindow(const QWidget* w, const QRect& r) const
    {
        return QRect(w->mapTo(TopLevelWidgetOf(form), r.topLeft()), r.size());
    }

    std::vector<ShownText> Texts() const
    {
        std::vector<ShownText> texts;
        QWidget* top = TopLevelWidgetOf(form);
        if (auto* bar = top->findChild<QMenuBar*>())
            for (QAction* title : bar->actions())
                texts.push_back({"the menu title " + title->text().toStdString(),
                                 InWindow(bar, bar->actionGeometry(title)), clBtnFace});
        for (const char* name : {"StaticText1", "StaticText2", "StaticText3", "StaticText4", "StaticText5"}) {
            QWidget* label = WidgetOf(static_cast<TControl*>(form->FindComponent(name)));
            texts.push_back({name, InWindow(label, label->rect()), clBtnFace});
        }
        auto* memo = static_cast<QPlainTextEdit*>(WidgetOf(form->Memo1));
        const QRect firstLine = memo->cursorRect(QTextCursor(memo->document()));
        texts.push_back({"the memo's first line",
                         InWindow(memo->viewport(), QRect(0, firstLine.top(), memo->viewport()->width(), firstLine.height())),
                         clWindow});
        auto* grid = static_cast<QTableView*>(WidgetOf(form->StringGrid1));
        const auto cell = [grid, this](int col, int row) {
            return InWindow(grid->viewport(), grid->visualRect(grid->model()->index(row, col)).adjusted(1, 1, -2, -2));
        };
        texts.push_back({"the grid's current cell", cell(1, 1), clHighlight});
        texts.push_back({"a grid cell", cell(2, 2), form->StringGrid1->Color()});
        return texts;
    }

    TForm1* form = nullptr;

private:
    QPalette FSaved;
};

} // namespace

TEST_F(ReadableTextTest, EveryTextReadsOnTheLayoutsColoursUnderADarkDesktopPalette)
{
    const QImage grab = GrabWindow(form);
    const std::vector<ShownText> texts = Texts();
    ASSERT_EQ(texts.size(), 10u) << "two menu titles, five static texts, the memo and two grid cells";
    for (const ShownText& text : texts) {
        SCOPED_TRACE(text.what);
        ASSERT_TRUE(grab.rect().contains(text.area)) << "outside the window";
        // What lies under the text is the colour that covers most of its area;
        // the text's colour the one that stands out most from it.
        QHash<QRgb, int> counts;
        for (int y = text.area.top(); y <= text.area.bottom(); ++y)
            for (int x = text.area.left(); x <= text.area.right(); ++x)
                ++counts[grab.pixel(x, y) | 0xFF000000u];
        QRgb background = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        double best = 1;
        QColor ink;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (const double c = ContrastRatio(QColor(it.key()), QColor(background)); c > best) {
                best = c;
                ink = QColor(it.key());
            }
        EXPECT_EQ(QColor(background), Rgb(text.background)) << QColor(background).name().toStdString();
        EXPECT_GE(best, 4.5) << "the text " << ink.name().toStdString() << " on "
                             << QColor(background).name().toStdString();
    }
    // The form's own face, beside the controls.
    const TPoint client = form->ClientOrigin();
    EXPECT_EQ(PixelAt(grab, form, TPoint{client.X + 240, client.Y + 140}), Rgb(clBtnFace));
}
