#pragma once
// A host form with white controls and single-colour pictures, and the checks
// the engine's tests share.

#include "TestSupport.h"

#include <lvexalpha.h>

#include <ExtCtrls.h>
#include <Forms.h>
#include <Graphics.h>
#include <Windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

// How far a composed channel may be from the blend worked out here: the
// window system rounds in its own way.
constexpr int Tolerance = 2;

// The window system's blend of a picture colour over the colour below it, at
// an opacity of 0 to 255.
inline QColor Blended(QColor picture, QColor below, int alpha)
{
    auto mix = [alpha](int p, int b) { return (alpha * p + (255 - alpha) * b) / 255; };
    return QColor(mix(picture.red(), below.red()), mix(picture.green(), below.green()),
                  mix(picture.blue(), below.blue()));
}

// Every channel of a composed colour within the tolerance of the one expected.
inline bool WithinTolerance(QColor got, QColor expected)
{
    return std::abs(got.red() - expected.red()) <= Tolerance && std::abs(got.green() - expected.green()) <= Tolerance &&
           std::abs(got.blue() - expected.blue()) <= Tolerance;
}

// Told when a watched component is freed, so a test can ask whether an
// object still exists without touching it.
class FreeWatcher : public TComponent {
public:
    FreeWatcher() : TComponent(nullptr) {}

    void Watch(TComponent* component) { FreeNotification(component); }
    bool Freed(const TComponent* component) const { return FFreed.count(component) != 0; }

    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            FFreed.insert(component);
    }

private:
    std::set<const TComponent*> FFreed;
};

// A window procedure put in front of a control before the engine hooks it:
// logs every message and passes it on.
struct MessageLog {
    TWndMethod Next;
    std::vector<unsigned> Seen;

    void Proc(TMessage& message)
    {
        Seen.push_back(message.Msg);
        Next(message);
    }

    void InstallOn(TControl* control)
    {
        Next = control->WindowProc();
        control->SetWindowProc(TWndMethod::Bind<&MessageLog::Proc>(this));
    }

    TWndMethod Method() { return TWndMethod::Bind<&MessageLog::Proc>(this); }
};

inline TWndMethod HookOf(myControl* record) { return TWndMethod::Bind<&myControl::ControlWndProc>(record); }
inline TWndMethod HookOf(myForm* store) { return TWndMethod::Bind<&myForm::FormWndProc>(store); }

// The alpha the window services hold for a window; -1 if none is set.
inline int AlphaOf(TWinControl* window)
{
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window->Handle(), nullptr, &alpha, &flags) || flags != LWA_ALPHA)
        return -1;
    return alpha;
}

// The record that carries the control's overlay, or null.
inline myControl* RecordOf(const LAlphaBlend& blend, const TWinControl* control)
{
    for (int i = 0; i < blend.Store->ItemCount; ++i)
        if (blend.Store->Items[i]->Target == control)
            return blend.Store->Items[i];
    return nullptr;
}

// Overlay panels the engine made that still belong to the form.
inline int OverlayPanelsOf(const TForm* form)
{
    int count = 0;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* panel = dynamic_cast<TPanel*>(form->Components(i)); panel && panel->Caption() == "LVex.module")
            ++count;
    return count;
}

inline bool OwnsComponent(const TComponent* owner, const TComponent* component)
{
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (owner->Components(i) == component)
            return true;
    return false;
}

class EngineTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetName("HostForm");
        Form->SetBounds(120, 90, 460, 340);
        Form->HandleNeeded();
    }

    void TearDown() override
    {
        delete Blend;
        Blend = nullptr;
        delete Form;
        Form = nullptr;
        ToolkitTest::TearDown();
    }

    void ShowForm() { ASSERT_TRUE(ShowAndWait(Form)); }

    // A white windowed control without a bevel: what lies under an overlay.
    TPanel* AddControl(int left, int top, int width, int height)
    {
        auto* control = new TPanel(Form);
        control->SetName("Control" + std::to_string(++FControls));
        control->SetParent(Form);
        control->SetBevelOuter(bvNone);
        control->SetColor(clWhite);
        control->SetBounds(left, top, width, height);
        control->HandleNeeded();
        return control;
    }

    // A picture box on the form filled with one colour, as the layout's are.
    TImage* AddImage(TColor colour, int pictureWidth = 400, int pictureHeight = 300)
    {
        auto* image = new TImage(Form);
        image->SetName("Image" + std::to_string(++FImages));
        image->SetParent(Form);
        image->SetBounds(300, 200, 40, 30);
        TBitmap bitmap;
        bitmap.SetSize(pictureWidth, pictureHeight, colour);
        image->Picture()->SetGraphic(&bitmap);
        return image;
    }

    void MakeEngine() { Blend = new LAlphaBlend(Form); }

    // A window procedure object that lives until after the form is gone, as
    // the controls it is installed on may call it until then.
    template <class T>
    T& Keep()
    {
        auto object = std::make_shared<T>();
        FKept.push_back(object);
        return *object;
    }

    void Attach(TWinControl* control, int level, TImage* image)
    {
        Blend->AlphaBlendControl(control, level, image, false);
    }
    void Detach(TWinControl* control) { Blend->AlphaBlendControl(control, 0, nullptr, true); }

    // The overlay's place and size against its control's client area.
    static void ExpectOnControl(const myControl* r)
    {
        TPoint origin = r->Target->ClientOrigin();
        EXPECT_EQ(r->Overlay->Left(), origin.X);
        EXPECT_EQ(r->Overlay->Top(), origin.Y);
        EXPECT_EQ(r->Overlay->Width(), r->Target->Width());
        EXPECT_EQ(r->Overlay->Height(), r->Target->Height());
    }

    TForm* Form = nullptr;
    LAlphaBlend* Blend = nullptr;

private:
    int FControls = 0;
    int FImages = 0;
    std::vector<std::shared_ptr<void>> FKept;
};
