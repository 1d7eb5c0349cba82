// A form class builds itself from a layout embedded at build time, the way
// the program's main form does, and an unknown resource name is an error.

#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Resources.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Panel1 is copied once in the constructor and once in FormCreate, so a test can tell at which
// moment the loader had filled the field, not just that it was filled in the end.
class TEmbeddedForm : public TForm {
public:
    TPanel* Panel1 = nullptr;
    int created = 0;

    // The layout first, before anything else of the class runs.
    explicit TEmbeddedForm(TComponent* owner) : TForm(owner)
    {
        InitComponent(this, "LOADERTEST");
        panelAtConstruction = Panel1;
    }
    // The nullptr here is applied before the constructor's body runs, so it does not overwrite
    // what the body stores, although the member is declared below it.
    TPanel* panelAtConstruction = nullptr;

    void FormCreate(TObject*)
    {
        ++created;
        panelAtCreate = Panel1;
    }
    TPanel* panelAtCreate = nullptr;

    static const TPublished<TEmbeddedForm>& Published()
    {
        static const TPublished<TEmbeddedForm> table(
            "TEmbeddedForm", {Field<&TEmbeddedForm::Panel1>("Panel1"), Method<&TEmbeddedForm::FormCreate>("FormCreate")});
        return table;
    }
};

// Binary mode keeps line ends as they are on disk. A file that cannot be opened throws, so it is
// not mistaken for an empty one.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedResources, HoldTheFilesBytesExactly)
{
    // Both files are found from the path the compiler recorded for this source, so the source tree
    // must be reachable there when the test runs.
    const auto here = std::filesystem::path(__FILE__).parent_path();
    EXPECT_EQ(EmbeddedResource("LOADERTEST"), ReadFile(here / "LoaderEmbedded.dfm"));
    EXPECT_EQ(EmbeddedResource("TFORM1"), ReadFile(here / ".." / ".." / "resources" / "Unit1.dfm"));
}

TEST(EmbeddedResources, AreFoundWhateverTheCaseOfTheName)
{
    EXPECT_TRUE(HasEmbeddedResource("LoaderTest"));
    // Comparing data() compares addresses: both spellings must lead to the same stored bytes, not
    // to equal copies.
    EXPECT_EQ(EmbeddedResource("tform1").data(), EmbeddedResource("TFORM1").data());
}

TEST(EmbeddedResources, AnUnknownNameIsAnErrorThatNamesIt)
{
    EXPECT_FALSE(HasEmbeddedResource("TFORM2"));
    try {
        EmbeddedResource("TFORM2");
        FAIL() << "no error for a missing resource";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TFORM2 not found");
    }
}

TEST(EmbeddedResources, ASecondRegistrationOfANameKeepsTheFirst)
{
    // Static, so the bytes outlive the test whatever the registry keeps of them.
    static const unsigned char other[] = {'x'};
    EXPECT_FALSE(RegisterResource("loadertest", other, 1));
    EXPECT_NE(EmbeddedResource("LOADERTEST"), "x");
}

TEST(EmbeddedResources, AFormClassBuildsItselfFromItsLayoutInItsConstructor)
{
    TEmbeddedForm form(nullptr);
    EXPECT_EQ(form.Name(), "Embedded");
    EXPECT_EQ(form.Caption(), "Embedded 字");
    ASSERT_NE(form.Panel1, nullptr);
    EXPECT_EQ(form.panelAtConstruction, form.Panel1);
    EXPECT_EQ(form.Panel1->Parent(), &form);
    EXPECT_EQ(form.Panel1->BoundsRect(), Bounds(2, 3, 40, 30));
    // Bound, and raised once the layout is read, inside the constructor.
    EXPECT_EQ(form.OnCreate, TNotifyEvent::Bind<&TEmbeddedForm::FormCreate>(&form));
    EXPECT_EQ(form.created, 1);
    EXPECT_EQ(form.panelAtCreate, form.Panel1);
}

TEST(EmbeddedResources, AFormWhoseLayoutIsMissingIsNotMade)
{
    class TMissing : public TForm {
    public:
        explicit TMissing(TComponent* owner) : TForm(owner) { InitComponent(this, "NO_SUCH_LAYOUT"); }
        static const TPublished<TMissing>& Published()
        {
            static const TPublished<TMissing> table("TMissing", {});
            return table;
        }
    };
    TComponent owner(nullptr);
    // The TForm base is complete when InitComponent throws, so its destructor runs and the storage
    // is freed. The count below checks that the owner keeps no pointer to the dead form.
    EXPECT_THROW(new TMissing(&owner), EResNotFound);
    EXPECT_EQ(owner.ComponentCount(), 0);
}

} // namespace
