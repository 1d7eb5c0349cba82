// A form's Icon, as a layout's Icon.Data gives it: the icon shows its first
// image as a picture, and the form's window takes every size of it; setting
// or clearing the icon later changes the window's icon too.

#include "PictureBytes.h"
#include "TestSupport.h"

#include <FormStream.h>
#include <Forms.h>

#include <QIcon>

namespace {

using namespace picturebytes;

// Feeds icon bytes to a form through layout text and checks where they end up: in the picture the
// form's Icon reports and in the QIcon on its top-level widget. Solid squares in two colours are
// encoded in memory, so a pixel read back tells which image was picked. One test follows the icon
// from reading, through replacement, to removal on a live window. The other gives bad data to a
// form that already has an icon and expects an EReadError with the old icon still there.
class TIconForm : public TForm {
public:
    explicit TIconForm(TComponent* owner) : TForm(owner) {}
    static const TPublished<TIconForm>& Published()
    {
        static const TPublished<TIconForm> table("TIconForm", {});
        return table;
    }
};

QImage Filled(int side, QRgb colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    // One transparent corner, to show the icon keeps its alpha.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return image;
}

// Opaque colours far apart in red and blue, so a 16 pixel image scaled up cannot pass for the 32
// pixel one.
const QRgb kSmall = qRgb(220, 40, 30);
const QRgb kLarge = qRgb(30, 60, 200);

class FormIconTest : public ToolkitTest {};

TEST_F(FormIconTest, IconDataSetsThePictureAndEverySizeOfTheWindowIcon)
{
    TIconForm form(nullptr);
    ReadComponentFromText("object Form1: TIconForm\n  Icon.Data = " + HexBlock(Ico({Filled(16, kSmall), Filled(32, kLarge)})) +
                              "\nend\n",
                          &form, TIconForm::Published());
    const TIcon* icon = form.Icon();
    ASSERT_EQ(icon->Width(), 16);
    ASSERT_EQ(icon->Height(), 16);
    EXPECT_EQ(icon->PixelARGB(8, 8), kSmall);
    EXPECT_EQ(qAlpha(icon->PixelARGB(0, 0)), 0);

    // Asking for the handle gives the form its window; it is not shown in this test.
    ASSERT_NE(form.Handle(), 0u);
    QWidget* window = WidgetOf(&form);
    ASSERT_NE(window, nullptr);
    QIcon shown = window->windowIcon();
    QList<QSize> sizes = shown.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_EQ(shown.pixmap(QSize(32, 32)).toImage().pixel(10, 10), kLarge);
    EXPECT_EQ(shown.pixmap(QSize(16, 16)).toImage().pixel(10, 10), kSmall);

    // Once the window exists, a new icon reaches it, and none takes it away.
    TIcon other;
    std::vector<std::uint8_t> ico = Ico({Filled(24, kLarge)});
    other.LoadFromData(ico);
    form.SetIcon(&other);
    EXPECT_EQ(form.Icon()->Width(), 24);
    EXPECT_EQ(window->windowIcon().availableSizes(), QList<QSize>{QSize(24, 24)});
    form.SetIcon(nullptr);
    EXPECT_TRUE(form.Icon()->Empty());
    EXPECT_TRUE(window->windowIcon().availableSizes().isEmpty());
}

TEST_F(FormIconTest, AnIconThatIsNotOneIsAReadErrorAndTheFormKeepsItsIcon)
{
    TIconForm form(nullptr);
    TIcon before;
    before.LoadFromData(Ico({Filled(16, kSmall)}));
    form.SetIcon(&before);
    // PNG bytes and an empty value fail on the signature. The middle case has a good signature and
    // announces one image, but ends after 8 bytes, inside its first directory entry.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {Encode(Filled(16, kSmall), "PNG"), "does not start as icon (00 00 01 00) does"},
        {Bytes{0, 0, 1, 0, 1, 0, 16, 16}, "holds a corrupt icon"},
        {Bytes{}, "does not start as icon"},
    };
    for (const auto& [data, words] : cases) {
        try {
            ReadComponentFromText("object Form1: TIconForm\n  Icon.Data = " + HexBlock(data) + "\nend\n", &form,
                                  TIconForm::Published());
            ADD_FAILURE() << "accepted: " << words;
        } catch (const EReadError& e) {
            // Two spaces, "Icon.Data" and " = " fill 14 columns, so the value starts at column 15.
            // Comparing rfind from 0 with 0 tests for a prefix.
            EXPECT_EQ(e.Message().rfind("Layout error at line 2, column 15: property 'Icon.Data' of Form1 (TIconForm) ", 0), 0u)
                << e.Message();
            EXPECT_NE(e.Message().find(words), std::string::npos) << e.Message();
        }
        EXPECT_EQ(form.Icon()->Width(), 16);
        EXPECT_EQ(form.Icon()->PixelARGB(8, 8), kSmall);
    }
}

} // namespace
