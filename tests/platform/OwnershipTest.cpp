// Ownership and deletion: the owner frees what it owns, a windowed control
// frees what is parented to it, and nothing is freed twice.

#include "TestSupport.h"

#include <Classes.h>
#include <Controls.h>
#include <ExtCtrls.h>
#include <Forms.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes its name to a log when it is deleted.
template <class Base>
class Logged : public Base {
public:
    // The name is set after Base(owner) has run, when the component is already in its owner's
    // list. The log is borrowed and must outlive the object.
    Logged(TComponent* owner, Log* log, const std::string& name) : Base(owner), FLog(log) { this->SetName(name); }
    // Runs before the destructor of Base, so an owner logs its own name ahead of the components
    // that Base deletes.
    ~Logged() override { FLog->push_back(this->Name()); }

private:
    Log* FLog;
};

// Records every Notification it receives.
class Watcher : public TComponent {
public:
    using TComponent::TComponent;
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        seen.push_back({component, operation});
    }
    // Compares addresses without following them, so a test can pass a pointer to a component it
    // has already deleted.
    int Removals(const TComponent* component) const
    {
        int n = 0;
        for (const auto& s : seen)
            if (s.component == component && s.operation == opRemove)
                ++n;
        return n;
    }
    struct Seen {
        TComponent* component;
        TOperation operation;
    };
    std::vector<Seen> seen;
};

// Copies the list in index order, so comparing the result checks the order as well as the
// membership.
std::vector<TComponent*> Owned(const TComponent& owner)
{
    std::vector<TComponent*> list;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        list.push_back(owner.Components(i));
    return list;
}

} // namespace

TEST(Ownership, OwnerDeletesWhatItOwnsLastCreatedFirst)
{
    Log log;
    auto* owner = new Logged<TComponent>(nullptr, &log, "Owner");
    new Logged<TComponent>(owner, &log, "A");
    new Logged<TComponent>(owner, &log, "B");
    new Logged<TComponent>(owner, &log, "C");
    ASSERT_EQ(owner->ComponentCount(), 3);

    delete owner;

    // Owner comes first because its own destructor body logs before the base class deletes the
    // components, from the last index down to the first.
    EXPECT_EQ(log, (Log{"Owner", "C", "B", "A"}));
}

TEST(Ownership, DeletingAComponentTakesItOutOfItsOwnerFirst)
{
    // Declared ahead of the owner and so destroyed after it: components still owned at the end of
    // the test log into it while they are deleted.
    Log log;
    Watcher owner(nullptr);
    auto* a = new Logged<TComponent>(&owner, &log, "A");
    auto* b = new Logged<TComponent>(&owner, &log, "B");
    auto* c = new Logged<TComponent>(&owner, &log, "C");

    delete b;

    EXPECT_EQ(Owned(owner), (std::vector<TComponent*>{a, c}));
    EXPECT_EQ(owner.Removals(b), 1);
    EXPECT_EQ(owner.FindComponent("B"), nullptr);
    // The list held A, B and C at 0, 1 and 2; with B gone, C moves down from 2 to 1.
    EXPECT_EQ(a->ComponentIndex(), 0);
    EXPECT_EQ(c->ComponentIndex(), 1);
    // A and C are left and go from the end of the list, which puts C before A in the log.
    owner.DestroyComponents();
    // B is not freed a second time (the sanitizer build would catch it).
    EXPECT_EQ(log, (Log{"B", "C", "A"}));
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Ownership, ChangingOwnerMovesTheComponentBetweenLists)
{
    Log log;
    TComponent first(nullptr), second(nullptr);
    auto* item = new Logged<TComponent>(&first, &log, "Item");

    // Item still belongs to first here, so the insertion has to take it out of that list; with an
    // entry in both, each owner would delete it.
    second.InsertComponent(item);

    EXPECT_EQ(item->Owner(), &second);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(Owned(second), (std::vector<TComponent*>{item}));
    first.DestroyComponents();
    EXPECT_TRUE(log.empty());
    second.DestroyComponents();
    EXPECT_EQ(log, (Log{"Item"}));
}

TEST(Ownership, FreeNotificationTellsAboutADeletionOnce)
{
    Watcher watcher(nullptr);
    auto* watched = new TComponent(nullptr);
    watcher.FreeNotification(watched);
    // The second request adds nothing: one deletion still gives one opRemove. Neither component
    // owns the other, so the request is their only link.
    watcher.FreeNotification(watched);

    delete watched;

    EXPECT_EQ(watcher.Removals(watched), 1);
}

TEST(Ownership, FreeNotificationIsMutualAndForgottenWhenEitherSideGoes)
{
    // The watcher goes first: deleting the watched one later must not call
    // into the freed watcher.
    auto* watcher = new Watcher(nullptr);
    auto* watched = new Watcher(nullptr);
    watcher->FreeNotification(watched);
    // Nothing is asserted about this pair, as both records go with their objects. A leftover link
    // would show as a call into freed memory when watched is deleted.
    delete watcher;
    delete watched;

    // A removed request is not honoured.
    Watcher quiet(nullptr);
    auto* other = new TComponent(nullptr);
    quiet.FreeNotification(other);
    quiet.RemoveFreeNotification(other);
    delete other;
    EXPECT_EQ(quiet.Removals(other), 0);
}

TEST(Ownership, OwnerHearsOfInsertAndRemove)
{
    Watcher owner(nullptr);
    auto* item = new TComponent(&owner);
    // The owner argument of the constructor is enough to produce the opInsert.
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_EQ(owner.seen[0].component, item);
    EXPECT_EQ(owner.seen[0].operation, opInsert);
    // Detaches without deleting, so the test has to delete item itself. That deletion has no owner
    // to tell, which is why the count stays at 1.
    owner.RemoveComponent(item);
    EXPECT_EQ(owner.Removals(item), 1);
    EXPECT_EQ(item->Owner(), nullptr);
    delete item;
    EXPECT_EQ(owner.Removals(item), 1);
}

TEST(Ownership, NamesAreUniqueAmongAnOwnersComponents)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("Panel1");
    auto* b = new TComponent(&owner);
    // The clash is found regardless of case: PANEL1 against the existing Panel1. After the throw b
    // can still take another name.
    EXPECT_THROW(b->SetName("PANEL1"), Exception);
    EXPECT_EQ(owner.FindComponent("panel1"), a);
    b->SetName("Panel2");
    EXPECT_EQ(owner.FindComponent("Panel2"), b);
}

// ---- Owner and parent are separate ------------------------------------------

class ParentDeletion : public WindowCheckedTest, public ::testing::WithParamInterface<bool> {};

// A panel deletes the picture inside it although the form owns the picture;
// the form then does not free the picture again. With and without windows.
TEST_P(ParentDeletion, PanelDeletesThePictureInsideIt)
{
    const bool withWindows = GetParam();
    Log log;
    auto* form = new Logged<TForm>(nullptr, &log, "Form");
    auto* panel = new Logged<TPanel>(form, &log, "Panel");
    auto* image = new Logged<TImage>(form, &log, "Image");
    auto* other = new Logged<TImage>(form, &log, "Other");
    // The form owns all three, but Image is parented to the panel. Other is parented to the form
    // itself, so it alone is left when the panel goes.
    panel->SetParent(form);
    image->SetParent(panel);
    other->SetParent(form);
    if (withWindows) {
        form->Show();
        ASSERT_TRUE(panel->HandleAllocated());
        ASSERT_NE(WidgetOf(image), nullptr);
    }
    // Taken before the deletion and used afterwards only as an address to look for, never
    // followed.
    QWidget* imageWidget = WidgetOf(image);

    delete panel;

    EXPECT_EQ(log, (Log{"Panel", "Image"}));
    EXPECT_EQ(Owned(*form), (std::vector<TComponent*>{other}));
    EXPECT_EQ(form->ControlCount(), 1);
    if (withWindows) {
        ProcessEvents();
        EXPECT_FALSE(QApplication::allWidgets().contains(imageWidget));
    }
    delete form;
    EXPECT_EQ(log, (Log{"Panel", "Image", "Form", "Other"}));
}

INSTANTIATE_TEST_SUITE_P(Windows, ParentDeletion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Shown" : "NoWindows"; });

// Whatever order the form created them in, the form frees a panel and the
// picture parented to it exactly once each.
class OwnerAndParent : public WindowCheckedTest {};

TEST_F(OwnerAndParent, FormFreesPanelAndPictureInEitherCreationOrder)
{
    for (bool panelFirst : {true, false}) {
        SCOPED_TRACE(panelFirst ? "panel created first" : "picture created first");
        Log log;
        auto* form = new TForm(nullptr);
        TPanel* panel = nullptr;
        TImage* image = nullptr;
        if (panelFirst) {
            panel = new Logged<TPanel>(form, &log, "Panel");
            image = new Logged<TImage>(form, &log, "Image");
        } else {
            image = new Logged<TImage>(form, &log, "Image");
            panel = new Logged<TPanel>(form, &log, "Panel");
        }
        panel->SetParent(form);
        image->SetParent(panel);
        form->Show();

        delete form;

        // Sorting drops the order of deletion, which may differ between the two rounds, but keeps
        // the count: a name logged twice would make the list longer.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(log, (Log{"Image", "Panel"}));
    }
}

TEST_F(OwnerAndParent, DeletingAParentedControlTakesItOutOfItsParent)
{
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* first = new TImage(&form);
    // This one has no owner, so the test deletes it itself and the parent is the one that has to
    // let go of it.
    auto* second = new TImage(nullptr);
    first->SetParent(panel);
    second->SetParent(panel);
    form.Show();
    QWidget* secondWidget = WidgetOf(second);
    ASSERT_NE(secondWidget, nullptr);
    ASSERT_EQ(secondWidget->parentWidget(), WidgetOf(panel));

    delete second;

    ASSERT_EQ(panel->ControlCount(), 1);
    EXPECT_EQ(panel->Controls(0), first);
    ProcessEvents();
    EXPECT_FALSE(QApplication::allWidgets().contains(secondWidget));
}

TEST_F(OwnerAndParent, ParentAndOwnerAreIndependent)
{
    TForm form(nullptr);
    // Declared after the form and so destroyed before it: at the end keeper deletes panel and
    // image while the form they are parented to still exists.
    TComponent keeper(nullptr);
    auto* panel = new TPanel(&keeper);
    auto* image = new TImage(&keeper);

    panel->SetParent(&form);
    image->SetParent(panel);

    EXPECT_EQ(panel->Owner(), &keeper);
    EXPECT_EQ(panel->Parent(), &form);
    EXPECT_EQ(image->Parent(), panel);
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 1);

    // A new parent does not change the owner, and the old parent lets go.
    image->SetParent(&form);
    EXPECT_EQ(image->Owner(), &keeper);
    EXPECT_EQ(panel->ControlCount(), 0);
    EXPECT_EQ(form.ControlCount(), 2);

    // A control cannot be parented inside itself.
    EXPECT_THROW(form.SetParent(panel), EInvalidOperation);
    // The panel is already inside the form, so the refused call would have closed a loop of
    // parents.
    EXPECT_EQ(form.Parent(), nullptr);
}

TEST_F(OwnerAndParent, DeletingAFormDeletesControlsParentedToItThatOthersOwn)
{
    Log log;
    TComponent keeper(nullptr);
    auto* form = new TForm(nullptr);
    auto* panel = new Logged<TPanel>(&keeper, &log, "Panel");
    auto* image = new Logged<TImage>(&keeper, &log, "Image");
    panel->SetParent(form);
    image->SetParent(panel);
    form->Show();

    delete form;

    // Deletion follows the parents: the form deletes the panel and the panel deletes the image.
    // Both leave keeper's list, so its destructor has nothing to delete again.
    EXPECT_EQ(log, (Log{"Panel", "Image"}));
    EXPECT_EQ(keeper.ComponentCount(), 0);
}
