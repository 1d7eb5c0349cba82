// List views and tree views read from layouts: the list view's columns as a
// collection with their captions, widths and alignments, the view's own
// properties and image lists; the designer's binary item data refused in a
// strict read and skipped with a note in a tolerant one.

#include <ComCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <ImgList.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Layouts with list views, tree views and grids are read into a plain form, and the resulting
// controls are looked up by name and compared property by property. Default options mean a strict
// read, so a property the reader could not take would end the test with an error. The later tests
// turn to what must be refused: binary item data, a column value of the wrong type, and cell sizes
// that do not fit the grid. There the message has to name the property and its object.
const char* const kViews = R"(object ViewsForm: TForm
  Caption = 'Views'
  object Small: TImageList
    Left = 8
    Top = 8
  end
  object ListView1: TListView
    Left = 8
    Top = 16
    Width = 300
    Height = 150
    Columns = <
      item
        Caption = 'Name'
        Width = 120
      end
      item
        Alignment = taRightJustify
        Caption = 'Size'
        Width = 64
      end
      item
        AutoSize = True
        Caption = 'Kind'
      end>
    GridLines = True
    MultiSelect = True
    ReadOnly = True
    RowSelect = True
    SmallImages = Small
    SortType = stText
    TabOrder = 0
    ViewStyle = vsReport
  end
  object TreeView1: TTreeView
    Left = 320
    Top = 16
    Width = 160
    Height = 200
    Images = Small
    ShowLines = False
    ShowRoot = False
    ReadOnly = True
    TabOrder = 1
  end
end
)";

TEST(ViewsLayout, ColumnsAndPropertiesAreRead)
{
    TForm form(nullptr);
    ReadFormLayout(kViews, &form, TReadOptions{});
    auto* list = dynamic_cast<TListView*>(form.FindComponent("ListView1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(LayoutClassName(list), "TListView");
    // Must hold before the columns are indexed below, the last of them at 2.
    ASSERT_EQ(list->Columns()->Count(), 3);
    EXPECT_EQ(list->Columns()->Items(0)->Caption(), "Name");
    EXPECT_EQ(list->Columns()->Items(0)->Width(), 120);
    EXPECT_EQ(list->Columns()->Items(1)->Alignment(), taRightJustify);
    EXPECT_EQ(list->Columns()->Items(1)->Width(), 64);
    EXPECT_EQ(list->Columns()->Items(2)->Caption(), "Kind");
    // The third column gives no Alignment, so this checks the default and that the second column's
    // taRightJustify did not carry over.
    EXPECT_EQ(list->Columns()->Items(2)->Alignment(), taLeftJustify);
    EXPECT_EQ(list->ViewStyle(), vsReport);
    EXPECT_TRUE(list->GridLines());
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_TRUE(list->ReadOnly());
    EXPECT_TRUE(list->RowSelect());
    EXPECT_EQ(list->SortType(), stText);
    // The layout holds just the name Small; after the read the property must point to that very
    // component. The tree's Images shares the same list.
    EXPECT_EQ(list->SmallImages(), form.FindComponent("Small"));
    EXPECT_EQ(list->Items()->Count(), 0);

    auto* tree = dynamic_cast<TTreeView*>(form.FindComponent("TreeView1"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Images(), form.FindComponent("Small"));
    EXPECT_FALSE(tree->ShowLines());
    EXPECT_FALSE(tree->ShowRoot());
    // ShowButtons is not in the layout, so it keeps its default while the two settings around it
    // are switched off.
    EXPECT_TRUE(tree->ShowButtons());
    EXPECT_TRUE(tree->ReadOnly());
}

const char* const kItemData = R"(object DataForm: TForm
  object ListView1: TListView
    Items.ItemData = {
      0101000000FFFFFFFFFFFFFFFF00000000000000000441007000700065}
    ViewStyle = vsList
  end
  object TreeView1: TTreeView
    Items.NodeData = {
      0101000000}
  end
end
)";

// The strict read has a form and scope of its own, so nothing from it can reach the tolerant read
// that follows.
TEST(ViewsLayout, BinaryItemDataFailsAStrictReadAndIsSkippedInATolerantOne)
{
    {
        TForm form(nullptr);
        try {
            ReadFormLayout(kItemData, &form, TReadOptions{});
            FAIL() << "the strict read took the binary items";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find("line 3"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("'Items.ItemData' of ListView1 (TListView) is the items' binary form, which is "
                                       "not read (add the items in code)"),
                      std::string::npos)
                << e.Message();
        }
        EXPECT_EQ(form.ComponentCount(), 0);
    }
    TForm form(nullptr);
    std::vector<TReadNote> notes;
    TReadOptions options;
    options.Mode = rmTolerant;
    options.Notes = &notes;
    ReadFormLayout(kItemData, &form, options);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].Line, 3);
    EXPECT_EQ(notes[0].Text, "property 'Items.ItemData' of ListView1 (TListView) is the items' binary form, which "
                             "is not read (add the items in code): skipped");
    EXPECT_EQ(notes[1].Line, 8);
    EXPECT_NE(notes[1].Text.find("'Items.NodeData' of TreeView1 (TTreeView)"), std::string::npos) << notes[1].Text;
    // The rest of the object is read.
    auto* list = dynamic_cast<TListView*>(form.FindComponent("ListView1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ViewStyle(), vsList);
    EXPECT_EQ(list->Items()->Count(), 0);
    // The tree view's one property was skipped, but the object itself is kept.
    EXPECT_NE(form.FindComponent("TreeView1"), nullptr);
}

// Columns are counted from 0 in the message, so the single item here is 'Columns[0]'. The path
// leads through the collection to the property, and the object named is the list view that owns
// it.
TEST(ViewsLayout, AColumnPropertyOfTheWrongKindNamesTheColumn)
{
    const std::string layout = "object F: TForm\n  object L: TListView\n    Columns = <\n      item\n"
                               "        Width = 'wide'\n      end>\n  end\nend\n";
    TForm form(nullptr);
    try {
        ReadFormLayout(layout, &form, TReadOptions{});
        FAIL() << "read a string as a width";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("'Columns[0].Width' of L (TListView) expects an integer"), std::string::npos)
            << e.Message();
    }
}

} // namespace

namespace {

// Two related grid classes are read from one layout to show that each object gets exactly the
// class it names. The size lists are shorter than the grid on purpose, so the remaining columns
// and rows show the defaults.
TEST(GridsLayout, ADrawGridIsReadAndAStringGridStaysOne)
{
    const char* const layout = R"(object GridsForm: TForm
  object DrawGrid1: TDrawGrid
    ColCount = 3
    DefaultColWidth = 40
    DefaultDrawing = False
    FixedCols = 0
    Options = [goFixedVertLine, goVertLine, goRowSelect]
    ColWidths = (
      20
      90)
    RowHeights = (
      30)
  end
  object StringGrid1: TStringGrid
    ColCount = 4
    DefaultDrawing = False
  end
end
)";
    TForm form(nullptr);
    ReadFormLayout(layout, &form, TReadOptions{});
    auto* draw = dynamic_cast<TDrawGrid*>(form.FindComponent("DrawGrid1"));
    ASSERT_NE(draw, nullptr);
    // A string grid is also a draw grid, so the cast above would accept one; this line rules that
    // out.
    EXPECT_EQ(dynamic_cast<TStringGrid*>(draw), nullptr);
    EXPECT_EQ(LayoutClassName(draw), "TDrawGrid");
    EXPECT_EQ(draw->ColCount(), 3);
    EXPECT_EQ(draw->ColWidths(0), 20);
    EXPECT_EQ(draw->ColWidths(1), 90);
    // ColWidths lists two sizes for three columns, 20 and 90, so the third takes DefaultColWidth,
    // 40.
    EXPECT_EQ(draw->ColWidths(2), 40);
    EXPECT_EQ(draw->RowHeights(0), 30);
    // One row height is listed and the layout sets no default, so the second row has the grid's
    // own 24.
    EXPECT_EQ(draw->RowHeights(1), 24);
    EXPECT_FALSE(draw->DefaultDrawing());
    EXPECT_EQ(draw->FixedCols(), 0);
    // The set read replaces the default options, so the comparison is for exactly these three.
    EXPECT_EQ(draw->Options(), unsigned(goFixedVertLine | goVertLine | goRowSelect));
    auto* strings = dynamic_cast<TStringGrid*>(form.FindComponent("StringGrid1"));
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(LayoutClassName(strings), "TStringGrid");
    EXPECT_EQ(strings->ColCount(), 4);
    EXPECT_FALSE(strings->DefaultDrawing());
}

} // namespace

namespace {

TEST(GridsLayout, SizesBeyondTheCountsOrTheLimitAreRefused)
{
    struct Case {
        // The whole property assignment as it stands in the layout, not just the numbers, so a
        // case can also leave out the list.
        const char* sizes;
        const char* message;
    };
    // The first case works because the layout sets ColCount = 3 ahead of the sizes: four sizes are
    // one too many. In the last one the grid itself rejects 20000, and the reader puts the
    // property and object in front of the grid's own message.
    const Case cases[] = {
        {"ColWidths = (10 20 30 40)", "property 'ColWidths' of G (TDrawGrid) has 4 sizes for 3 columns"},
        {"ColWidths = (10 'x')", "property 'ColWidths' of G (TDrawGrid) expects an integer, found a string"},
        {"RowHeights = 12", "property 'RowHeights' of G (TDrawGrid) expects a list of integers, found an integer"},
        {"RowHeights = (10 20000)", "property 'RowHeights' of G (TDrawGrid) could not be set: Grid cell size too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizes);
        const std::string layout =
            std::string("object F: TForm\n  object G: TDrawGrid\n    ColCount = 3\n    ") + c.sizes + "\n  end\nend\n";
        // A new form for every case, so one refused layout cannot influence the next.
        TForm form(nullptr);
        try {
            ReadFormLayout(layout, &form, TReadOptions{});
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "read " << c.sizes;
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
}

} // namespace
